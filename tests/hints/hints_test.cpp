// Hints and skips on the shipped house: which hint is sold next from the three lists, paging
// through the bought ones, the bought list rebuilt after a restart in the order bought, buying with
// the price and one gem short, skipping the sliding picture for its price, and, walking the house
// checkpoint by checkpoint, that the hint on sale is always about the very next thing to do.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/loader.h"
#include "game/hints/Hint.h"
#include "game/hints/SkipPuzzle.h"
#include "game/hints/SkipPuzzleButton.h"
#include "game/hints/TheHintManager.h"
#include "game/inventory/TheCollectedItemManager.h"
#include "game/rooms/Puzzle.h"
#include "puzzles/puzzle_support.h"
#include "support/walk.h"

namespace {

using hhpuzzle::ROOM;
using SOUND = TheAudioManager::SoundManager::SOUND;

const std::string kHint = "/PopupCanvas/Hint";
const std::string kSkip = "/PopupCanvas/SkipPuzzle";

struct HintGame : hhpuzzle::House {
    // The house, a second and a little after the start, when the bought hints have been rebuilt.
    void enterSettled() {
        enter();
        seconds(1.2);
    }
    TheHintManager& hints() { return *TheHintManager::GetInstance(); }
    const HintData* hint(const std::string& id) {
        for (auto* list : {&hints().LIST_FINDING_ITEM, &hints().LIST_FINDING_HINT, &hints().LIST_USING_ITEM})
            for (const HintData* h : *list)
                if (h->strID == id) return h;
        ADD_FAILURE() << "no hint " << id;
        return nullptr;
    }
    Hint& popup() { return *get<Hint>(kHint); }
    void gems(int n) { record()->iPlayerGem = n; }
    void hold(std::initializer_list<const char*> ids) {
        auto& held = TheCollectedItemManager::GetInstance()->thisPlayerCollectedItem;
        for (const char* id : ids) held.AddItem(id);
    }
};

TEST(HintManager, SellsWhereToFindFirstThenTheOtherHintsThenWhereToUseWhatIsHeld) {
    HintGame g;
    g.enterSettled();
    TheHintManager& m = g.hints();
    // Where to find an item, in list order, whatever has been picked up already.
    EXPECT_EQ(m.GetNewHint(), m.LIST_FINDING_ITEM.front());
    g.hold({"r1_animal_cat"});
    EXPECT_EQ(m.GetNewHint()->strID, "hint_find_r1_animal_cat");
    for (const HintData* h : m.LIST_FINDING_ITEM) h->IS_SHOWED(true);
    // Held items with unbought hints on where to use them wait for the other hints.
    g.hold({"r5_mouse", "r4_saw"});
    EXPECT_EQ(m.GetNewHint(), m.LIST_FINDING_HINT.front());
    for (const HintData* h : m.LIST_FINDING_HINT) h->IS_SHOWED(true);
    // The item taken earliest decides: the cat (the scale), then the mouse (owl), then the saw.
    EXPECT_EQ(m.GetNewHint()->strID, "hint_use_scale");
    g.hint("hint_use_scale")->IS_SHOWED(true);
    EXPECT_EQ(m.GetNewHint()->strID, "hint_use_r8_owl");
    g.hint("hint_use_r8_owl")->IS_SHOWED(true);
    EXPECT_EQ(m.GetNewHint()->strID, "hint_use_r5_mannequin");
    g.hint("hint_use_r5_mannequin")->IS_SHOWED(true);
    // An item not held is never the subject: nothing left for what is held.
    EXPECT_EQ(m.GetNewHint(), nullptr);
    g.hold({"gate_key_main"});
    EXPECT_EQ(m.GetNewHint()->strID, "hint_use_r1_main_door");
    // Writing the flag twice records the id and the hint once each; false takes both out.
    const HintData* door = g.hint("hint_use_r1_main_door");
    door->IS_SHOWED(true);
    door->IS_SHOWED(true);
    const auto& ids = g.record()->LIST_HINT_SHOWS;
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "hint_use_r1_main_door"), 1);
    EXPECT_EQ(std::count(m.LIST_SHOWED_HINT.begin(), m.LIST_SHOWED_HINT.end(), door), 1);
    EXPECT_TRUE(door->IS_SHOWED());
    door->IS_SHOWED(false);
    EXPECT_FALSE(door->IS_SHOWED());
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "hint_use_r1_main_door"), 0);
}

