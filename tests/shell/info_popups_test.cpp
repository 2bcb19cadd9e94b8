// The information popups on the shipped content: the rating dialogue's paths, the no-internet
// check, and about us on each platform.
#include <gtest/gtest.h>

#include "game/core/ButtonRouting.h"
#include "game/popups/info/AboutUs.h"
#include "game/popups/info/NoInternet.h"
#include "game/popups/info/RateUs.h"
#include "game/services/TheGameStoreManager.h"
#include "shell_support.h"

namespace {

using hhshell::Game;
using hhshell::popupButton;
using SOUND = TheAudioManager::SoundManager::SOUND;

// A button without a caption gives an empty string, so the comparison in the test fails with
// readable text instead of a null dereference.
std::string shell_caption(const eng::Button* b) {
    const eng::Text* t = buttons::Caption(b);
    return t ? t->text : std::string();
}

// The menu, settled, with a popup shown the way the game shows it.
void showInMenu(Game& g, POP_UP popup) {
    g.start();
    // A failed ASSERT leaves only this helper, not the test that called it, so the callers check
    // the component they fetch before using it.
    ASSERT_TRUE(g.menuReady());
    TheUIManager::GetInstance()->Show(popup);
    g.frames(1);
    ASSERT_TRUE(g.showing(popup));
}

// ---- rating ----

enum class Opens { StorePage, Mail, Nothing };

// One route through the dialogue. The first press alone settles the question that follows, and
// both presses together settle what is opened.
struct RatePath {
    const char* name;
    const char* first;  // buYes or buNo
    const char* second;
    const char* question;  // after the first press
    Opens opens;
};

class RatingDialogue : public ::testing::TestWithParam<RatePath> {};

TEST_P(RatingDialogue, ThreePaths) {
    const RatePath& p = GetParam();
    Game g;
    showInMenu(g, POP_UP::rate_us);
    auto* rate = g.get<RateUs>(hhshell::kPopups + "/RateUs");
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->txtContent->text, "Enjoying this game?");
    // The counts are taken once the popup is up, so the checks below measure only what the two
    // presses add.
    const size_t clicks = g.played(SOUND::uiClick), backs = g.played(SOUND::uiBack);
    const bool firstYes = std::string(p.first) == "buYes", secondYes = std::string(p.second) == "buYes";

    g.tap(popupButton("RateUs", p.first));
    EXPECT_EQ(rate->txtContent->text, p.question);
    // Both first answers lead to these same two captions; only the question tells the branches
    // apart.
    EXPECT_EQ(shell_caption(rate->buYes.get()), "OK, SURE");
    EXPECT_EQ(shell_caption(rate->buNo.get()), "NO, THANKS");
    EXPECT_TRUE(g.showing(POP_UP::rate_us));

    g.tap(popupButton("RateUs", p.second));
    g.frames(1);
    EXPECT_FALSE(g.showing(POP_UP::rate_us));
    const InfoGame* info = TheDataManager::GetInstance()->CURRENT();
    ASSERT_NE(info, nullptr);
    auto& urls = g.engine->openedUrls();
    switch (p.opens) {
        case Opens::StorePage:
            // The whole list is compared, so the link must have been opened exactly once and
            // nothing else with it.
            EXPECT_EQ(urls, std::vector<std::string>{info->strLinkLike});
            break;
        case Opens::Mail:
            ASSERT_EQ(urls.size(), 1u);
            // rfind with position 0 can match only at the start, so a result of 0 means the
            // address begins with this prefix. The subject's own words are left open.
            EXPECT_EQ(urls[0].rfind("mailto:" + info->strEmailReport + "?subject=", 0), 0u) << urls[0];
            break;
        case Opens::Nothing:
            EXPECT_TRUE(urls.empty());
            break;
    }
    // The bools add as 0 or 1: each yes is one click sound and each no is one back sound. For buNo
    // then buYes that is clicks + 0 + 1 here and backs + 1 + 0 below.
    EXPECT_EQ(g.played(SOUND::uiClick), clicks + firstYes + secondYes);
    EXPECT_EQ(g.played(SOUND::uiBack), backs + !firstYes + !secondYes);

