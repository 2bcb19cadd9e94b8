// Building the frame's draw list, picking under the pointer, routing the pointer, and voices.
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/components.h"
#include "engine/engine.h"
#include "engine/ui.h"

namespace eng {

namespace {
// Position in the drawing order: the layer decides first, then the order, then the hierarchy
// index. A smaller key is drawn earlier and so lies further back: {0, 5, 1} comes before {1, 0,
// 0}.
struct SortKey {
    int layer, order, index;
    bool operator<(const SortKey& o) const {
        if (layer != o.layer) return layer < o.layer;
        if (order != o.order) return order < o.order;
        return index < o.index;
    }
};

// Whether something centred at `c`, reaching `ext` pixels from it, can show in `view`.
bool showsIn(const Rect& view, Vec2 c, float ext) {
    // Something that just touches an edge of the view still counts as showing. Callers pass the
    // longer full side as the reach, which is more than half the diagonal, so a turned sprite is
    // not dropped too early.
    return !(c.x + ext < view.x || c.x - ext > view.x + view.w || c.y + ext < view.y ||
             c.y - ext > view.y + view.h);
}

// Walks a canvas's widgets in draw order, with the clip rectangle of enclosing scroll views.
template <class Fn>
void walkCanvas(GameObject* o, bool clipped, Rect clip, Fn&& fn, bool isRoot = true) {
    // An inactive object ends the walk for its whole subtree.
    if (!o->activeInHierarchy()) return;
    // Without isRoot the walk would stop at once, because the object it starts from carries a
    // canvas itself.
    if (!isRoot && o->GetComponent<Canvas>()) return;  // a nested canvas draws on its own
    // The callback runs before this object's own scroll view narrows the clip, so a scroll view
    // limits its children but not its own picture.
    fn(o, clipped, clip);
    if (auto* sv = o->GetComponent<ScrollView>(); sv && sv->isActiveAndEnabled()) {
        if (auto* rt = o->GetComponent<RectTransform>()) {
            const Rect r = rt->screenRect();
            // Nested scroll views leave the part common to them. The rectangle has no meaning
            // while clipped is false, so callbacks must test the flag first.
            clip = clipped ? clip.intersect(r) : r;
            clipped = true;
        }
    }
    for (auto* c : o->children()) walkCanvas(c, clipped, clip, fn, false);
}

// Being disabled is tested before being pressed, so a button disabled while held shows its
// disabled tint. An idle button, or an object without one, gives white.
Color buttonTint(const GameObject* o) {
    if (auto* b = o->GetComponent<Button>()) {
        if (!b->interactable) return b->disabledTint;
        if (b->pressed()) return b->pressedTint;
    }
    return Color::white();
}
}  // namespace

// Among rendering cameras marked as main, the one earliest in the hierarchy wins; null if there is
// none.
Camera* Engine::mainCamera() const {
    Camera* best = nullptr;
    for (Camera* c : cameras_)
        if (c->isMainCamera && c->rendering() &&
            (!best || hierarchyIndex(c->gameObject()) < hierarchyIndex(best->gameObject())))
            best = c;
    return best;
}

// Gives the front-most camera first: greater depth, then later in the hierarchy. The picking code
// relies on this order and takes the first camera that hits; buildDrawList reverses it to paint
// from the back.
std::vector<Camera*> Engine::renderingCameras() const {
    std::vector<Camera*> out;
    for (Camera* c : cameras_)
        if (c->rendering()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [this](Camera* a, Camera* b) {
        if (a->depth != b->depth) return a->depth > b->depth;
        return hierarchyIndex(a->gameObject()) > hierarchyIndex(b->gameObject());
    });
    return out;
}

std::vector<Collider2D*> Engine::OverlapPointAll(Vec2 world) const {
    std::vector<Collider2D*> hits;
    for (Collider2D* c : colliders_)
        if (c->isActiveAndEnabled() && c->OverlapPoint(world)) hits.push_back(c);
    // Front-most first: higher sorting layer, then order, then later in the hierarchy.
    std::sort(hits.begin(), hits.end(), [this](Collider2D* a, Collider2D* b) {
        const SortKey ka{a->sortKeyLayer(), a->sortKeyOrder(), hierarchyIndex(a->gameObject())};
        const SortKey kb{b->sortKeyLayer(), b->sortKeyOrder(), hierarchyIndex(b->gameObject())};
        // The operands are swapped to sort in descending order, because a greater key is nearer
        // the front.
        return kb < ka;
    });
    return hits;
}

// Finds the front-most collider in one pass, without building and sorting the list that
// OverlapPointAll returns. It allocates nothing itself and gives null when nothing is hit.
Collider2D* Engine::OverlapPoint(Vec2 world) const {
    Collider2D* best = nullptr;
    SortKey bestKey{};
    for (Collider2D* c : colliders_) {
        if (!c->isActiveAndEnabled() || !c->OverlapPoint(world)) continue;
        const SortKey k{c->sortKeyLayer(), c->sortKeyOrder(), hierarchyIndex(c->gameObject())};
        // The first hit is taken without looking at bestKey, which has no meaning yet. The strict
        // comparison keeps the earlier collider on a full tie, such as two colliders on one object
        // with equal layer and order.
        if (!best || bestKey < k) {
            best = c;
            bestKey = k;
        }
    }
    return best;
}

namespace {
// The front-most widget under a screen point, in canvases front-most first.
GameObject* pickWidget(const std::vector<Canvas*>& canvases, Vec2 p,
                       const std::function<int(const GameObject*)>& index) {
    std::vector<Canvas*> order;
    for (Canvas* c : canvases)
        if (c->visible()) order.push_back(c);
    std::sort(order.begin(), order.end(), [&](Canvas* a, Canvas* b) {
        // With b on the left the greater key sorts first, the opposite of the order in which
        // buildDrawList paints canvases.
        return SortKey{b->sortingLayer, b->sortingOrder, index(b->gameObject())} <
               SortKey{a->sortingLayer, a->sortingOrder, index(a->gameObject())};
    });
    for (Canvas* cv : order) {
        GameObject* hit = nullptr;
        walkCanvas(cv->gameObject(), false, Rect{}, [&](GameObject* o, bool clipped, Rect clip) {
            auto* rt = o->GetComponent<RectTransform>();
            if (!rt) return;
            bool target = false;
            if (auto* g = o->GetComponent<Image>(); g && g->isActiveAndEnabled() && g->raycastTarget)
                target = true;
            if (auto* t = o->GetComponent<Text>(); t && t->isActiveAndEnabled() && t->raycastTarget)
                target = true;
            // An enabled button takes the pointer through its rectangle even if it has no image or
            // text of its own.
            if (auto* b = o->GetComponent<Button>(); b && b->isActiveAndEnabled()) target = true;
            if (!target) return;
            // A widget scrolled out of its scroll view must not be hit, although its own rectangle
            // may still contain the point.
            if (clipped && !clip.contains(p)) return;
            if (rt->screenRect().contains(p)) hit = o;  // later in draw order is in front
        });
        // A hit in a nearer canvas ends the search, so canvases behind it are not walked.
        if (hit) return hit;
    }
    return nullptr;
}
}  // namespace

// Widgets are tried before the world, so one covers any collider behind it. A result with a null
// viaCamera means a widget, and routePointer tells the two apart that way. For a widget or a miss,
// world keeps the screen point.
GameObject* Engine::pick(Vec2 screen, Camera** viaCamera, Vec2* world) const {
    if (viaCamera) *viaCamera = nullptr;
    if (world) *world = screen;
    if (GameObject* w = pickWidget(canvases_.snapshot(), screen,
                                   [this](const GameObject* o) { return hierarchyIndex(o); }))
        return w;
    for (Camera* cam : renderingCameras()) {
        // A camera whose area contains the point but has no collider there does not end the
        // search; the next camera further back gets its turn.
        if (!cam->pixelRect().contains(screen)) continue;
        const Vec2 wp = cam->ScreenToWorldPoint(screen);
        if (Collider2D* c = OverlapPoint(wp)) {
            if (viaCamera) *viaCamera = cam;
            if (world) *world = wp;
            return c->gameObject();
        }
    }
    return nullptr;
}

// Gives a screen point at which the object can be pointed at: the centre of a widget's rectangle,
// or the centre of a collider's bounds in the front-most camera whose area contains it. It does
// not test whether something else covers that point, and leaves out unchanged when it returns
// false.
bool Engine::screenPointOf(const GameObject* obj, Vec2& out) const {
    if (!obj || !obj->activeInHierarchy()) return false;
    if (auto* rt = obj->GetComponent<RectTransform>(); rt && obj->GetComponentInParent<Canvas>()) {
        out = rt->screenRect().center();
        return true;
    }
    if (auto* col = obj->GetComponent<Collider2D>()) {
        const Rect b = col->worldBounds();
        for (Camera* cam : renderingCameras()) {
            const Vec2 s = cam->WorldToScreenPoint(b.center());
            if (cam->pixelRect().contains(s)) {
                out = s;
                return true;
            }
        }
    }
    return false;
}

// Follows one pointer gesture across frames. The press stores its target, camera, button and
// scroll view; holding and releasing then work on those and not on whatever lies under the pointer
// by that time. The three stages are tested separately, so a press and a release within one frame
// are both handled in this call, in that order.
void Engine::routePointer() {
    // The life token is kept beside the raw pointer, so a target destroyed since the press is
    // noticed without touching it.
    auto alive = [this] { return pressTarget_ && pressLife_ && *pressLife_; };
    auto send = [&](GameObject* o, auto member, Vec2 screen) {
        // The world position goes through the camera of the press, even if the pointer has since
        // moved over another camera's area. Without a camera it equals the screen position.
        PointerEvent ev{screen, pressCamera_ ? pressCamera_->ScreenToWorldPoint(screen) : screen,
                        pressCamera_};
        // The pointers are gathered before the first handler runs, because a handler that adds a
        // component would otherwise change the list being walked.
        std::vector<Component*> comps;
        for (auto& c : o->components()) comps.push_back(c.get());
        // A copy, not a reference: a handler may destroy the object, and the token must outlive it.
        auto life = o->lifeToken();  // NOLINT(performance-unnecessary-copy-initialization)
        for (Component* c : comps) {
            if (!*life) return;
            if (c->alive() && c->isActiveAndEnabled()) (c->*member)(ev);
        }
    };
    const Vec2 pos = input.pointerPosition;
    if (input.pointerDown) {
        Camera* cam = nullptr;
        Vec2 world;
        GameObject* hit = pick(pos, &cam, &world);
        pressTarget_ = hit;
        pressLife_ = hit ? hit->lifeToken() : LifeToken{};
        pressCamera_ = cam;
        pressOnWidget_ = hit && !cam;
        pressStart_ = pos;
        dragScrolled_ = false;
        pressButton_ = nullptr;
        pressScroll_ = nullptr;
        if (hit && !cam) {  // a widget
            // Climbs from the hit widget to its nearest canvas and keeps the innermost enabled
            // button and scroll view. A press on a label inside a button inside a scroll view thus
            // finds both, and dragging decides later which of them it was meant for.
            for (GameObject* o = hit; o; o = o->parent()) {
                if (auto* b = o->GetComponent<Button>(); b && b->isActiveAndEnabled() && !pressButton_)
                    pressButton_ = b;
                if (auto* sv = o->GetComponent<ScrollView>(); sv && sv->isActiveAndEnabled() && !pressScroll_)
                    pressScroll_ = sv;
                if (o->GetComponent<Canvas>()) break;
            }
            // A button that is not interactable is remembered but not marked pressed, so the
            // release does not click it.
            if (pressButton_ && pressButton_->interactable) pressButton_->pressed_ = true;
            if (pressScroll_) pressScroll_->BeginDrag();
        } else if (hit) {
            send(hit, &Component::OnPointerDown, pos);
        }
    }
    // The frame of the press is left out: lastPointer_ still holds the position from before it,
    // and the difference would make the list jump.
    if (input.pointerHeld && !input.pointerDown && alive()) {
        if (pressScroll_ && pressScroll_->alive()) {
            // Movement up to 10 pixels still counts as a click: (6, 7) is about 9.2 and does not
            // scroll, (6, 9) is about 10.8 and does. Once set, the flag stays until the next
            // press, even if the pointer returns to its start.
            if ((pos - pressStart_).length() > 10) dragScrolled_ = true;
            if (dragScrolled_) {
                Canvas* cv = pressScroll_->gameObject()->GetComponentInParent<Canvas>();
                const float k = cv ? cv->scaleFactor() : 1;
                const Vec2 d = pos - lastPointer_;
                // Screen pixels become canvas units, and the vertical sign is turned round. At a
                // scale of 2, a step of (0, -30) scrolls by (0, 15).
                pressScroll_->ScrollBy({d.x / k, -d.y / k});
                // A scroll takes the press away from the button, so letting go does not click it.
                if (pressButton_ && pressButton_->alive()) pressButton_->pressed_ = false;
            }
        } else if (pressCamera_) {
            send(pressTarget_, &Component::OnPointerDrag, pos);
        }
    }
    if (input.pointerUp) {
        if (alive() && pressCamera_) send(pressTarget_, &Component::OnPointerUp, pos);
        if (pressScroll_ && pressScroll_->alive() && dragScrolled_) {
            Canvas* cv = pressScroll_->gameObject()->GetComponentInParent<Canvas>();
            const float k = cv ? cv->scaleFactor() : 1;
            // EndDrag gets the whole distance since the press, where ScrollBy got the step of one
            // frame.
            pressScroll_->EndDrag({(pos.x - pressStart_.x) / k, -(pos.y - pressStart_.y) / k});
        }
        if (pressButton_ && pressButton_->alive()) {
            Button* b = pressButton_;
            const bool wasPressed = b->pressed_;
            // Cleared before Click, so a click handler already finds the button released.
            b->pressed_ = false;
            if (wasPressed && !dragScrolled_) {
                // A click completes only over the same button.
                GameObject* over = pick(pos);
                bool same = false;
                // The pointer may be over a child of the button, such as its label, so the parents
                // are searched too.
                for (GameObject* o = over; o; o = o->parent())
                    if (o == b->gameObject()) {
                        same = true;
                        break;
                    }
                if (same) b->Click();
            }
        }
        // The stored pointers are dropped on release whether or not the target survived, so no
        // later frame can use them.
        pressTarget_ = nullptr;
        pressLife_.reset();
        pressButton_ = nullptr;
        pressScroll_ = nullptr;
        pressCamera_ = nullptr;
    }
    // Stored on every call, held or not, so that a drag step is the movement of a single frame.
    lastPointer_ = pos;
}

namespace {
// The three renderer classes each have their own sorting fields, so the kind selects the cast. It
// must be the kind refreshDrawOrder found for this renderer, because static_cast does not check
// it.
void sortKeyOf(Component* r, int kind, int& layer, int& order) {
    if (kind == 0) {
        auto* s = static_cast<SpriteRenderer*>(r);
        layer = s->sortingLayer;
        order = s->sortingOrder;
    } else if (kind == 1) {
        auto* l = static_cast<LineRenderer*>(r);
        layer = l->sortingLayer;
        order = l->sortingOrder;
    } else {
        auto* p = static_cast<ParticleBurst*>(r);
        layer = p->sortingLayer;
        order = p->sortingOrder;
    }
}
}  // namespace

namespace {
// A sprite renderer's sprite for one camera; false if that camera does not see it.
// The camera's conversion is worked out once per camera, not once per sprite.
bool spriteDraw(const Camera::ScreenMap& cam, SpriteRenderer& s, SpriteDraw& d) {
    if (!s.isActiveAndEnabled()) return false;
    GameObject* o = s.gameObject();
    // An explicit size wins if either side is positive. A size of {3, 0} therefore does not fall
    // back to the sprite's own size and is rejected below for its zero height.
    Vec2 size = (s.size.x > 0 || s.size.y > 0) ? s.size : (s.sprite ? s.sprite->worldSize() : Vec2{});
    Vec2 at, sc;
    float turn = 0;
    o->worldPose(at, turn, sc);
    // Mirroring by a negative scale must not make the size negative; horizontal mirroring goes
    // into flipX instead.
    size = Vec2{std::fabs(size.x * sc.x), std::fabs(size.y * sc.y)} * cam.ppu;
    if (size.x <= 0 || size.y <= 0) return false;
    const Vec2 c = cam.toScreen(at);
    if (!showsIn(cam.view, c, std::max(size.x, size.y))) return false;  // not seen by this camera
    // The output is written once the sprite has passed the tests, so after false it holds whatever
    // was there before. The place may carry last frame's sprite, which is why fields are set even
    // when they have plain values.
    d.sprite = s.sprite;
    d.objectId = o->id();
    d.center = c;
    d.size = size;
    d.color = s.color;
    // The turn is taken relative to the camera and its sign reversed: an object at 30 seen by a
    // camera at 10 gives -20.
    d.rotation = -(turn - cam.rotation);
    // Two mirrorings cancel out: a flipped sprite under a negative horizontal scale is drawn
    // unflipped.
    d.flipX = s.flipX != (sc.x < 0);
    return true;
}

// Sorting and the test for being sorted share this comparison, so they cannot disagree about what
// is in order.
bool drawBefore(int layerA, int orderA, int indexA, int layerB, int orderB, int indexB) {
    return SortKey{layerA, orderA, indexA} < SortKey{layerB, orderB, indexB};
}

// Whether the draw items' sorting fields still keep them in order.
template <class Items>
bool inDrawingOrder(const Items& items) {
    return std::is_sorted(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return drawBefore(a.layer, a.order, a.index, b.layer, b.order, b.index);
    });
}
}  // namespace

