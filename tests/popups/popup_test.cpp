// The popup manager: showing and hiding by identifier, the showing list, the delayed operations, the
// loading popup's exceptions, the close button, and the data manager's calls.
#include <gtest/gtest.h>

#include "popups/popup_world.h"

namespace {

using hhpop::Counter;
using hhpop::World;

// Showing a popup that is already up adds no second entry and leaves its place in the list as it
// was, but it still posts the event, writes a trace line and moves the panel to the end of its
// siblings. List order and sibling order can therefore differ.
TEST(Popups, ShowTwiceKeepsOneEntryPostsTwiceAndRaisesThePanel) {
    World w;
    w.open();
    w.tick();
    // Made after the first frame, so that whatever is posted during start-up is not counted.
    Counter shown(TheEventManager::OnShowPopup);
    w.ui().Show(POP_UP::setting);
    w.ui().Show(POP_UP::hint);
    // The last sibling has index childCount - 1; the cast avoids comparing signed with unsigned.
    EXPECT_EQ(w.popup(POP_UP::hint).gameObject()->siblingIndex(),
              static_cast<int>(w.popup(POP_UP::hint).gameObject()->parent()->childCount()) - 1);
    w.ui().Show(POP_UP::setting);
    EXPECT_EQ(shown.count, 3);
    // setting keeps its first place although it was the last one shown.
    EXPECT_EQ(w.showingList(), (std::vector<POP_UP>{POP_UP::setting, POP_UP::hint}));
    eng::GameObject* setting = w.popup(POP_UP::setting).gameObject();
    EXPECT_EQ(setting->siblingIndex(), static_cast<int>(setting->parent()->childCount()) - 1);
    EXPECT_TRUE(w.ui().IS_SHOWING);
    EXPECT_EQ(w.traced("popup_shown", "popup"), (std::vector<std::string>{"setting", "hint", "setting"}));
}

// The loading popup is visible by its own identifier, yet the general question whether a popup is
// showing stays false, and neither showing nor hiding it posts an event.
TEST(Popups, TheLoadingPopupPostsNothingAndStaysOutOfTheList) {
    World w;
    w.open();
    w.tick();
    Counter shown(TheEventManager::OnShowPopup);
    Counter hidden(TheEventManager::OnHidePopup);
    w.ui().Show(POP_UP::loading);
    EXPECT_TRUE(w.shown(POP_UP::loading));
    EXPECT_FALSE(w.ui().IsShowing());
    EXPECT_FALSE(w.ui().IS_SHOWING);
    EXPECT_TRUE(w.showingList().empty());
    // Even with no delay the hide is carried out by a later frame, hence the tick before the
    // check.
    w.ui().Hide(POP_UP::loading, 0);
    w.tick();
    EXPECT_FALSE(w.shown(POP_UP::loading));
    EXPECT_EQ(shown.count, 0);
    EXPECT_EQ(hidden.count, 0);
}

// Code that calls Hide can rely on the panel still being there until the call returns. The event
// is posted when the panel goes, and IS_SHOWING falls with it.
TEST(Popups, HideNeverHidesInsideTheCallAndWaitsRealTime) {
    World w;
    w.open();
    w.tick();
    w.ui().Show(POP_UP::tutorial);
    Counter hidden(TheEventManager::OnHidePopup);
    w.ui().Hide(POP_UP::tutorial, 0);
    EXPECT_TRUE(w.shown(POP_UP::tutorial));
    w.tick();
    EXPECT_FALSE(w.shown(POP_UP::tutorial));
    EXPECT_EQ(hidden.count, 1);
    EXPECT_FALSE(w.ui().IS_SHOWING);

    // Delays are real time: a stopped game clock does not hold them back.
    eng::Time::setTimeScale(0);
    // Both delays run from the same moment: 0.5 s is 30 frames and 1.0 s is 60. The checks stand
    // after 29, 31, 59 and 62 frames, just beside the due frames, so that rounding in the summed
    // frame times cannot tip them.
    w.ui().Show(POP_UP::hint, 0.5f);
    w.ui().Hide(POP_UP::hint, 1.0f);
    w.tick(29);  // 1/60 s a frame
    EXPECT_FALSE(w.shown(POP_UP::hint));
    w.tick(2);
    EXPECT_TRUE(w.shown(POP_UP::hint));
    w.tick(28);
    EXPECT_TRUE(w.shown(POP_UP::hint));
    w.tick(3);
    EXPECT_FALSE(w.shown(POP_UP::hint));
    EXPECT_TRUE(w.showingList().empty());
}

// Unlike Hide, HideAll acts within the call: no frame passes before the checks. It posts one event
// per call, however many panels it closes, even none.
TEST(Popups, HideAllLeavesTheRateUsAndLoadingPopupsAndPostsOnce) {
    World w;
    w.open();
    w.tick();
    Counter hidden(TheEventManager::OnHidePopup);
    w.ui().HideAll();  // nothing visible: still one post
    EXPECT_EQ(hidden.count, 1);

    w.ui().Show(POP_UP::loading);
    w.ui().Show(POP_UP::rate_us);
    w.ui().Show(POP_UP::setting);
    w.ui().Show(POP_UP::hint);
    w.ui().HideAll();
    // Two panels were closed by this second call, but the count rises only from 1 to 2.
    EXPECT_EQ(hidden.count, 2);
    EXPECT_TRUE(w.shown(POP_UP::rate_us));
    EXPECT_TRUE(w.shown(POP_UP::loading));
    EXPECT_FALSE(w.shown(POP_UP::setting));
    EXPECT_FALSE(w.shown(POP_UP::hint));
    // rate_us is still up and counts as showing; the loading popup alone would not.
    EXPECT_TRUE(w.ui().IS_SHOWING);
}

TEST(Popups, UnknownIdentifiersDoNothing) {
    World w;
    w.open();
    w.tick();
    Counter shown(TheEventManager::OnShowPopup);
    Counter hidden(TheEventManager::OnHidePopup);
    w.ui().Show(POP_UP::more_gems);  // no such panel in this canvas
    w.ui().Hide(POP_UP::more_gems, 0);
    // Hide waits for a frame, so without this tick a wrongly posted event would not have come yet.
    w.tick();
    EXPECT_EQ(shown.count, 0);
    EXPECT_EQ(hidden.count, 0);
    EXPECT_EQ(w.ui().GetPopup(POP_UP::more_gems), nullptr);
    EXPECT_FALSE(w.ui().IsShowing(POP_UP::more_gems));
}

// The canvas still names the panel after it is gone, so lookups must find it dead and give null,
// and Show must then leave the showing list untouched.
TEST(Popups, ADestroyedPanelIsSkipped) {
    World w;
    w.open();
    w.tick();
    eng::Destroy(w.popup(POP_UP::hint).gameObject());
    w.tick();
    w.ui().Show(POP_UP::hint);
    EXPECT_EQ(w.ui().GetPopup(POP_UP::hint), nullptr);
    EXPECT_FALSE(w.ui().IsShowing());
}

// Follows a press from the input event to the hidden panel. Both panels have the same layout, so
// their close buttons lie at the same point; hint was shown last and must be the one to take the
// press, while setting stays up.
TEST(Popups, TheCloseButtonHidesItsOwnPopupWithTheBackSound) {
    World w;
    w.open();
    w.tick();
    w.ui().Show(POP_UP::setting);
    w.ui().Show(POP_UP::hint);
    w.tick();  // the panels' first frame wires their close buttons
    eng::Vec2 at;
    ASSERT_TRUE(w.engine->screenPointOf(w.popup(POP_UP::hint).buBack->gameObject(), at));
    // Press and release go into separate frames, and the button acts once the release has been
    // handled.
    w.engine->injectInput({eng::InputEvent::PointerDown, at});
    w.tick();
    w.engine->injectInput({eng::InputEvent::PointerUp, at});
    w.tick();
    EXPECT_TRUE(w.shown(POP_UP::hint));  // hidden with the next frame's sequences
    w.tick();
    EXPECT_FALSE(w.shown(POP_UP::hint));
    EXPECT_TRUE(w.shown(POP_UP::setting));
    EXPECT_EQ(w.showingList(), std::vector<POP_UP>{POP_UP::setting});
    const auto clips = w.traced("sound", "clip");
    EXPECT_NE(std::find(clips.begin(), clips.end(), "t_back"), clips.end());

    // Any other button passed to the base handler does nothing.
    w.popup(POP_UP::setting).SetButton(w.popup(POP_UP::hint).buBack.get());
    // A hide would only take effect in the next frame, so this one has to pass before setting can
    // be said to have stayed.
    w.tick();
    EXPECT_TRUE(w.shown(POP_UP::setting));
}

// popupManager.Show is a callable that the popup manager fills in while it lives, so game code can
// show popups without knowing the manager. It tests false when nothing is bound, and callers have
// to check that before calling.
TEST(Popups, TheDataManagersCallsReachTheManager) {
    World w;
    w.open();
    w.tick();
    ASSERT_TRUE(TheDataManager::popupManager.Show);
    TheDataManager::popupManager.Show(POP_UP::no_internet);
    EXPECT_TRUE(w.shown(POP_UP::no_internet));
    EXPECT_EQ(w.showingList(), std::vector<POP_UP>{POP_UP::no_internet});
    // Shutting down here is fine for the fixture too, whose destructor makes the same call again.
    w.engine->shutdown();
    EXPECT_FALSE(TheDataManager::popupManager.Show);  // the manager is gone
}

TEST(Popups, WithoutNetworkTheDataManagerShowsTheNoInternetPopupOnceInTheList) {
    hhpop::WorldOptions o;
    o.dataManager = true;
    o.offline = true;
    World w(o);
    w.open();
    Counter shown(TheEventManager::OnShowPopup);
    // At 60 frames a second 3 s is 180 frames, so the checks stand one frame before and one frame
    // after it.
    w.tick(179);
    EXPECT_FALSE(w.shown(POP_UP::no_internet));
    w.tick(2);  // 3 s after start
    EXPECT_TRUE(w.shown(POP_UP::no_internet));
    // 600 frames are 10 s, which brings one more show. The event count goes up to 2, but the list
    // still holds a single entry.
    w.tick(600);  // and at every 10 s tick
    EXPECT_EQ(shown.count, 2);
    EXPECT_EQ(w.showingList(), std::vector<POP_UP>{POP_UP::no_internet});
}

// A second canvas can appear because scenes carry their own copy. The newcomer must remove itself
// without replacing the instance and, on its way out, without clearing the calls that the first
// manager bound.
TEST(Popups, ADuplicateManagerTakesNoPart) {
    World w;
    w.open();
    w.tick();
    // Taken before the copy exists, to compare with the instance afterwards.
    TheUIManager* first = &w.ui();
    eng::Ref<eng::GameObject> copy = eng::Instantiate(*w.engine->prefab("PopupCanvas"));
    w.tick();
    EXPECT_FALSE(copy);  // removed at the end of its first frame
    EXPECT_EQ(TheUIManager::GetInstance(), first);
    ASSERT_TRUE(TheDataManager::popupManager.Show);  // still the first manager's
    TheDataManager::popupManager.Show(POP_UP::setting);
    EXPECT_TRUE(first->IsShowing(POP_UP::setting));
}

}  // namespace
