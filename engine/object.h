#pragma once
// Scene objects, their transforms and their components, and the weak handle Ref<T>.
//
// Objects are owned by the Engine; the hierarchy links are plain pointers. A Ref<T> shares a small
// life token with its target, so a destroyed object or component reads as none everywhere.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/math.h"
#include "engine/sequence.h"

namespace eng {

class Engine;
class GameObject;
class Component;
struct PointerEvent;
struct ScheduledOp;

using LifeToken = std::shared_ptr<bool>;

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), life_(p ? p->lifeToken() : LifeToken{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr_(o.get()), life_(o.get() ? o.get()->lifeToken() : LifeToken{}) {}

    T* get() const { return (ptr_ && life_ && *life_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }
    // The raw target even if destroyed: only for identity checks by the loader.
    T* raw() const { return ptr_; }

  private:
    T* ptr_ = nullptr;
    LifeToken life_;
};

// The small pieces kept for each object (its list of components, the engine's entry for it) come
// from pools too, in slots of 16 bytes' steps: a scene load frees and makes them by the thousand,
// and the general heap, merging and splitting its free pieces, spent more on them than on the rest
// of a large scene's objects.
void* takePooled(std::size_t size);
void givePooled(void* p, std::size_t size) noexcept;

template <class T>
struct PoolAllocator {
    static_assert(alignof(T) <= 16, "pooled pieces are 16-byte aligned");
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) {}  // NOLINT(google-explicit-constructor)
    // T may be a pointer (a hash table's buckets): its size is meant.
    static constexpr std::size_t kSize = sizeof(T);  // NOLINT(bugprone-sizeof-expression)
    T* allocate(std::size_t n) { return static_cast<T*>(takePooled(n * kSize)); }
    void deallocate(T* p, std::size_t n) noexcept { givePooled(p, n * kSize); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const {
        return true;
    }
};

// Everything the engine hands out by Ref: objects and components.
class Object {
  public:
    Object() = default;
    Object(const Object&) {}  // a copy is a new object, with a life of its own
    // An object keeps its own life token whatever it is assigned from, so there is nothing to copy.
    Object& operator=(const Object&) { return *this; }  // NOLINT(bugprone-unhandled-self-assignment)
    virtual ~Object() {
        if (life_) *life_ = false;
    }
    // Objects and components come from pools of their size, so the ones made together (a scene
    // loaded object by object) lie together in memory, and a frame's walk over thousands of them
    // reads memory in order instead of all over the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    // Made the first time it is asked for: most objects of a scene are never held by a Ref, and a
    // scene of thousands would otherwise make and free a token on the heap for each of them.
    const LifeToken& lifeToken() const {
        if (!life_) life_ = std::make_shared<bool>(alive_);
        return life_;
    }
    // The same as the token, kept beside the object: the frame asks every component each frame.
    bool alive() const { return alive_; }

  protected:
    void markDead() {
        if (life_) *life_ = false;
        alive_ = false;
    }

  private:
    mutable LifeToken life_;
    bool alive_ = true;
};

// The class an object or component was made as. Taken through a reference, so nothing is worked
// out inside typeid (typeid(*ptr) on a smart pointer would call its operator* there).
inline std::type_index classOf(const Object& o) {
    return typeid(o);
}

struct Transform2D {
    Vec2 localPosition;
    float localRotation = 0;  // degrees about the view axis
    Vec2 localScale{1, 1};
};

class Component : public Object {
    // The flags the frame reads of every component first: they sit right after the life token,
    // so the owner, the flags and the first fields of the class share the component's first line.
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledHookDone_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroying_ = false;
    bool frameHooks_ = true;  // false only for a class known to have neither Start nor Update

  public:
    Component() = default;
    Component(const Component& o) : Object(o), enabled_(o.enabled_), frameHooks_(o.frameHooks_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject* gameObject() const { return owner_; }
    GameObject& object() const { return *owner_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const;  // (inline, below GameObject)
    // The registered class name ("Camera", "TheDataManager").
    const std::string& className() const;

    template <class T>
    T* GetComponent() const;

    // Timed sequences: run until they finish, or until this component is disabled or destroyed.
    SequenceId StartSequence(Sequence seq);
    void StopSequence(SequenceId id);
    void StopAllSequences();
    size_t runningSequences() const;

    // Operations scheduled after a delay of game time, once or repeating, cancellable by name.
    // Without a function, the operation registered under that name for this class is called.
    void Invoke(const std::string& name, float delay);
    void Invoke(const std::string& name, float delay, std::function<void()> fn);
    void InvokeRepeating(const std::string& name, float delay, float rate);
    void InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

    // Runs `release` once, right after this component's next OnDisable (also the one before its
    // removal): what a component takes on while enabled can let go by itself.
    void ReleaseOnDisable(std::function<void()> release);

    // Lifecycle hooks, in the order a component meets them.
    virtual void Awake() {}     // created: once, when the object is first active in the hierarchy
    virtual void OnEnable() {}  // after Awake and on every later enabling
    virtual void Start() {}     // once, before the first Update
    virtual void Update() {}    // every frame while enabled and active
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerDrag(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnAppPause(bool /*paused*/) {}
    virtual void OnDisable() {}  // on disabling, deactivation of an ancestor, and before removal
    virtual void OnDestroy() {}  // removed: last

  private:
    friend class Engine;
    friend class GameObject;
    friend class Registry;
    GameObject* owner_ = nullptr;
    // Places in the engine's rosters (-1: in none): the one of its kind (camera, collider, canvas,
    // renderer, audio source) and the one of components with running sequences.
    int32_t rosterSlot_ = -1;
    int32_t sequencerSlot_ = -1;
    // What only some components use, made the first time one does.
    struct Extras {
        std::unique_ptr<SequenceSet> sequences;
        std::vector<ScheduledOp*> invokes;  // this component's operations in the engine's schedule
        std::vector<std::function<void()>> disableReleases;
    };
    std::unique_ptr<Extras> extras_;
    Extras& extras() {
        if (!extras_) extras_ = std::make_unique<Extras>();
        return *extras_;
    }
    SequenceSet* sequenceSet() const { return extras_ ? extras_->sequences.get() : nullptr; }
    void RunDisableReleases();
};

// Whether a component class has a Start or an Update of its own (or one it does not show): the
// frame walks only the components that do.
template <class T>
constexpr bool hasFrameHooks() {
    if constexpr (
        requires { &T::Update; } && requires { &T::Start; })
        return !std::is_same_v<decltype(&T::Update), void (Component::*)()> ||
               !std::is_same_v<decltype(&T::Start), void (Component::*)()>;
    else
        return true;
}

class GameObject : public Object {
    // What every frame reads of each object (activation, transform, parent, id) comes first, in
    // the object's first cache line.
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool inWorld_ = false;
    Transform2D tr_;
    GameObject* parent_ = nullptr;
    uint64_t id_ = 0;

  public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;

    // Activation.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    // Transform.
    Transform2D& local() { return tr_; }
    const Transform2D& local() const { return tr_; }
    Vec2 position() const;  // world
    void setPosition(Vec2 world);
    Vec2 localPosition() const { return tr_.localPosition; }
    void setLocalPosition(Vec2 p) { tr_.localPosition = p; }
    float rotation() const;  // world degrees
    void setRotation(float worldDegrees);
    float localRotation() const { return tr_.localRotation; }
    void setLocalRotation(float d) { tr_.localRotation = d; }
    Vec2 localScale() const { return tr_.localScale; }
    void setLocalScale(Vec2 s) { tr_.localScale = s; }
    Vec2 lossyScale() const;
    // World position, rotation and scale in one walk up the parents: the same values as
    // position(), rotation() and lossyScale().
    void worldPose(Vec2& position, float& rotation, Vec2& scale) const;
    Vec2 TransformPoint(Vec2 local) const;
    Vec2 InverseTransformPoint(Vec2 world) const;

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    const std::vector<GameObject*>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    GameObject* Find(std::string_view path) const;  // "a/b/c" below this object
    int siblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    GameObject* root();
    std::string path() const;  // "/Root/Child"
    bool isDescendantOf(const GameObject* other) const;

    // Components, in their declared order.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        static_cast<Component*>(raw)->frameHooks_ = hasFrameHooks<T>();
        attach(std::move(c));
        return raw;
    }
    Component* attach(std::unique_ptr<Component> c);
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    using ComponentList = std::vector<std::unique_ptr<Component>, PoolAllocator<std::unique_ptr<Component>>>;
    const ComponentList& components() const { return components_; }

    // Survive scene loads (marks the root of this object's tree).
    void DontDestroyOnLoad();
    bool survivesLoads() const;
    bool pendingDestroy() const { return pendingDestroy_; }
    Engine& engine() const { return *engine_; }
    bool inWorld() const { return inWorld_; }
    // Builds a staged tree (not yet in the world): the new child is owned by the staged root.
    GameObject* stageChild(std::unique_ptr<GameObject> child);
    // Room for this many components in all, before a loader attaches the ones it has read.
    void reserveComponents(size_t n) { components_.reserve(n); }
    void stageIn(Engine* e) { engine_ = e; }
    uint64_t id() const { return id_; }

  private:
    friend class Engine;
    friend class Component;
    void refreshActive(bool parentActive, bool runHooks);
    void detachFromParent();

    Engine* engine_ = nullptr;
    std::vector<GameObject*> children_;
    ComponentList components_;
    std::vector<std::unique_ptr<GameObject>> staged_;  // descendants of a staged root
    bool persistent_ = false;
    // Down here, beside the other flag, the object fits three cache lines instead of spilling into
    // a fourth: a frame's walk over many objects reads fewer lines and strides less.
    bool pendingDestroy_ = false;
    int sceneHandle_ = 0;
    // Place in the walk of active objects, valid while hierarchyEpoch_ is the engine's.
    int hierarchyIndex_ = 0;
    uint32_t hierarchyEpoch_ = 0;
};

inline bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy_ && !destroying_;
}

template <class T>
T* Component::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* c : children_)
        if (auto* t = c->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace eng
