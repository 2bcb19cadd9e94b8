/*
 * Carries activation, hierarchy and transform changes through a tree of objects and runs the
 * lifecycle hooks of their components. Whether an object is active in the hierarchy depends on its
 * own flag and on its parent's state, and a change flows from parent to children through
 * refreshActive, which calls Awake, OnEnable and OnDisable as it goes. An object outside the world
 * only records its state; its hooks wait until it is in the world and active. Hooks can change the
 * very state being walked, so each flag is set before its hook is called and conditions are tested
 * again afterwards. World transforms are computed on demand by walking the parents, so moving an
 * object leaves nothing stale below it.
 */
#include "engine/object.h"

#include "engine/engine.h"
#include "engine/registry.h"

namespace eng {

// ---- Component ----

Component::~Component() = default;

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!owner_ || !owner_->activeInHierarchy_ || destroying_) return;
    if (on) {
        // Still possible here: an object counts as active before its components are woken one by
        // one, so the Awake of one component can enable another whose turn has not come.
        if (!awoken_) {
            awoken_ = true;
            Awake();
        }
        // Awake may have disabled this component, deactivated its owner or already caused
        // OnEnable, so all three are tested again.
        if (enabled_ && !enabledHookDone_ && owner_->activeInHierarchy_) {
            enabledHookDone_ = true;
            OnEnable();
        }
    } else if (enabledHookDone_) {
        // Cleared before the hook, so a nested disabling inside OnDisable cannot run it twice.
        // Releases follow OnDisable, so that hook can still use what they let go.
        enabledHookDone_ = false;
        OnDisable();
        RunDisableReleases();
        StopAllSequences();
    }
}

void Component::ReleaseOnDisable(std::function<void()> release) {
    if (release) extras().disableReleases.push_back(std::move(release));
}

void Component::RunDisableReleases() {
    // A release may ask for another one (a handler that subscribes again): that waits for the next
    // disabling.
    if (!extras_ || extras_->disableReleases.empty()) return;
    // Taken out of the member first: a release that calls ReleaseOnDisable appends to the member
    // list, and would otherwise grow the vector this loop is walking.
    std::vector<std::function<void()>> due = std::move(extras_->disableReleases);
    extras_->disableReleases.clear();
    for (auto& release : due) release();
}

const std::string& Component::className() const {
    return classNameOf(*this);
}

// Returns 0, and drops the sequence, when the component is disabled, being destroyed or on an
// inactive object.
SequenceId Component::StartSequence(Sequence seq) {
    // A sequence needs a running component; an inactive one cannot start it.
    if (!isActiveAndEnabled()) return 0;
    std::unique_ptr<SequenceSet>& sequences = extras().sequences;
    if (!sequences) sequences = std::make_unique<SequenceSet>();
    // Registered only on the step from no sequences to one, so further sequences started while
    // some still run do not enter the component again.
    if (sequences->size() == 0 && owner_) owner_->engine().registerSequencer(this, true);
    return sequences->start(std::move(seq));
}

void Component::StopSequence(SequenceId id) {
    if (SequenceSet* s = sequenceSet()) s->stop(id);
}

void Component::StopAllSequences() {
    if (SequenceSet* s = sequenceSet()) s->stopAll();
}

size_t Component::runningSequences() const {
    const SequenceSet* s = sequenceSet();
    return s ? s->size() : 0;
}

void Component::Invoke(const std::string& name, float delay) {
    Invoke(name, delay, nullptr);
}

void Component::Invoke(const std::string& name, float delay, std::function<void()> fn) {
    InvokeRepeating(name, delay, -1, std::move(fn));
}

void Component::InvokeRepeating(const std::string& name, float delay, float rate) {
    InvokeRepeating(name, delay, rate, nullptr);
}

// Without a function, the operation is looked up by the component's actual class and called with
// an empty argument; an unknown name is logged and nothing is scheduled. The life token goes along
// with the entry because the function holds a plain pointer to this component.
void Component::InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn) {
    if (!owner_) return;
    if (!fn) {
        const ClassInfo* info = Registry::get().byType(typeid(*this));
        auto it = info ? info->ops.find(name) : decltype(info->ops.end()){};
        if (!info || it == info->ops.end()) {
            owner_->engine().logError("Invoke: " + className() + " has no operation named " + name);
            return;
        }
        auto call = it->second.call;
        fn = [this, call] { call(*this, OpArg{}); };
    }
    Engine& e = owner_->engine();
    // A negative delay counts as none: at game time 10, a delay of 1.5 is due at 11.5 and a delay
    // of -2 at 10.
    e.schedule({this, lifeToken(), name, e.time.time + std::max(0.0f, delay), rate, std::move(fn)});
}

void Component::CancelInvoke(const std::string& name) {
    if (owner_) owner_->engine().cancelScheduled(this, &name);
}

void Component::CancelInvoke() {
    if (owner_) owner_->engine().cancelScheduled(this, nullptr);
}

bool Component::IsInvoking(const std::string& name) const {
    return owner_ && owner_->engine().isScheduled(this, name);
}

// ---- GameObject ----

