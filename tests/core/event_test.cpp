/*
 * Checks how events pass from a post to their subscribers: in which order, how often, and what
 * happens when a handler subscribes, posts again or belongs to an object that is gone. Most
 * handlers write their name to gCalls, so comparing it with a list of names tests order and number
 * together. The events are static and outlive each test, so handlers of local objects must be
 * cleared before those objects go. The tests with an engine count calls in components instead, and
 * the last test pairs every event in its table with its own post.
 */
#include "game/core/TheEventManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"

namespace {

std::vector<std::string> gCalls;

// Subscribed by address, so a listener must stay in place for as long as an event holds it.
struct Listener {
    std::string name;
    void Handle() { gCalls.push_back(name); }
    // Looks only at whether the pointer is null, which is why a made-up address can serve as an
    // item.
    void HandleItem(CollectedItem* item) { gCalls.push_back(name + (item ? ":item" : ":none")); }
    // Only ever passed to an unsubscription, as an operation that differs from Handle on the same
    // object.
    void Other() { gCalls.push_back(name + ".other"); }
};

class EventHub : public testing::Test {
  protected:
    void SetUp() override { gCalls.clear(); }
    // Clears the five events used by the tests of this fixture. A test that subscribes to another
    // one must add it here, or later posts would call into a listener that no longer exists.
    void TearDown() override {
        TheEventManager::OnVictory.clear();
        TheEventManager::OnShowPopup.clear();
        TheEventManager::OnSelectedItem.clear();
        TheEventManager::OnUsedItem.clear();
        TheEventManager::OnChangedPlayerCollectionItemList.clear();
    }
};

TEST_F(EventHub, PostingWithoutSubscribersDoesNothing) {
    TheEventManager::PostMyGameEvent_OnVictory();
    TheEventManager::PostEvent_OnSelectedItem(nullptr);
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(EventHub, HandlersRunInSubscriptionOrderOncePerSubscription) {
    Listener a{"a"}, b{"b"};
    TheEventManager::OnShowPopup += {&b, &Listener::Handle};
    TheEventManager::OnShowPopup += {&a, &Listener::Handle};
    TheEventManager::OnShowPopup += {&b, &Listener::Handle};
    TheEventManager::PostMyGameEvent_OnShowPopup();
    // The listener subscribed twice is called twice, at both of its places, and not twice in a
    // row.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"b", "a", "b"}));

    // Unsubscribing removes the last-subscribed equal handler only.
    gCalls.clear();
    TheEventManager::OnShowPopup -= {&b, &Listener::Handle};
    TheEventManager::PostMyGameEvent_OnShowPopup();
    // Taking the first equal handler out of b, a, b would have left a, b.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"b", "a"}));
}

TEST_F(EventHub, HandlersAreEqualOnlyForTheSameObjectAndOperation) {
    Listener a{"a"}, b{"b"};
    TheEventManager::OnShowPopup += {&a, &Listener::Handle};
    TheEventManager::OnShowPopup -= {&b, &Listener::Handle};  // another object
    TheEventManager::OnShowPopup -= {&a, &Listener::Other};   // another operation
    // Neither attempt matched, so the subscription is still there: object and operation must both
    // be equal.
    EXPECT_EQ(TheEventManager::OnShowPopup.count(), 1u);
    TheEventManager::OnShowPopup -= {&a, &Listener::Handle};
    TheEventManager::OnShowPopup -= {&a, &Listener::Handle};  // no longer there: ignored
    EXPECT_EQ(TheEventManager::OnShowPopup.count(), 0u);
}

TEST_F(EventHub, TheItemIsHandedOnUnchangedIncludingNone) {
    Listener a{"a"}, b{"b"};
    TheEventManager::OnSelectedItem += {&a, &Listener::HandleItem};
    TheEventManager::OnSelectedItem += {&b, &Listener::HandleItem};
    TheEventManager::PostEvent_OnSelectedItem(nullptr);
    CollectedItem* some = reinterpret_cast<CollectedItem*>(&a);  // never dereferenced
    TheEventManager::PostEvent_OnSelectedItem(some);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a:none", "b:none", "a:item", "b:item"}));
}

// Changes a handler makes to the list it is called from count from the next post on.
struct SelfChanger {
    Listener late{"late"};
    int calls = 0;
    void Handle() {
        ++calls;
        gCalls.push_back("self");
        // Both changes hit the list that is being run through, once by shortening it and once by
        // adding at its end.
        TheEventManager::OnVictory -= {this, &SelfChanger::Handle};
        TheEventManager::OnVictory += {&late, &Listener::Handle};
    }
};

TEST_F(EventHub, APostCallsExactlyTheHandlersSubscribedWhenItBegan) {
    SelfChanger s;
    Listener after{"after"};
    TheEventManager::OnVictory += {&s, &SelfChanger::Handle};
    TheEventManager::OnVictory += {&after, &Listener::Handle};
    TheEventManager::PostMyGameEvent_OnVictory();
    // "after" is not skipped although the entry before it was removed, and "late" has to wait. The
    // list is now after, late, which is the order of the second post.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"self", "after"}));
    gCalls.clear();
    TheEventManager::PostMyGameEvent_OnVictory();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"after", "late"}));
    EXPECT_EQ(s.calls, 1);
}

