/*
 * Checks a list that carries its own cursor, mostly by tables of start states and expected
 * outcomes. The make helper writes items and cursor straight into the object, so a case can begin
 * with a cursor beyond the end. The lookup tests compare both the returned value and the cursor
 * left behind, because the two can go wrong separately. Later tests cover edits, overrides called
 * through a base reference, and random draws made under a seeded engine.
 */
#include "game/core/TheGeneric.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace {

using List = TheGeneric<std::string>;

List make(std::vector<std::string> items, int cursor = 0) {
    List l;
    l._list = std::move(items);
    l.iIndex = cursor;
    return l;
}

const std::vector<std::string> kABC = {"a", "b", "c"};

struct GetCase {
    std::vector<std::string> items;
    int cursorBefore;
    int index;
    std::string result;
    int cursorAfter;
};

// The two ends differ: index -5 is raised to 0 and the cursor follows, while index 3 of three
// items gives the empty value and leaves the cursor at 1. An empty list never moves it, even for a
// negative index.
TEST(TheGeneric, GetClampsBelowZeroAndGivesNothingPastTheEnd) {
    const GetCase cases[] = {
        {kABC, 1, -5, "a", 0}, {kABC, 1, 0, "a", 0}, {kABC, 0, 2, "c", 2}, {kABC, 1, 3, "", 1},
        {kABC, 2, 99, "", 2},  {{}, 0, 0, "", 0},    {{}, 4, -1, "", 4},
    };
    for (const GetCase& c : cases) {
        List l = make(c.items, c.cursorBefore);
        EXPECT_EQ(l.Get(c.index), c.result) << "Get(" << c.index << ") of " << c.items.size();
        EXPECT_EQ(l.iIndex, c.cursorAfter) << "Get(" << c.index << ") of " << c.items.size();
    }
}

struct StepCase {
    std::vector<std::string> items;
    int cursorBefore;
    bool next;  // GetNext, else GetPre
    std::string result;
    int cursorAfter;
};

// From 2 in three items, the next step reaches 3, the count, and wraps to 0. An empty list has no
// such meeting point going forward, so the cursor runs on to 1.
TEST(TheGeneric, GetNextAndGetPreWrapAroundTheList) {
    const StepCase cases[] = {
        {kABC, 0, true, "b", 1},
        {kABC, 2, true, "a", 0},
        {kABC, 0, false, "c", 2},
        {kABC, 2, false, "b", 1},
        {{}, 0, true, "", 1},
        {{}, 0, false, "", -1},
        // A cursor left past the end by removals: GetNext never meets the count again ...
        {kABC, 5, true, "", 6},
        // ... while GetPre steps back towards a valid position.
        {kABC, 5, false, "", 4},
        {kABC, 3, false, "c", 2},
    };
    for (const StepCase& c : cases) {
        List l = make(c.items, c.cursorBefore);
        EXPECT_EQ(c.next ? l.GetNext() : l.GetPre(), c.result)
            << (c.next ? "GetNext" : "GetPre") << " from " << c.cursorBefore << " of " << c.items.size();
        EXPECT_EQ(l.iIndex, c.cursorAfter) << (c.next ? "GetNext" : "GetPre") << " from " << c.cursorBefore;
    }
}

TEST(TheGeneric, SetClampsIntoTheListAndLeavesTheCursor) {
    List l = make(kABC, 1);
    // Index 10 lands on the last item and -1 on the first, so a, b, c becomes y, b, z.
    l.Set(10, "z");
    l.Set(-1, "y");
    EXPECT_EQ(l.MAIN_LIST(), (std::vector<std::string>{"y", "b", "z"}));
    EXPECT_EQ(l.iIndex, 1);
    List empty;
    // With no position to clamp to, Set must neither add an item nor fail.
    empty.Set(0, "x");
    EXPECT_EQ(empty.iTotalItem(), 0);
}

TEST(TheGeneric, AddAndRemoveKeepTheListFreeOfDuplicates) {
    List l = make(kABC, 2);
    l.AddItem("b");
    l.AddItem("B");  // case matters
    l.RemoveItem("zz");
    EXPECT_EQ(l.MAIN_LIST(), (std::vector<std::string>{"a", "b", "c", "B"}));
    EXPECT_TRUE(l.isContains("B"));
    EXPECT_FALSE(l.isContains("d"));
    // Duplicates put in through MAIN_LIST: RemoveItem takes the first only.
    l.MAIN_LIST().push_back("a");
    l.RemoveItem("a");
    EXPECT_EQ(l.MAIN_LIST(), (std::vector<std::string>{"b", "c", "B", "a"}));
    // Removing an item does not shift the cursor, and neither does ClearList, which is how a
    // cursor can end up past the end.
    EXPECT_EQ(l.iIndex, 2);
    l.ClearList();
    EXPECT_EQ(l.iTotalItem(), 0);
    EXPECT_EQ(l.iIndex, 2);
}

// A derived list announces its changes through the virtual operations.
class CountingList : public TheGeneric<int> {
  public:
    int adds = 0, removes = 0;
    void AddItem(int v) override {
        ++adds;
        TheGeneric::AddItem(v);
    }
    void RemoveItem(int v) override {
        ++removes;
        TheGeneric::RemoveItem(v);
    }
};

TEST(TheGeneric, DerivedListsOverrideAddAndRemove) {
    CountingList l;
    // Calling through the base type proves the dispatch is virtual. The counters count calls, not
    // changes: the second AddItem(1) counts although the list keeps one entry, so one removal
    // empties it.
    TheGeneric<int>& base = l;
    base.AddItem(1);
    base.AddItem(1);
    base.RemoveItem(1);
    EXPECT_EQ(l.adds, 2);
    EXPECT_EQ(l.removes, 1);
    EXPECT_EQ(l.iTotalItem(), 0);
    EXPECT_EQ(l.Get(0), 0);  // the zero value for a value type
}

TEST(TheGeneric, GetRandomDrawsEveryPositionAndMovesTheCursorThere) {
    eng::EngineConfig cfg;
    cfg.seeded = true;
    cfg.seed = 11;
    eng::Engine engine(cfg);
    List l = make(kABC);
    std::map<std::string, int> seen;
    for (int i = 0; i < 300; ++i) {
        std::string v = l.GetRandom();
        ASSERT_GE(l.iIndex, 0);
        ASSERT_LT(l.iIndex, 3);
        EXPECT_EQ(v, kABC[static_cast<size_t>(l.iIndex)]);
        ++seen[v];
    }
    EXPECT_EQ(seen.size(), 3u);
    // A draw from an empty list resets the cursor from 2 to 0, unlike Get, which leaves it.
    List empty = make({}, 2);
    EXPECT_EQ(empty.GetRandom(), "");
    EXPECT_EQ(empty.iIndex, 0);
}

}  // namespace