GameObject::GameObject(std::string n) : name(std::move(n)) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    // A staged object keeps just the flag, which refreshActive reads later.
    if (!inWorld_) return;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true, true);
    engine_->markHierarchyDirty();
}

namespace {

// A copy of a short list, taken before hooks that may change the list run: kept on the stack when
// it is short, as nearly every object's components and children are, so activating a scene of
// thousands of objects makes no heap copy for each of them.
template <class T, size_t N>
class ListCopy {
  public:
    // With N = 8, eight items stay in the inline array and a ninth moves the whole copy to the
    // heap. The inline slots beyond size_ are left unset and are not reached through begin() and
    // end().
    template <class List, class Get>
    ListCopy(const List& list, Get get) : size_(list.size()) {
        data_ = inline_;
        if (size_ > N) {
            heap_.reserve(size_);
            for (const auto& item : list) heap_.push_back(get(item));
            data_ = heap_.data();
        } else {
            size_t i = 0;
            for (const auto& item : list) inline_[i++] = get(item);
        }
    }
    // Not copyable, since data_ may point into the object's own inline array and a copy would
    // point into the original's.
    ListCopy(const ListCopy&) = delete;
    ListCopy& operator=(const ListCopy&) = delete;
    T* begin() { return data_; }
    T* end() { return data_ + size_; }

  private:
    T inline_[N];
    std::vector<T> heap_;
    T* data_;
    size_t size_;
};

}  // namespace

// Works out the effective state from the parent's and passes it down. With runHooks false the
// flags change in the whole subtree but no hook is called.
void GameObject::refreshActive(bool parentActive, bool runHooks) {
    const bool now = parentActive && activeSelf_ && !pendingDestroy_;
    // The children depend on this state alone, so when it is unchanged the subtree needs no visit:
    // setting an object active under an inactive parent ends here.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (runHooks) {
        // Hooks may change the hierarchy: walk copies and test again before every call.
        ListCopy<Component*, 8> comps(components_,
                                      [](const std::unique_ptr<Component>& c) { return c.get(); });
        for (Component* c : comps) {
            if (c->destroying_) continue;
            if (now) {
                // Awake runs for disabled components too; only OnEnable waits for enabled_. A hook
                // that deactivates this object stops the remaining ones from waking.
                if (activeInHierarchy_ && !c->awoken_) {
                    c->awoken_ = true;
                    c->Awake();
                }
                if (activeInHierarchy_ && c->enabled_ && !c->enabledHookDone_) {
                    c->enabledHookDone_ = true;
                    c->OnEnable();
                }
            } else if (c->enabledHookDone_) {
                c->enabledHookDone_ = false;
                c->OnDisable();
                c->RunDisableReleases();
                c->StopAllSequences();
            }
        }
    }
    ListCopy<GameObject*, 8> kids(children_, [](GameObject* k) { return k; });
    for (GameObject* k : kids)
        if (k->parent_ == this) k->refreshActive(activeInHierarchy_, runHooks);
}

// Each step applies the parent's scale, then its rotation, then its offset. With a local position
// of (1, 2) under an unrotated parent at (10, 0) scaled (2, 3), the result is (12, 6).
void GameObject::worldPose(Vec2& position, float& rotation, Vec2& scale) const {
    position = tr_.localPosition;
    rotation = tr_.localRotation;
    scale = tr_.localScale;
    for (const GameObject* p = parent_; p; p = p->parent_) {
        position =
            Vec2::scale(position, p->tr_.localScale).rotated(p->tr_.localRotation) + p->tr_.localPosition;
        rotation += p->tr_.localRotation;
        scale = Vec2::scale(scale, p->tr_.localScale);
    }
}

Vec2 GameObject::lossyScale() const {
    Vec2 s = tr_.localScale;
    for (const GameObject* p = parent_; p; p = p->parent_) s = Vec2::scale(s, p->tr_.localScale);
    return s;
}

float GameObject::rotation() const {
    float r = tr_.localRotation;
    for (const GameObject* p = parent_; p; p = p->parent_) r += p->tr_.localRotation;
    return r;
}

void GameObject::setRotation(float worldDegrees) {
    tr_.localRotation = worldDegrees - (parent_ ? parent_->rotation() : 0.0f);
}

Vec2 GameObject::TransformPoint(Vec2 p) const {
    const GameObject* o = this;
    while (o) {
        p = Vec2::scale(p, o->tr_.localScale).rotated(o->tr_.localRotation) + o->tr_.localPosition;
        o = o->parent_;
    }
    return p;
}

// Undoes TransformPoint from the outermost ancestor inwards, hence the recursion before the local
// step: offset, rotation and scale come off in the reverse of the order they were applied. Under
// an unrotated parent at (10, 0) scaled (2, 3), (12, 6) gives (1, 2). An axis scaled to zero
// yields 0 instead of a division by zero.
Vec2 GameObject::InverseTransformPoint(Vec2 world) const {
    if (parent_) world = parent_->InverseTransformPoint(world);
    Vec2 p = (world - tr_.localPosition).rotated(-tr_.localRotation);
    return {tr_.localScale.x != 0 ? p.x / tr_.localScale.x : 0,
            tr_.localScale.y != 0 ? p.y / tr_.localScale.y : 0};
}