TEST(HintManager, PagesThroughTheBoughtHintsWrappingAtBothEnds) {
    HintGame g;
    g.enterSettled();
    TheHintManager& m = g.hints();
    // Nothing bought: nothing to page to, and the stored place stays.
    TheHintManager::iCURRENT_SHOWED_HINT_INDEX(1);
    EXPECT_EQ(m.GetNextShowedHint(), nullptr);
    EXPECT_EQ(m.GetPreviuosShowedHint(), nullptr);
    EXPECT_EQ(TheHintManager::iCURRENT_SHOWED_HINT_INDEX(), 1);

    const HintData* a = m.LIST_FINDING_ITEM[0];
    const HintData* b = m.LIST_FINDING_ITEM[1];
    const HintData* c = m.LIST_FINDING_ITEM[2];
    for (const HintData* h : {a, b, c}) h->IS_SHOWED(true);
    struct Case {
        int stored;
        bool next;
        const HintData* want;
        int index;
    };
    for (const Case& k :
         {Case{2, true, a, 0}, Case{0, true, b, 1}, Case{0, false, c, 2}, Case{2, false, b, 1},
          Case{7, false, c, 2}, Case{7, true, a, 0}, Case{-4, true, a, 0}, Case{-4, false, c, 2}}) {
        TheHintManager::iCURRENT_SHOWED_HINT_INDEX(k.stored);
        EXPECT_EQ(k.next ? m.GetNextShowedHint() : m.GetPreviuosShowedHint(), k.want)
            << "from " << k.stored << (k.next ? " forward" : " back");
        EXPECT_EQ(TheHintManager::iCURRENT_SHOWED_HINT_INDEX(), k.index);
    }
}

TEST(HintManager, TheBoughtHintsComeBackAfterARestartInTheOrderBoughtAndThePlacePagedTo) {
    HintGame g;
    g.enterSettled();
    const std::string a = g.hints().LIST_FINDING_ITEM[0]->strID;
    const std::string b = g.hints().LIST_USING_ITEM[3]->strID;
    g.hint(b)->IS_SHOWED(true);
    g.hint(a)->IS_SHOWED(true);
    g.record()->LIST_HINT_SHOWS.push_back("no_such_hint");  // skipped
    TheHintManager::iCURRENT_SHOWED_HINT_INDEX(1);

    g.restart();
    TheHintManager& m = g.hints();
    // Rebuilt a second after the start, not before.
    EXPECT_TRUE(m.LIST_SHOWED_HINT.empty());
    g.seconds(1.2);
    ASSERT_EQ(m.LIST_SHOWED_HINT.size(), 2u);
    EXPECT_EQ(m.LIST_SHOWED_HINT[0]->strID, b);
    EXPECT_EQ(m.LIST_SHOWED_HINT[1]->strID, a);
    // The place paged to is a preference of its own, kept in the preferences file.
    EXPECT_EQ(TheHintManager::iCURRENT_SHOWED_HINT_INDEX(), 1);
    std::ifstream prefs(g.dir.path() + "/data/prefs.json");
    const std::string text{std::istreambuf_iterator<char>(prefs), {}};
    EXPECT_NE(text.find("\"ShowedHintIndex\""), std::string::npos) << text;
    // The first step forward goes past the place last paged to.
    EXPECT_EQ(m.GetNextShowedHint()->strID, b);
}