// Posts a second event from inside its handler for the first.
struct Nester {
    std::string name;
    void HandleItem(CollectedItem*) {
        gCalls.push_back(name);
        TheEventManager::PostEvent_OnChangedPlayerCollectionItemList();
    }
};

TEST_F(EventHub, NestedPostsRunToTheEndInsideTheHandler) {
    Nester first{"used-1"};
    Listener second{"used-2"}, bar{"bar"};
    TheEventManager::OnUsedItem += {&first, &Nester::HandleItem};
    TheEventManager::OnUsedItem += {&second, &Listener::HandleItem};
    TheEventManager::OnChangedPlayerCollectionItemList += {&bar, &Listener::Handle};
    TheEventManager::PostEvent_OnUsedItem(nullptr);
    // "bar" comes before "used-2:none" because the inner post finishes before the outer one moves
    // on. Posts kept in a queue would have put "bar" last.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"used-1", "bar", "used-2:none"}));
}

class Subscriber : public eng::Component {
  public:
    int calls = 0;
    void Handle() { ++calls; }
};

TEST_F(EventHub, ADestroyedSubscriberIsSkippedNotCalled) {
    eng::Engine engine;
    auto* keep = engine.CreateObject("keep")->AddComponent<Subscriber>();
    auto* gone = engine.CreateObject("gone")->AddComponent<Subscriber>();
    // The one to be destroyed subscribes first, so the post has to get past it to reach the other.
    // It is never unsubscribed by hand.
    TheEventManager::OnVictory += {gone, &Subscriber::Handle};
    TheEventManager::OnVictory += {keep, &Subscriber::Handle};
    eng::Destroy(gone->gameObject());
    engine.tick();  // removed at the end of the frame
    TheEventManager::PostMyGameEvent_OnVictory();
    // Only the survivor's count is read, as the other component went with its object.
    EXPECT_EQ(keep->calls, 1);
}

// Subscribes while enabled; its member lets go by itself when the component is disabled.
class Held : public eng::Component {
  public:
    // Two counters for two events show that the one member lets go of all its subscriptions, not
    // just the first.
    int victories = 0, items = 0;
    void Handle() { ++victories; }
    void HandleItem(CollectedItem*) { ++items; }
    EventSubscriptions events_{this};

  protected:
    // Runs at each enabling and subscribes anew. There is no matching OnDisable, so the end of the
    // subscriptions rests on events_ alone.
    void OnEnable() override {
        events_.Add(TheEventManager::OnVictory, this, &Held::Handle);
        events_.Add(TheEventManager::OnSelectedItem, this, &Held::HandleItem);
    }
};

TEST_F(EventHub, SubscriptionsHeldByAMemberEndWithEveryDisablingAndTheRemoval) {
    eng::Engine engine;
    eng::GameObject* obj = engine.CreateObject("held");
    auto* held = obj->AddComponent<Held>();
    auto post = [] {
        TheEventManager::PostMyGameEvent_OnVictory();
        TheEventManager::PostEvent_OnSelectedItem(nullptr);
    };
    post();
    EXPECT_EQ(held->victories, 1);
    EXPECT_EQ(held->items, 1);

    // Off by the object and by the component; on again subscribes once, not twice.
    obj->SetActive(false);
    post();
    EXPECT_EQ(TheEventManager::OnVictory.count(), 0u);
    obj->SetActive(true);
    post();
    held->setEnabled(false);
    post();
    held->setEnabled(true);
    post();
    // Of the five posts, the first, third and fifth find the component enabled. The other two must
    // not count, and a subscription left over from before would push the total above 3.
    EXPECT_EQ(held->victories, 3);
    EXPECT_EQ(held->items, 3);
    EXPECT_EQ(TheEventManager::OnVictory.count(), 1u);

    eng::Destroy(obj);
    engine.tick();
    EXPECT_EQ(TheEventManager::OnVictory.count(), 0u);
    EXPECT_EQ(TheEventManager::OnSelectedItem.count(), 0u);
}