// Sorts the draw items and builds spritesByHierarchy_ anew from them. Each slot there stores its
// item's index in drawOrder_ as its place, so any reordering of drawOrder_ has to go through here
// or the places would point at other sprites.
void Engine::sortDrawOrder() {
    std::stable_sort(drawOrder_.begin(), drawOrder_.end(), [](const DrawItem& a, const DrawItem& b) {
        return drawBefore(a.layer, a.order, a.index, b.layer, b.order, b.index);
    });
    std::vector<uint32_t> byHierarchy;
    byHierarchy.reserve(drawOrder_.size());
    for (size_t at = 0; at < drawOrder_.size(); ++at)
        if (drawOrder_[at].kind == 0) byHierarchy.push_back(static_cast<uint32_t>(at));
    // The sprites are listed in hierarchy order for the per-camera pass, which writes each result
    // to its place in the drawing order.
    std::stable_sort(byHierarchy.begin(), byHierarchy.end(),
                     [this](uint32_t a, uint32_t b) { return drawOrder_[a].index < drawOrder_[b].index; });
    spritesByHierarchy_.clear();
    spritesByHierarchy_.reserve(byHierarchy.size());
    for (uint32_t at : byHierarchy) {
        const DrawItem& item = drawOrder_[at];
        // The slot carries its own copy of layer and order, so a changed sorting field can be
        // noticed without looking into drawOrder_.
        spritesByHierarchy_.push_back({static_cast<SpriteRenderer*>(item.renderer),
                                       item.renderer->gameObject(), at, item.layer, item.order});
    }
}

