#pragma once
// The static hub of game events. Posters and subscribers never know each other: a component that has
// something to announce posts the event here, and every handler subscribed to it runs at once, in
// subscription order, on the calling thread.
//
//   EventSubscriptions events_{this};   // a member of Bar
//   void OnEnable() override { events_.Add(TheEventManager::OnResetGame, this, &Bar::HandleOnResetGame); }
//   TheEventManager::PostMyGameEvent_OnResetGame();
//
// Components subscribe when enabled; their EventSubscriptions unsubscribe by themselves when the
// component is disabled, so there is no list to keep in step in OnDisable. Should a component be
// destroyed while still subscribed, its handler is skipped rather than called on a dead object.
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/object.h"

class CollectedItem;

// A handler bound to one object and one of its operations. Two handlers are equal when both the
// object and the operation are the same.
template <class... Args>
class GameEventHandler {
  public:
    template <class C, class M>
    GameEventHandler(C* target, void (M::*op)(Args...))
        : target_(static_cast<const void*>(target)),
          opType_(typeid(op)),
          call_([target, op](Args... a) { (target->*op)(a...); }) {
        static_assert(std::is_base_of_v<M, C>, "operation of another class");
        static_assert(sizeof(op) <= sizeof(opBytes_), "operation pointer too large");
        std::memcpy(opBytes_.data(), &op, sizeof(op));
        if constexpr (std::is_base_of_v<eng::Object, C>) {
            if (target) life_ = target->lifeToken();
        }
    }
    // A free function (no object).
    explicit GameEventHandler(void (*fn)(Args...)) : opType_(typeid(fn)), call_(fn) {
        static_assert(sizeof(fn) <= sizeof(opBytes_), "function pointer too large");
        std::memcpy(opBytes_.data(), &fn, sizeof(fn));
    }

    bool operator==(const GameEventHandler& o) const {
        return target_ == o.target_ && opType_ == o.opType_ && opBytes_ == o.opBytes_;
    }
    // False once the object it is bound to has been destroyed.
    bool live() const { return !life_ || *life_; }
    void operator()(Args... a) const {
        if (live()) call_(a...);
    }

  private:
    const void* target_ = nullptr;
    std::type_index opType_;
    std::array<unsigned char, 2 * sizeof(void*)> opBytes_{};
    std::function<void(Args...)> call_;
    eng::LifeToken life_;
};

// One event: an ordered list of handlers that is replaced as a whole on every change, so a post
// walks a snapshot that later subscriptions cannot disturb.
template <class Handler>
class GameEvent {
  public:
    using List = std::vector<Handler>;

    void operator+=(const Handler& h) {
        update([&](List& l) { l.push_back(h); });
    }
    // Removes the last-subscribed occurrence of an equal handler; an absent one is ignored.
    void operator-=(const Handler& h) {
        update([&](List& l) {
            for (auto it = l.rbegin(); it != l.rend(); ++it) {
                if (*it == h) {
                    l.erase(std::next(it).base());
                    return;
                }
            }
        });
    }
    template <class... A>
    void post(A&&... args) const {
        std::shared_ptr<const List> snapshot = list_.load();
        if (!snapshot || snapshot->empty()) return;
        for (const Handler& h : *snapshot) h(args...);
    }
    size_t count() const {
        auto l = list_.load();
        return l ? l->size() : 0;
    }
    void clear() { list_.store(nullptr); }

  private:
    template <class Fn>
    void update(Fn change) {
        std::shared_ptr<const List> old = list_.load();
        for (;;) {
            auto next = std::make_shared<List>(old ? *old : List{});
            change(*next);
            std::shared_ptr<const List> nextConst = std::move(next);
            if (list_.compare_exchange_weak(old, nextConst)) return;
        }
    }
    std::atomic<std::shared_ptr<const List>> list_;
};

// The subscriptions of one component, each dropped again right after the component's next OnDisable.
class EventSubscriptions {
  public:
    explicit EventSubscriptions(eng::Component* owner) : owner_(owner) {}
    EventSubscriptions(const EventSubscriptions&) = delete;
    EventSubscriptions& operator=(const EventSubscriptions&) = delete;
    ~EventSubscriptions() { Clear(); }