// Every event has its own list and its own post operation.
TEST(EventTable, EachOfTheTwentyTwoPostsReachesItsOwnEventOnly) {
    using E = TheEventManager;
    struct Plain {
        GameEvent<E::MyGameEvent>* event;
        void (*post)();
    };
    // Each row pairs an event with the post that should reach it. A row's position is also the
    // name of its listener.
    const Plain plain[] = {
        {&E::OnSavingDataBegin, E::PostMyGameEvent_OnSavingDataBegin},
        {&E::OnSavingDataDone, E::PostMyGameEvent_OnSavingDataDone},
        {&E::OnVictory, E::PostMyGameEvent_OnVictory},
        {&E::OnGameover, E::PostMyGameEvent_OnGameover},
        {&E::OnLevelStart, E::PostMyGameEvent_OnLevelStart},
        {&E::OnLevelComplete, E::PostMyGameEvent_OnLevelComplete},
        {&E::OnShowPopup, E::PostMyGameEvent_OnShowPopup},
        {&E::OnHidePopup, E::PostMyGameEvent_OnHidePopup},
        {&E::OnStartScene, E::PostMyGameEvent_OnStartScene},
        {&E::OnUpdateUI, E::PostMyGameEvent_OnUpdateUI},
        {&E::OnResetGame, E::PostMyGameEvent_OnResetGame},
        {&E::OnHintIsReady, E::PostEvent_OnHintIsReady},
        {&E::OnAddNewItemToCollectingItemList, E::PostMyGameEvent_OnAddNewItemToCollectingItemList},
        {&E::OnRemoveItemToCollectingItemList, E::PostMyGameEvent_OnRemoveItemToCollectingItemList},
        {&E::OnChangedPlayerCollectionItemList, E::PostEvent_OnChangedPlayerCollectionItemList},
        {&E::OnUiCameraOff, E::PostMyGameEvent_OnUiCameraOff},
        {&E::OnLoginSuccess, E::PostEvent_OnLoginSuccess},
        {&E::OnLoginFail, E::PostEvent_OnLoginFail},
        {&E::OnLogOut, E::PostEvent_OnLogOut},
    };
    struct Item {
        GameEvent<E::GameCollectedItem>* event;
        void (*post)(CollectedItem*);
    };
    const Item items[] = {
        {&E::OnUsedItem, E::PostEvent_OnUsedItem},
        {&E::OnCollectItem, E::PostEvent_OnCollectItem},
        {&E::OnSelectedItem, E::PostEvent_OnSelectedItem},
    };
    constexpr size_t n = sizeof(plain) / sizeof(plain[0]) + sizeof(items) / sizeof(items[0]);
    // 19 plain events and 3 with an item. Adding or dropping a row stops the build until the
    // number is changed as well.
    static_assert(n == 22);

    // Made at full size at once, because the events keep the addresses of the elements and a
    // growing vector would move them.
    std::vector<Listener> listeners(n);
    for (size_t i = 0; i < n; ++i) listeners[i].name = std::to_string(i);
    for (size_t i = 0; i < std::size(plain); ++i) *plain[i].event += {&listeners[i], &Listener::Handle};
    for (size_t i = 0; i < std::size(items); ++i)
        *items[i].event += {&listeners[std::size(plain) + i], &Listener::HandleItem};

    gCalls.clear();
    for (const Plain& p : plain) p.post();
    for (const Item& it : items) it.post(nullptr);
    std::vector<std::string> expected;
    for (size_t i = 0; i < std::size(plain); ++i) expected.push_back(std::to_string(i));
    for (size_t i = 0; i < std::size(items); ++i)
        expected.push_back(std::to_string(std::size(plain) + i) + ":none");
    // Each event is posted once, in table order, so the names must run from "0" to "18" and then
    // "19:none" to "21:none". Two posts mixed up would swap their names, and one that reached a
    // second event would add a name.
    EXPECT_EQ(gCalls, expected);

    // This test does not use the fixture, so it has to empty the static events itself before the
    // listeners go out of scope.
    for (const Plain& p : plain) p.event->clear();
    for (const Item& it : items) it.event->clear();
}

}  // namespace