void Engine::refreshDrawOrder() {
    // Rebuilt when renderers join or leave or the hierarchy changed; otherwise only the sorting
    // fields are read again (game code may change them), and the order is sorted again only if
    // they broke it. A frame of an unchanged scene stays linear in its renderers.
    if (drawOrderChanges_ != renderers_.changes() || drawOrderEpoch_ != hierarchyEpoch_) {
        drawOrder_.clear();
        drawOrder_.reserve(renderers_.size());
        for (Component* r : renderers_) {
            // A renderer that is neither a sprite nor a line is taken for a particle burst. A new
            // renderer class needs its own kind here, in sortKeyOf and in buildDrawList.
            const int kind = dynamic_cast<SpriteRenderer*>(r) ? 0 : dynamic_cast<LineRenderer*>(r) ? 1 : 2;
            DrawItem item{0, 0, hierarchyIndex(r->gameObject()), kind, r};
            sortKeyOf(r, kind, item.layer, item.order);
            drawOrder_.push_back(item);
        }
        sortDrawOrder();
        // A count of zero lets buildDrawList take its shorter path for scenes made of sprites
        // alone.
        drawNonSprites_ = static_cast<size_t>(std::count_if(drawOrder_.begin(), drawOrder_.end(),
                                                            [](const DrawItem& d) { return d.kind != 0; }));
        // Both stamps are stored after the rebuild; while they match, the renderer pointers and
        // hierarchy indices in the list are taken as current.
        drawOrderChanges_ = renderers_.changes();
        drawOrderEpoch_ = hierarchyEpoch_;
        return;
    }
    for (DrawItem& item : drawOrder_) sortKeyOf(item.renderer, item.kind, item.layer, item.order);
    if (!inDrawingOrder(drawOrder_)) {
        sortDrawOrder();
        return;
    }
    // A field can change without breaking the order, as when the front-most sprite moves from
    // layer 1 to 2. The slots must follow, or buildDrawList would compare against old values.
    for (SpriteSlot& slot : spritesByHierarchy_) {
        slot.layer = drawOrder_[slot.place].layer;
        slot.order = drawOrder_[slot.place].order;
    }
}