TEST(HintPopup, BuysWithExactlyThePriceAndSendsAPlayerOneGemShortToMoreGems) {
    HintGame g;
    g.enterSettled();
    Hint& hint = g.popup();

    g.gems(1);
    g.tap("/HUD/Panel/buHint");
    ASSERT_TRUE(g.showing(POP_UP::hint));
    const HintData* first = hint.thisNewHint;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(hint.imaContent->sprite, hint.spriGray);
    const size_t clicks = g.played(SOUND::uiClick);
    g.tap(kHint + "/Panel/buWatchHint");
    EXPECT_TRUE(g.showing(POP_UP::more_gems));
    EXPECT_EQ(g.record()->iPlayerGem, 1);
    EXPECT_EQ(hint.imaContent->sprite, hint.spriGray);
    EXPECT_FALSE(first->IS_SHOWED());
    EXPECT_EQ(g.played(SOUND::uiClick), clicks + 1);
    TheUIManager::GetInstance()->Hide(POP_UP::more_gems, 0);
    g.frames(2);

    g.gems(2);
    g.tap(kHint + "/Panel/buWatchHint");
    EXPECT_EQ(g.record()->iPlayerGem, 0);
    EXPECT_EQ(hint.imaContent->sprite, first->sprHint);
    EXPECT_TRUE(first->IS_SHOWED());
    EXPECT_NE(hint.thisNewHint, first);
    EXPECT_TRUE(g.active(kHint + "/Panel/buWatchHint"));
    // Saved at once: the gems spent are in the file (the hint's id goes with the next save).
    auto saved = g.readSave();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->iPlayerGem, 0);
    EXPECT_EQ(g.record()->LIST_HINT_SHOWS, std::vector<std::string>{first->strID});

    // Gems coming in while it is open grey the picture; paging shows the bought one again.
    TheEventManager::PostMyGameEvent_OnUpdateUI();
    EXPECT_EQ(hint.imaContent->sprite, hint.spriGray);
    g.tap(kHint + "/Panel/buNextShowedhint");
    EXPECT_EQ(hint.imaContent->sprite, first->sprHint);
    // Reopened, it starts grey again.
    g.tap(kHint + "/Panel/buBack");
    g.frames(2);
    g.tap("/HUD/Panel/buHint");
    EXPECT_EQ(hint.imaContent->sprite, hint.spriGray);
}

TEST(HintPopup, TheLastHintBoughtHidesTheBuyButtonAndKeepsItsPicture) {
    HintGame g;
    g.enterSettled();
    TheHintManager& m = g.hints();
    for (auto* list : {&m.LIST_FINDING_ITEM, &m.LIST_FINDING_HINT})
        for (const HintData* h : *list) h->IS_SHOWED(true);
    g.hold({"gate_key_main"});
    g.gems(2);
    g.tap("/HUD/Panel/buHint");
    ASSERT_EQ(g.popup().thisNewHint->strID, "hint_use_r1_main_door");
    g.tap(kHint + "/Panel/buWatchHint");
    EXPECT_FALSE(g.active(kHint + "/Panel/buWatchHint"));
    EXPECT_EQ(g.popup().imaContent->sprite, g.hint("hint_use_r1_main_door")->sprHint);
}

// A skippable puzzle, entered and skipped through the heads-up skip button.
struct Skippable {
    const char* name;
    ROOM room;
    const char* opener;
    ROOM puzzleRoom;
    const char* puzzle;
    bool TheDataManager::ThePlayerData::*flag;
};
const Skippable kSkippable[] = {
    {"sliding_picture", ROOM::room_3, "/Room3/Group/r3_pic_peach", ROOM::pic_peach_puzzle,
     "/RoomPicPeach/Group/Puzzle", &TheDataManager::ThePlayerData::R3_PIC_PEACH_PUZZLE},
    {"hanoi", ROOM::room_5, "/Room5/Group/Table/r5_hanoi_table", ROOM::hanoi_puzzle,
     "/RoomHanoi/Group/Puzzle", &TheDataManager::ThePlayerData::HANOI_TOWER_PUZZLE},
    {"connect_the_dots", ROOM::room_7, "/Room7/Group/r7_draw_line_pic", ROOM::r7_draw_line_puzzle,
     "/RoomDots/Group/Figure", &TheDataManager::ThePlayerData::R7_DRAW_LINE_PUZZLE},
    {"clock", ROOM::room_3, "/Room3/Group/r3_clock", ROOM::clock_puzzle, "/RoomClock/Group/Puzzle",
     &TheDataManager::ThePlayerData::CLOCK_PUZZLE},
};