    // Shown again, it starts over.
    TheUIManager::GetInstance()->Show(POP_UP::rate_us);
    // No frame runs between Show and these checks, so the dialogue must have reset its state,
    // question and captions by the time Show returns.
    EXPECT_EQ(rate->eTyle, RateUs::TYLE::EnjoyingThisGame);
    EXPECT_EQ(rate->txtContent->text, "Enjoying this game?");
    EXPECT_EQ(shell_caption(rate->buYes.get()), "YES");
    EXPECT_EQ(shell_caption(rate->buNo.get()), "NO REALLY");
}

// The four rows are every yes/no pair of two presses. Each name becomes part of the test's name,
// so it must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Paths, RatingDialogue,
                         ::testing::Values(RatePath{"EnjoyingRatesOnTheStore", "buYes", "buYes",
                                                    "How about a rating on store, then?", Opens::StorePage},
                                           RatePath{"NotEnjoyingWritesAMail", "buNo", "buYes",
                                                    "Would you mind giving us some feedback?", Opens::Mail},
                                           RatePath{"NotEnjoyingNoThanksCloses", "buNo", "buNo",
                                                    "Would you mind giving us some feedback?",
                                                    Opens::Nothing},
                                           RatePath{"EnjoyingNoThanksCloses", "buYes", "buNo",
                                                    "How about a rating on store, then?", Opens::Nothing}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- no internet ----

class NoInternetCheck : public ::testing::Test {
  protected:
    // The network is forced off before the popup is shown: 1 means offline, and the tests pass 0
    // to bring it back. Each test gets a fresh fixture and so its own game.
    void SetUp() override {
        g.engine->setOfflineOverride(1);
        showInMenu(g, POP_UP::no_internet);
        popup = g.get<NoInternet>(hhshell::kPopups + "/NoInternet");
        ASSERT_NE(popup, nullptr);
    }
    // Reads the label afresh at every call, so a test can follow the message as the check goes on.
    const std::string& text() const { return popup->txtContent->text; }
    Game g;
    // Not owned: it points at a component found in g and is of use only while g lives.
    NoInternet* popup = nullptr;
};

// The press tests at once and fails. The network returns at 0.5 s, yet the popup is still up at
// 0.9 s and gone at 1.1 s, so the return is noticed at the next test, about 1 s in, and not the
// moment it happens.
TEST_F(NoInternetCheck, ClosesAtTheSecondTestWhenTheNetworkIsBack) {
    EXPECT_EQ(text(), "Your internet is not available!");
    const size_t clicks = g.played(SOUND::uiClick);
    g.tap(popupButton("NoInternet", "buCheck"));
    EXPECT_EQ(text(), "checking ...");
    EXPECT_EQ(g.played(SOUND::uiClick), clicks);  // no click sound
    g.seconds(0.5);
    g.engine->setOfflineOverride(0);
    g.seconds(0.4);
    EXPECT_TRUE(g.showing(POP_UP::no_internet));
    g.seconds(0.2);
    EXPECT_FALSE(g.showing(POP_UP::no_internet));
}

TEST_F(NoInternetCheck, GivesUpAfterThreeTests) {
    g.tap(popupButton("NoInternet", "buCheck"));
    // Brackets the moment of giving up: still checking 2.9 s after the press, back to the first
    // message at 3.1 s, with the popup left open for another try.
    g.seconds(2.9);
    EXPECT_EQ(text(), "checking ...");
    g.seconds(0.2);
    EXPECT_EQ(text(), "Your internet is not available!");
    EXPECT_TRUE(g.showing(POP_UP::no_internet));
}

TEST_F(NoInternetCheck, ASecondPressReplacesTheRunningCheck) {
    g.tap(popupButton("NoInternet", "buCheck"));
    g.seconds(0.5);
    g.tap(popupButton("NoInternet", "buCheck"));
    // The second press must stop the first check's sequence, or two would run side by side and the
    // older one would reset the message early.
    EXPECT_EQ(popup->runningSequences(), 1u);
    // 3 s after the first press the first check would have given up.
    g.seconds(2.6);
    EXPECT_EQ(text(), "checking ...");
    // This makes 3 s from the second press, so the new check had its full time instead of what was
    // left of the first.
    g.seconds(0.4);
    EXPECT_EQ(text(), "Your internet is not available!");
}

TEST_F(NoInternetCheck, AvailableAtOnceClosesAtOnce) {
    g.engine->setOfflineOverride(0);
    g.tap(popupButton("NoInternet", "buCheck"));
    // One frame is enough, so the first test comes with the press and not after a second's wait.
    g.frames(1);
    EXPECT_FALSE(g.showing(POP_UP::no_internet));
}

// ---- about us ----

struct AboutCase {
    const char* name;
    eng::Platform platform;
};

class AboutUsPopup : public ::testing::TestWithParam<AboutCase> {};

TEST_P(AboutUsPopup, LinksAndOtherGames) {
    const AboutCase& c = GetParam();
    Game g(c.platform);
    showInMenu(g, POP_UP::about_us);
    auto* about = g.get<AboutUs>(hhshell::kPopups + "/AboutUs");
    ASSERT_NE(about, nullptr);
    const InfoGame* info = TheDataManager::GetInstance()->CURRENT();
    ASSERT_NE(info, nullptr);
    auto* store = TheGameStoreManager::GetInstance();
    const auto* first = store->Get(TheGameStoreManager::GAME::veil_of_murmurs_1);
    ASSERT_NE(first, nullptr);

    const size_t clicks = g.played(SOUND::uiClick);
    for (const char* b : {"buWeb", "buFacebook", "buAds1", "buAds3"}) g.tap(popupButton("AboutUs", b));
    // All four buttons click, even those that open nothing on this platform.
    EXPECT_EQ(g.played(SOUND::uiClick), clicks + 4);
    std::vector<std::string> want{info->strWebsite, info->strFacebook};
    const eng::Sprite* icon = about->buAds1->GetComponent<eng::Image>()->sprite;
    if (c.platform == eng::Platform::Android) {
        want.push_back(first->strGooglePlayLink);
        EXPECT_EQ(icon, first->sprGooglePlayIcon);
    } else if (c.platform == eng::Platform::IPhone) {
        // Links are expected in the order of the presses, so the store page comes third, after the
        // website and Facebook.
        want.push_back(first->strAppstoreLink);
        EXPECT_EQ(icon, first->sprAppleIcon);
    } else {
        EXPECT_EQ(icon->name, "icon_veil_1");
    }
    // Comparing the whole list also shows that buAds3 opens nothing on any platform, and that
    // buAds1 opens nothing on the desktop, where two links are expected instead of three.
    EXPECT_EQ(g.engine->openedUrls(), want);

    g.tap(popupButton("AboutUs", "buEmail"));
    // Must stop the test on failure, since back() below needs a list that isn't empty.
    ASSERT_EQ(g.engine->openedUrls().size(), want.size() + 1);
    EXPECT_EQ(g.engine->openedUrls().back().rfind("mailto:", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Platforms, AboutUsPopup,
                         ::testing::Values(AboutCase{"Desktop", eng::Platform::Desktop},
                                           AboutCase{"Android", eng::Platform::Android},
                                           AboutCase{"IPhone", eng::Platform::IPhone}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Tutorial, HasPagesAndCloses) {
    Game g;
    showInMenu(g, POP_UP::tutorial);
    eng::GameObject* pages = g.find(hhshell::kPopups + "/Tutorial/Panel/Pages/Content");
    ASSERT_NE(pages, nullptr);
    EXPECT_GE(pages->childCount(), 4u);
    g.tap(popupButton("Tutorial", "buBack"));
    g.frames(1);
    EXPECT_FALSE(g.showing(POP_UP::tutorial));
}

// A drag across the tutorial's pages, from `from` by `dx` screen pixels, in small steps.
void dragPages(Game& g, eng::Vec2 from, float dx) {
    // Each event gets its own tick, so the view sees a press, six moves and a release in separate
    // frames. With dx = -120 the pointer moves 20 pixels left a step, and it is released where the
    // last move ended.
    g.engine->injectInput({eng::InputEvent::PointerDown, from});
    g.engine->tick();
    for (int i = 1; i <= 6; ++i) {
        g.engine->injectInput({eng::InputEvent::PointerMove, {from.x + dx * i / 6, from.y}});
        g.engine->tick();
    }
    g.engine->injectInput({eng::InputEvent::PointerUp, {from.x + dx, from.y}});
    g.engine->tick();
}

TEST(Tutorial, OpensAtItsFirstPageAndTurnsOnePageADrag) {
    Game g;
    showInMenu(g, POP_UP::tutorial);
    auto* view = g.get<eng::ScrollView>(hhshell::kPopups + "/Tutorial/Panel/Pages");
    ASSERT_NE(view, nullptr);
    eng::Vec2 centre;
    ASSERT_TRUE(g.engine->screenPointOf(view->gameObject(), centre));
    EXPECT_EQ(view->page(), 0);
    // Turns canvas units into screen pixels, so the drags below cover the same share of a page at
    // any canvas scale.
    const float k = view->gameObject()->GetComponentInParent<eng::Canvas>()->scaleFactor();
    auto x = [&] { return view->content->object().localPosition().x; };
    // A short drag turns one page and settles on it; a long one still turns only one.
    dragPages(g, centre, -120 * k);
    EXPECT_EQ(view->page(), 1);
    // Pages are 700 units apart and the content slides left, so page n rests at -700 * n.
    EXPECT_FLOAT_EQ(x(), -700);
    dragPages(g, centre, -650 * k);
    EXPECT_EQ(view->page(), 2);
    EXPECT_FLOAT_EQ(x(), -1400);
    // A nudge too small to turn settles back on the page it began on.
    dragPages(g, {centre.x + 100 * k, centre.y}, -40 * k);
    // Forty units do not turn the page while 120 did, so the turning distance lies between the
    // two.
    EXPECT_EQ(view->page(), 2);
    EXPECT_FLOAT_EQ(x(), -1400);
    dragPages(g, centre, 200 * k);
    EXPECT_EQ(view->page(), 1);
    // Three drags lead from page 1 to page 4; the other three push against the end.
    for (int i = 0; i < 6; ++i) dragPages(g, centre, -200 * k);
    EXPECT_EQ(view->page(), 4);  // the last page stops it
    EXPECT_FLOAT_EQ(x(), -2800);
    // Closed and opened again, it starts over at the first page.
    g.tap(popupButton("Tutorial", "buBack"));
    g.seconds(1);
    TheUIManager::GetInstance()->Show(POP_UP::tutorial);
    g.frames(2);
    ASSERT_TRUE(g.showing(POP_UP::tutorial));
    // The same view pointer is read after reopening, so the popup must be kept and rewound, not
    // built anew.
    EXPECT_EQ(view->page(), 0);
    EXPECT_FLOAT_EQ(x(), 0);
}

TEST(Tutorial, DescribesTheBarWhereItStands) {
    Game g;
    showInMenu(g, POP_UP::tutorial);
    const auto* body = g.get<eng::Text>(hhshell::kPopups + "/Tutorial/Panel/Pages/Content/Page2/Body");
    ASSERT_NE(body, nullptr);
    EXPECT_NE(body->text.find("on the right"), std::string::npos) << body->text;
    // The word is barred from the whole text, so even a sentence about something else that uses it
    // fails here.
    EXPECT_EQ(body->text.find("bottom"), std::string::npos) << body->text;
}

}  // namespace