void Engine::buildDrawList(DrawList& out) {
    // The commands are written over the last frame's in place (they are plain data), so a frame
    // as large as the last one neither frees nor fills anything twice.
    size_t n = 0;
    auto emit = [&out, &n](const DrawCmd& c) {
        if (n < out.cmds.size())
            out.cmds[n] = c;
        else
            out.cmds.push_back(c);
        ++n;
    };
    out.points.clear();
    out.texts.clear();
    out.clearColor = Color::black();
    // Done before anything below sorts by hierarchy index or compares the hierarchy epoch.
    if (hierarchyDirty_) rebuildUpdateList();

    // World: each rendering camera, back to front, draws the renderers it sees.
    std::vector<Camera*> cams = renderingCameras();
    // Later commands paint over earlier ones, so the camera furthest back has to come first.
    std::reverse(cams.begin(), cams.end());
    // When only the sorting fields may have changed and every renderer is a sprite, the first
    // camera's pass reads them along with the rest of each sprite, instead of a pass of its own.
    const bool keysWithSprites = drawOrderChanges_ == renderers_.changes() &&
                                 drawOrderEpoch_ == hierarchyEpoch_ && drawNonSprites_ == 0 && !cams.empty();
    if (!keysWithSprites) refreshDrawOrder();

    // The sprites are written over the last frame's in place too; a run's are in out.sprites from
    // `first`, and ns is how many of that list this frame has used.
    size_t ns = 0;
    auto takeSprites = [&out, &ns](size_t k) {
        // The list grows but does not shrink here. Growing may move it, so a returned pointer
        // holds until the next call; the caller adds what it really used to ns.
        if (out.sprites.size() < ns + k) out.sprites.resize(ns + k);
        return out.sprites.data() + ns;
    };
    auto emitRun = [&](size_t first, size_t count, const Rect& view) {
        DrawCmd run;
        run.kind = DrawCmd::SpriteRun;
        run.first = static_cast<uint32_t>(first);
        run.count = static_cast<uint32_t>(count);
        run.clipped = true;
        run.clip = view;
        emit(run);
    };
    for (Camera* cam : cams) {
        const Camera::ScreenMap cv = cam->screenMap();
        const Rect view = cv.view;
        const float ppu = cv.ppu;
        // The background covers this camera's own area. A camera without one leaves what the
        // cameras behind it have drawn.
        if (cam->clearBackground) {
            DrawCmd bg;
            bg.kind = DrawCmd::SolidQuad;
            bg.center = view.center();
            bg.size = {view.w, view.h};
            bg.color = cam->backgroundColor;
            bg.objectId = cam->gameObject()->id();
            emit(bg);
        }
        drawShown_.resize(drawOrder_.size());
        if (drawNonSprites_ == 0) {
            // Only sprites: one run, straight into the list, then closed up over the ones not seen.
            if (drawOrder_.empty()) continue;
            // Room is taken for the whole list although some sprites may turn out unseen; ns later
            // advances by the number kept. Nothing else in this branch takes sprites, so base
            // stays valid.
            SpriteDraw* const base = takeSprites(drawOrder_.size());
            size_t unseen = 0;
            bool keysMoved = false;
            // Visits the sprites in hierarchy order but writes each to its place in the drawing
            // order, so a slot with place 7 fills base[7] and the run needs no sorting afterwards.
            const auto prepare = [&](bool readKeys) {
                unseen = 0;
                SpriteSlot* const slots = spritesByHierarchy_.data();
                const size_t count = spritesByHierarchy_.size();
                for (size_t i = 0; i < count; ++i) {
                    // Asked for ahead, as the update walk does: a renderer's two lines, its
                    // object and the sprite's place.
                    if (i + 36 < count) {
                        const char* ahead = reinterpret_cast<const char*>(slots[i + 36].renderer);
                        __builtin_prefetch(ahead);
                        __builtin_prefetch(ahead + 64);
                        __builtin_prefetch(base + slots[i + 36].place, 1);
                    }
                    if (i + 36 < count) __builtin_prefetch(slots[i + 36].object);
                    SpriteSlot& slot = slots[i];
                    SpriteRenderer& r = *slot.renderer;
                    // The new values go into both the slot and the draw item: the slot for the
                    // next comparison, the item for the order test after the pass.
                    if (readKeys && (r.sortingLayer != slot.layer || r.sortingOrder != slot.order)) {
                        slot.layer = r.sortingLayer;
                        slot.order = r.sortingOrder;
                        DrawItem& item = drawOrder_[slot.place];
                        item.layer = slot.layer;
                        item.order = slot.order;
                        keysMoved = true;
                    }
                    const bool shown = spriteDraw(cv, r, base[slot.place]);
                    drawShown_[slot.place] = shown;
                    unseen += !shown;
                }
            };
            // The sorting fields are read with the first camera; the others reuse the result. When
            // refreshDrawOrder has run this frame, they have been read already.
            prepare(keysWithSprites && cam == cams.front());
            if (keysMoved && !inDrawingOrder(drawOrder_)) {
                // Game code changed a sorting field: the places changed with the order.
                sortDrawOrder();
                // After sorting, the places belong to other sprites, so the pass is repeated for
                // the whole list. The fields are up to date by now and are not read again.
                prepare(false);
            }
            size_t w = drawOrder_.size();
            // Closes the gaps while keeping the order: with shown values 1, 0, 1, 1 the third
            // sprite moves to index 1, the fourth to index 2, and w ends at 3.
            if (unseen != 0) {
                w = 0;
                for (size_t at = 0; at < drawOrder_.size(); ++at) {
                    if (!drawShown_[at]) continue;
                    if (w != at) base[w] = base[at];
                    ++w;
                }
            }
            // With nothing seen, no command is written and ns stays, so the next camera uses the
            // same room.
            if (w == 0) continue;
            emitRun(ns, w, view);
            ns += w;
            continue;
        }
        // With other kinds in between, the sprites are prepared aside first, because where each
        // run begins and ends is known only when the drawing order is walked below.
        drawPrepared_.resize(drawOrder_.size());
        for (const SpriteSlot& slot : spritesByHierarchy_)
            drawShown_[slot.place] = spriteDraw(cv, *slot.renderer, drawPrepared_[slot.place]);
        size_t runFrom = ns;  // the sprites since the last command of another kind, one run
        // Turns the sprites gathered since runFrom into one command, or into none if there are
        // none. Two seen sprites, a line and another seen sprite give a run of 2, the line and a
        // run of 1.
        const auto closeRun = [&] {
            if (ns > runFrom) emitRun(runFrom, ns - runFrom, view);
            runFrom = ns;
        };
        for (size_t at = 0; at < drawOrder_.size(); ++at) {
            const DrawItem& item = drawOrder_[at];
            if (item.kind == 0) {
                if (drawShown_[at]) {
                    *takeSprites(1) = drawPrepared_[at];
                    ++ns;
                }
                continue;
            }
            // The sprites before this renderer must be drawn before it, so their run ends here. A
            // disabled renderer ends it too, which merely splits one run into two.
            closeRun();
            Component* r = item.renderer;
            if (!r->isActiveAndEnabled()) continue;
            GameObject* o = r->gameObject();
            if (item.kind == 1) {
                auto* l = static_cast<LineRenderer*>(r);
                if (l->points.size() < 2) continue;
                DrawCmd d;
                d.kind = DrawCmd::Line;
                // The start index is taken before the points are appended, since lines from
                // different renderers share one list.
                d.first = static_cast<uint32_t>(out.points.size());
                d.count = static_cast<uint32_t>(l->points.size());
                for (Vec2 p : l->points)
                    out.points.push_back(
                        cam->WorldToScreenPoint(l->useWorldSpace ? p : o->TransformPoint(p)));
                // A line is at least one pixel wide: 0.01 units at 50 pixels a unit would be 0.5
                // and becomes 1.
                d.width = std::max(1.0f, l->width * ppu);
                d.color = l->color;
                d.clipped = true;
                d.clip = view;
                d.objectId = o->id();
                emit(d);
            } else {
                auto* p = static_cast<ParticleBurst*>(r);
                for (auto& part : p->particles()) {
                    // The share of its life a particle has used blends the two colours: age 0.5 of
                    // 2 gives 0.25, so an alpha going from 1 to 0 stands at 0.75. A lifetime of
                    // zero or less goes straight to the end colour.
                    const float k = p->lifetime > 0 ? part.age / p->lifetime : 1;
                    DrawCmd d;
                    d.kind = p->sprite ? DrawCmd::SpriteQuad : DrawCmd::SolidQuad;
                    d.sprite = p->sprite;
                    d.center = cam->WorldToScreenPoint(part.pos);
                    d.size = Vec2{p->size, p->size} * ppu * std::fabs(o->lossyScale().x);
                    const Color a = p->startColor, b = p->endColor;
                    d.color = {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k,
                               a.a + (b.a - a.a) * k};
                    d.clipped = true;
                    d.clip = view;
                    d.objectId = o->id();
                    emit(d);
                }
            }
        }
        // Sprites in front of the last line or particle burst have no later command to close their
        // run.
        closeRun();
    }

    // Canvases over the world, back to front.
    std::vector<Canvas*> canv;
    for (Canvas* c : canvases_)
        if (c->visible()) canv.push_back(c);
    // Ascending order, so the canvas painted last is the one pickWidget tries first.
    std::sort(canv.begin(), canv.end(), [this](Canvas* a, Canvas* b) {
        return SortKey{a->sortingLayer, a->sortingOrder, hierarchyIndex(a->gameObject())} <
               SortKey{b->sortingLayer, b->sortingOrder, hierarchyIndex(b->gameObject())};
    });
    for (Canvas* cv : canv) {
        const float k = cv->scaleFactor();
        walkCanvas(cv->gameObject(), false, Rect{}, [&](GameObject* o, bool clipped, Rect clip) {
            auto* rt = o->GetComponent<RectTransform>();
            if (!rt) return;
            const Rect r = rt->screenRect();
            if (auto* img = o->GetComponent<Image>(); img && img->isActiveAndEnabled()) {
                DrawCmd d;
                d.kind = img->sprite ? DrawCmd::SpriteQuad : DrawCmd::SolidQuad;
                d.sprite = img->sprite;
                d.center = r.center();
                d.size = {r.w, r.h};
                // The tint comes from a button on the same object; images on its children keep
                // their own colour.
                d.color = img->color * buttonTint(o);
                d.fill = std::clamp(img->fillAmount, 0.0f, 1.0f);
                d.clipped = clipped;
                d.clip = clip;
                d.objectId = o->id();
                d.ui = true;
                // An image with no alpha or no fill is not drawn but can still take the pointer,
                // because pickWidget does not look at either.
                if (d.color.a > 0 && d.fill > 0) emit(d);
            }
            // Comes after the image, so an object that has both shows its text on top.
            if (auto* t = o->GetComponent<Text>(); t && t->isActiveAndEnabled() && !t->text.empty()) {
                DrawCmd d;
                d.center = r.center();
                d.size = {r.w, r.h};
                // The rectangle is already in screen pixels, while the font size still has to be
                // scaled from canvas units.
                d.fontSize = t->fontSize * k;
                d.align = t->alignment;
                d.color = t->color;
                d.clipped = clipped;
                d.clip = clip;
                d.objectId = o->id();
                d.ui = true;
                if (d.color.a > 0) {
                    d.kind = DrawCmd::Text;
                    // The index is taken before the push. Texts are stored only along with a
                    // command, so an invisible one leaves no unused entry.
                    d.first = static_cast<uint32_t>(out.texts.size());
                    out.texts.push_back({t->text, t->font});
                    emit(d);
                }
            }
        });
    }
    // Cuts off what is left of a longer last frame; without this its old commands would be drawn
    // again.
    out.cmds.resize(n);
    out.sprites.resize(ns);
}