struct SkipGame : HintGame {
    const Skippable& p;
    explicit SkipGame(const Skippable& puzzle) : p(puzzle) {}
    void enterPuzzle() {
        enterSettled();
        go(p.room);
        tap(p.opener);
        frames(2);
        ASSERT_EQ(current()->eRoom, p.puzzleRoom);
        ASSERT_TRUE(active("/HUD/Panel/buSkipPuzzle"));
        tap("/HUD/Panel/buSkipPuzzle");
        ASSERT_TRUE(showing(POP_UP::skip_puzzle));
    }
    int price() { return get<Puzzle>(p.puzzle)->SKIP_DATA()->iPRICE_GEM(); }
    bool solved() { return record()->*p.flag; }
};

class SkipPuzzleTest : public ::testing::TestWithParam<Skippable> {};

TEST_P(SkipPuzzleTest, OneGemShortOffersMoreGemsAndChangesNothingElse) {
    SkipGame g(GetParam());
    g.enterPuzzle();
    EXPECT_EQ(g.get<eng::Text>(kSkip + "/Panel/Price/txtPrice")->text, std::to_string(g.price()));
    g.gems(g.price() - 1);
    const size_t clicks = g.played(SOUND::uiClick);
    g.tap(kSkip + "/Panel/buSkip");
    g.frames(2);
    EXPECT_TRUE(g.showing(POP_UP::more_gems));
    EXPECT_TRUE(g.showing(POP_UP::skip_puzzle));
    EXPECT_EQ(g.played(SOUND::uiClick), clicks + 1);
    EXPECT_EQ(g.record()->iPlayerGem, g.price() - 1);
    EXPECT_FALSE(g.solved());
    EXPECT_EQ(g.count("analytics", "skip_puzzle_with_gem"), 0u);
}

TEST_P(SkipPuzzleTest, ThePriceExactlySolvesThePuzzleSavesAndClosesEvenWhenAnalyticsFails) {
    for (bool analyticsFails : {false, true}) {
        SCOPED_TRACE(analyticsFails ? "analytics failing" : "analytics working");
        SkipGame g(GetParam());
        g.enterPuzzle();
        // The analytics file is a folder: every event fails to be recorded.
        if (analyticsFails) {
            const std::string file = g.dir.path() + "/data/analytics.jsonl";
            std::filesystem::remove(file);
            std::filesystem::create_directories(file);
        }
        g.gems(g.price());
        g.tap(kSkip + "/Panel/buSkip");
        EXPECT_EQ(g.record()->iPlayerGem, 0);
        EXPECT_TRUE(g.solved());
        auto saved = g.readSave();
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->iPlayerGem, 0);
        EXPECT_TRUE((*saved).*(GetParam().flag));
        EXPECT_EQ(g.count("analytics", "skip_puzzle_with_gem"), 1u);
        g.frames(2);
        EXPECT_FALSE(g.showing(POP_UP::skip_puzzle));
        EXPECT_FALSE(g.showing(POP_UP::more_gems));
        // The puzzle finishes as if solved: back in its room.
        EXPECT_TRUE(g.until([&] { return g.current()->eRoom == GetParam().room; }, 120));
    }
}

INSTANTIATE_TEST_SUITE_P(Puzzles, SkipPuzzleTest, ::testing::ValuesIn(kSkippable),
                         [](const ::testing::TestParamInfo<Skippable>& i) {
                             return std::string(i.param.name);
                         });