    // Subscribes `target->op` to `event` until the owner is disabled.
    template <class... Args, class C>
    void Add(GameEvent<GameEventHandler<Args...>>& event, C* target,
             std::type_identity_t<void (C::*)(Args...)> op) {
        const GameEventHandler<Args...> handler(target, op);
        event += handler;
        drops_.push_back([&event, handler] { event -= handler; });
        if (armed_ || !owner_) return;
        armed_ = true;
        owner_->ReleaseOnDisable([this] {
            armed_ = false;
            Clear();
        });
    }
    // Unsubscribes everything, in reverse order of subscription.
    void Clear() {
        while (!drops_.empty()) {
            std::function<void()> drop = std::move(drops_.back());
            drops_.pop_back();
            drop();
        }
    }
    size_t count() const { return drops_.size(); }

  private:
    eng::Component* owner_;
    bool armed_ = false;
    std::vector<std::function<void()>> drops_;
};

class TheEventManager {
  public:
    TheEventManager() = delete;

    using MyGameEvent = GameEventHandler<>;
    using GameCollectedItem = GameEventHandler<CollectedItem*>;

    static GameEvent<MyGameEvent> OnSavingDataBegin;
    static GameEvent<MyGameEvent> OnSavingDataDone;
    static GameEvent<MyGameEvent> OnVictory;
    static GameEvent<MyGameEvent> OnGameover;
    static GameEvent<MyGameEvent> OnLevelStart;
    static GameEvent<MyGameEvent> OnLevelComplete;
    static GameEvent<MyGameEvent> OnShowPopup;
    static GameEvent<MyGameEvent> OnHidePopup;
    static GameEvent<MyGameEvent> OnStartScene;
    static GameEvent<MyGameEvent> OnUpdateUI;
    static GameEvent<MyGameEvent> OnResetGame;
    static GameEvent<MyGameEvent> OnHintIsReady;
    static GameEvent<MyGameEvent> OnAddNewItemToCollectingItemList;
    static GameEvent<MyGameEvent> OnRemoveItemToCollectingItemList;
    static GameEvent<MyGameEvent> OnChangedPlayerCollectionItemList;
    static GameEvent<MyGameEvent> OnUiCameraOff;
    static GameEvent<MyGameEvent> OnLoginSuccess;
    static GameEvent<MyGameEvent> OnLoginFail;
    static GameEvent<MyGameEvent> OnLogOut;
    static GameEvent<GameCollectedItem> OnUsedItem;
    static GameEvent<GameCollectedItem> OnCollectItem;
    static GameEvent<GameCollectedItem> OnSelectedItem;

    static void PostMyGameEvent_OnSavingDataBegin() { OnSavingDataBegin.post(); }
    static void PostMyGameEvent_OnSavingDataDone() { OnSavingDataDone.post(); }
    static void PostMyGameEvent_OnVictory() { OnVictory.post(); }
    static void PostMyGameEvent_OnGameover() { OnGameover.post(); }
    static void PostMyGameEvent_OnLevelStart() { OnLevelStart.post(); }
    static void PostMyGameEvent_OnLevelComplete() { OnLevelComplete.post(); }
    static void PostMyGameEvent_OnShowPopup() { OnShowPopup.post(); }
    static void PostMyGameEvent_OnHidePopup() { OnHidePopup.post(); }
    static void PostMyGameEvent_OnStartScene() { OnStartScene.post(); }
    static void PostMyGameEvent_OnUpdateUI() { OnUpdateUI.post(); }
    static void PostMyGameEvent_OnResetGame() { OnResetGame.post(); }
    static void PostEvent_OnHintIsReady() { OnHintIsReady.post(); }
    static void PostMyGameEvent_OnAddNewItemToCollectingItemList() {
        OnAddNewItemToCollectingItemList.post();
    }
    static void PostMyGameEvent_OnRemoveItemToCollectingItemList() {
        OnRemoveItemToCollectingItemList.post();
    }
    static void PostEvent_OnChangedPlayerCollectionItemList() { OnChangedPlayerCollectionItemList.post(); }
    static void PostMyGameEvent_OnUiCameraOff() { OnUiCameraOff.post(); }
    static void PostEvent_OnLoginSuccess() { OnLoginSuccess.post(); }
    static void PostEvent_OnLoginFail() { OnLoginFail.post(); }
    static void PostEvent_OnLogOut() { OnLogOut.post(); }
    static void PostEvent_OnUsedItem(CollectedItem* _item) { OnUsedItem.post(_item); }
    static void PostEvent_OnCollectItem(CollectedItem* _item) { OnCollectItem.post(_item); }
    static void PostEvent_OnSelectedItem(CollectedItem* _item) { OnSelectedItem.post(_item); }
};