namespace {

// How much larger than now an object's animations make it: a slide that zooms in to 1.15 is got
// ready at 1.15, and shrunk as it is drawn, instead of drawn anew halfway through its zoom.
Vec2 animatedGrowth(GameObject* o) {
    Vec2 grow{1, 1};
    for (GameObject* at = o; at; at = at->parent()) {
        const auto* anim = at->GetComponent<Animator>();
        if (!anim) continue;
        const Vec2 now = at->localScale();
        // Starting from 1 means an animation that shrinks the object does not lower the result.
        Vec2 most{1, 1};
        for (const AnimState& st : anim->states)
            for (const AnimTrack& t : st.tracks) {
                if (t.property != AnimTrack::Property::Scale) continue;
                for (const Vec2 v : {t.from, t.to}) {
                    // The track's scale is divided by the present one: a track reaching 3 on an
                    // object now at 2 gives 1.5. A present scale of zero has no ratio and is
                    // passed over.
                    if (std::fabs(now.x) > 0) most.x = std::max(most.x, std::fabs(v.x / now.x));
                    if (std::fabs(now.y) > 0) most.y = std::max(most.y, std::fabs(v.y / now.y));
                }
            }
        // Growth multiplies along the parents: 1.5 on the object under 1.2 on its parent makes
        // 1.8.
        grow = Vec2{grow.x * most.x, grow.y * most.y};
    }
    return grow;
}

}  // namespace