// The in-room skip button (the connect-the-dots puzzle carries one): it only takes the gems and
// says so; finishing is its puzzle's.
TEST(SkipPuzzleButton, TakesExactlyThePriceOrSendsThePlayerToMoreGems) {
    HintGame g;
    g.enterSettled();
    eng::GameObject* o = g.engine->CreateObject("SkipButton");
    auto* button = o->AddComponent<SkipPuzzleButton>();
    button->DATA = g.engine->records().get<SkipPuzzleData>("SkipDrawLine");
    ASSERT_NE(button->DATA, nullptr);
    g.frames(1);
    const int price = button->DATA->iPRICE_GEM();

    g.gems(price - 1);
    button->Skip();
    EXPECT_TRUE(g.showing(POP_UP::more_gems));
    EXPECT_FALSE(button->IS_DONE());
    EXPECT_TRUE(o->activeSelf());
    EXPECT_EQ(g.record()->iPlayerGem, price - 1);

    g.gems(price);
    button->Skip();
    EXPECT_TRUE(button->IS_DONE());
    EXPECT_FALSE(o->activeSelf());
    EXPECT_EQ(g.record()->iPlayerGem, 0);
    auto saved = g.readSave();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->iPlayerGem, 0);
    EXPECT_EQ(g.count("analytics", "skip_puzzle_with_gem"), 0u);
}

// Whether the player has done what a hint is about: for where to find something, every item it names
// taken; for where to use something, every item it names used.
bool Done(const HintData& h, const TheHintManager& m) {
    const auto* inventory = TheCollectedItemManager::GetInstance();
    const bool finding =
        std::find(m.LIST_USING_ITEM.begin(), m.LIST_USING_ITEM.end(), &h) == m.LIST_USING_ITEM.end();
    for (const auto& item : h.thisCollectionItem) {
        const std::string& id = item->strId;
        const bool used = inventory->thisUsedItem.isContain(id);
        if (!used && (!finding || !inventory->thisPlayerCollectedItem.isContain(id))) return false;
    }
    return true;
}

std::vector<std::string> Checkpoints() {
    std::vector<std::string> out;
    std::ifstream in(hhtest::kWalkthrough);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("checkpoint ", 0) == 0) out.push_back(line.substr(11));
    return out;
}

// The items held and the items used.
std::pair<std::set<std::string>, std::set<std::string>> Items() {
    const auto* inventory = TheCollectedItemManager::GetInstance();
    const auto& held = inventory->thisPlayerCollectedItem._list;
    const auto& used = inventory->thisUsedItem._list;
    return {{held.begin(), held.end()}, {used.begin(), used.end()}};
}

// A player who buys a hint wherever they stand, having bought the ones about what they have done,
// is told the next thing the walkthrough does: the hint is done by the next checkpoint at which the
// player's items have changed.
TEST(HintsOnTheWay, AtEveryCheckpointTheHintOnSaleIsAboutTheNextStep) {
    hhshell::Game g;
    g.start("Menu");
    hhtest::Walk walk;
    const std::vector<std::string> checkpoints = Checkpoints();
    ASSERT_GT(checkpoints.size(), 10u);
    const HintData* pending = nullptr;
    std::string pendingAt;
    std::pair<std::set<std::string>, std::set<std::string>> itemsAtPending;
    int checked = 0;
    for (const std::string& name : checkpoints) {
        ASSERT_TRUE(walk.to(*g.engine, name));
        TheHintManager* m = TheHintManager::GetInstance();
        ASSERT_NE(m, nullptr);
        if (!TheCollectedItemManager::GetInstance() || name == "film") continue;
        const auto items = Items();
        if (pending && items != itemsAtPending) {
            EXPECT_TRUE(Done(*pending, *m)) << "the hint " << pending->strID << " bought at " << pendingAt
                                            << " is not what the player did next (by " << name << ")";
            ++checked;
            pending = nullptr;
        }
        const HintData* h = m->GetNewHint();
        while (h && Done(*h, *m)) {
            h->IS_SHOWED(true);
            h = m->GetNewHint();
        }
        if (name == "ending") {
            EXPECT_EQ(h, nullptr) << "out of the house, and still a hint: " << h->strID;
            continue;
        }
        ASSERT_NE(h, nullptr) << "no hint for a player at " << name;
        if (!pending) {
            pending = h;
            pendingAt = name;
            itemsAtPending = items;
        } else {
            EXPECT_EQ(h, pending) << "at " << name;
        }
        ASSERT_TRUE(h->sprHint) << h->strID;
    }
    EXPECT_EQ(pending, nullptr);
    EXPECT_GE(checked, 12);
}

}  // namespace