Vec2 GameObject::position() const {
    return parent_ ? parent_->TransformPoint(tr_.localPosition) : tr_.localPosition;
}

void GameObject::setPosition(Vec2 world) {
    tr_.localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

void GameObject::detachFromParent() {
    auto& list = parent_ ? parent_->children_ : engine_->roots_;
    if (parent_ || inWorld_) {
        // From both ends at once: a scene's roots leave from the front when the next scene comes
        // and from the back when the engine ends, and either is found at once.
        for (size_t lo = 0, hi = list.size(); lo < hi;) {
            // For three entries the order of tests is 2, 0, 1. Erasing, rather than swapping with
            // the last, keeps the order of the siblings.
            if (list[--hi] == this) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(hi));
                break;
            }
            if (lo < hi && list[lo] == this) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(lo));
                break;
            }
            ++lo;
        }
    }
    parent_ = nullptr;
}

void GameObject::SetParent(GameObject* p, bool worldPositionStays) {
    // Parenting to itself or to a descendant would close a loop, and the walks up the parents
    // would never end.
    if (p == parent_ || p == this || (p && p->isDescendantOf(this))) return;
    // The world pose has to be read while the old parent is still linked. The local scale is not
    // adjusted, so the size in the world may change with the new parent.
    const Vec2 wp = position();
    const float wr = rotation();
    if (parent_ || inWorld_) detachFromParent();
    parent_ = p;
    if (p) {
        p->children_.push_back(this);
        if (p->persistent_) persistent_ = true;
    } else if (inWorld_) {
        engine_->roots_.push_back(this);
    }
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
    }
    if (inWorld_) {
        // Comes after the relinking and the pose, so hooks already see the new parent and
        // position.
        refreshActive(p ? p->activeInHierarchy_ : true, true);
        engine_->markHierarchyDirty();
    }
}

// Empty parts and "." are skipped, ".." goes up, and an empty path gives this object itself.
// Inactive children are found, those pending destruction are not. The first child with a matching
// name is followed without going back: if two are called "a", "a/b" looks only in the first.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            cur = cur->parent_;
            if (!cur) return nullptr;
            continue;
        }
        const GameObject* next = nullptr;
        for (auto* c : cur->children_)
            if (c->name == part && !c->pendingDestroy_) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<GameObject*>(cur);
}

int GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : engine_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == this) return static_cast<int>(i);
    return 0;
}

// The index counts places after the object has been taken out: in A B C, moving A to 2 leaves B C,
// then inserts at the end for B C A. Values out of range are clamped.
void GameObject::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : engine_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    if (engine_) engine_->markHierarchyDirty();
}

void GameObject::SetAsLastSibling() {
    const auto& list = parent_ ? parent_->children_ : engine_->roots_;
    // The full size is one too many once the object is removed; the clamp in SetSiblingIndex
    // brings it to the end.
    SetSiblingIndex(static_cast<int>(list.size()));
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

std::string GameObject::path() const {
    std::string p = "/" + name;
    for (const GameObject* o = parent_; o; o = o->parent_) p = "/" + o->name + p;
    return p;
}

// An object is not its own descendant, so SetParent tests for that case separately.
bool GameObject::isDescendantOf(const GameObject* other) const {
    for (const GameObject* o = parent_; o; o = o->parent_)
        if (o == other) return true;
    return false;
}

// Takes ownership and links the owner before any hook runs, so Awake can already reach its object
// and the other components. On an object that is inactive or not in the world, the hooks are left
// to refreshActive.
Component* GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    if (inWorld_) {
        engine_->markHierarchyDirty();
        if (activeInHierarchy_) {
            raw->awoken_ = true;
            raw->Awake();
            // Awake can switch the component off and on again, in which case setEnabled has
            // already run OnEnable.
            if (raw->enabled_ && activeInHierarchy_ && !raw->enabledHookDone_) {
                raw->enabledHookDone_ = true;
                raw->OnEnable();
            }
        }
    }
    return raw;
}

// Starts from the root, whichever object it is called on, and marks the whole tree. Children added
// later are marked by SetParent.
void GameObject::DontDestroyOnLoad() {
    GameObject* r = root();
    std::vector<GameObject*> stack{r};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->persistent_ = true;
        for (auto* c : o->children_) stack.push_back(c);
    }
}

bool GameObject::survivesLoads() const {
    return persistent_;
}

// Ownership stays flat: the topmost object owns all its staged descendants, while the hierarchy
// links are plain pointers. A child that was itself a staged root hands over what it owned, so one
// arriving with two descendants adds three entries to the root's list.
GameObject* GameObject::stageChild(std::unique_ptr<GameObject> child) {
    GameObject* raw = child.get();
    raw->engine_ = engine_;
    raw->parent_ = this;
    children_.push_back(raw);
    GameObject* r = root();
    for (auto& s : raw->staged_) r->staged_.push_back(std::move(s));
    raw->staged_.clear();
    r->staged_.push_back(std::move(child));
    return raw;
}

}  // namespace eng