// Lists the pixel sizes at which sprites may be drawn. An empty around takes in the whole scene,
// and empty cameras means those found in it. The walk does not ask whether objects are active, so
// hidden ones are listed too.
std::vector<SpriteUse> Engine::spriteUses(const std::vector<const GameObject*>& around,
                                          const std::vector<const Camera*>& cameras) const {
    std::vector<const Camera*> cams;
    std::vector<std::pair<const SpriteRenderer*, GameObject*>> sprites;
    std::vector<SpriteUse> out;
    auto within = [&](const GameObject* o) {
        if (around.empty()) return true;
        for (const GameObject* a = o; a; a = a->parent())
            if (std::find(around.begin(), around.end(), a) != around.end()) return true;
        return false;
    };
    std::function<void(GameObject*)> walk = [&](GameObject* o) {
        for (auto& c : o->components()) {
            if (auto* cam = dynamic_cast<Camera*>(c.get())) {
                if (cameras.empty()) cams.push_back(cam);
            } else if (auto* s = dynamic_cast<SpriteRenderer*>(c.get()); s && s->sprite && within(o)) {
                // The size is worked out after the walk, because cameras may still turn up later
                // in the tree.
                sprites.push_back({s, o});
            } else if (auto* img = dynamic_cast<Image*>(c.get()); img && img->sprite) {
                if (auto* rt = o->GetComponent<RectTransform>(); rt && o->GetComponentInParent<Canvas>()) {
                    const Rect r = rt->screenRect();
                    // A canvas image is listed at its present rectangle, independent of the
                    // cameras and of around.
                    if (r.w > 0 && r.h > 0) out.push_back({img->sprite, {r.w, r.h}});
                }
            }
        }
        for (auto* ch : o->children()) walk(ch);
    };
    for (auto* r : roots_) walk(r);
    if (!cameras.empty()) cams = cameras;
    // A sprite is got ready for each camera that would see it where it stands now: a room's own
    // view and its close-ups, not every camera of the house.
    for (auto& [s, o] : sprites) {
        Vec2 size = (s->size.x > 0 || s->size.y > 0) ? s->size : s->sprite->worldSize();
        const Vec2 sc = o->lossyScale(), grow = animatedGrowth(o);
        size = Vec2{std::fabs(size.x * sc.x) * grow.x, std::fabs(size.y * sc.y) * grow.y};
        for (const Camera* cam : cams) {
            if (!cam) continue;
            const Camera::ScreenMap m = cam->screenMap();
            const Vec2 px = size * m.ppu;
            if (px.x <= 0 || px.y <= 0) continue;
            // Both the size and the reach include the animated growth, so a sprite just outside
            // the view that would grow into it is listed as well.
            if (!showsIn(m.view, m.toScreen(o->position()), std::max(px.x, px.y))) continue;
            out.push_back({s->sprite, px});
        }
    }
    // Comparing sprite pointers serves only to bring equal sprites together; that order has no
    // further meaning.
    std::sort(out.begin(), out.end(), [](const SpriteUse& a, const SpriteUse& b) {
        if (a.sprite != b.sprite) return a.sprite < b.sprite;
        if (a.size.x != b.size.x) return a.size.x < b.size.x;
        return a.size.y < b.size.y;
    });
    // Neighbours whose sizes round to the same whole pixels become one entry: widths of 99.8 and
    // 100.2 both count as 100.
    out.erase(std::unique(out.begin(), out.end(),
                          [](const SpriteUse& a, const SpriteUse& b) {
                              return a.sprite == b.sprite && std::lround(a.size.x) == std::lround(b.size.x) &&
                                     std::lround(a.size.y) == std::lround(b.size.y);
                          }),
              out.end());
    return out;
}

void Engine::PreparePictures(const std::vector<const GameObject*>& around,
                             const std::vector<const Camera*>& cameras) {
    // The walk through the scene is skipped when there is no backend or it does not prepare
    // pictures.
    if (backend_ && backend_->preparesPictures()) backend_->prepare(spriteUses(around, cameras));
}

// ---- voices ----

uint64_t Engine::playVoice(const AudioClip* clip, float volume, bool loop, const std::string& source) {
    // A null clip starts no voice, queues nothing and returns 0.
    if (!clip) return 0;
    const uint64_t id = nextVoice_++;
    // The engine counts the remaining time itself from the clip's length, so voicePlaying works
    // without asking the backend.
    voices_.push_back({id, clip, clip->length(), loop});
    // The command waits in the queue until advanceAudio hands it over.
    audioCmds_.push_back({AudioCommand::Play, id, clip, volume, loop});
    trace.emit(
        "sound",
        {{"clip", clip->name}, {"source", source}, {"loop", loop}, {"volume", static_cast<double>(volume)}});
    return id;
}

void Engine::stopVoice(uint64_t voice) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
    // A voice that has already ended or was never started queues no Stop.
    if (it == voices_.end()) return;
    voices_.erase(it);
    audioCmds_.push_back({AudioCommand::Stop, voice, nullptr, 0, false});
}

// Has no effect on a voice no longer in the list. The new volume goes into the command and is not
// stored with the voice.
void Engine::setVoiceVolume(uint64_t voice, float volume) {
    for (auto& v : voices_)
        if (v.id == voice) audioCmds_.push_back({AudioCommand::SetVolume, voice, v.clip, volume, v.loop});
}

bool Engine::voicePlaying(uint64_t voice) const {
    for (auto& v : voices_)
        if (v.id == voice) return true;
    return false;
}

void Engine::advanceAudio() {
    // Sound runs on real time, whatever the time scale.
    for (auto& v : voices_)
        if (!v.loop) v.remaining -= time.unscaledDeltaTime;
    // A voice that runs out is dropped without a Stop command. A looping one stays until stopVoice
    // removes it.
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.remaining <= 0; });
    // The backend gets the commands of this frame in one batch, in the order of the calls, so a
    // Play comes before a later Stop of the same voice.
    if (backend_ && !audioCmds_.empty()) backend_->audio(audioCmds_);
    // Cleared without a backend as well, or the queue would keep growing.
    audioCmds_.clear();
}

}  // namespace eng
