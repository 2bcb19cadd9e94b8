/*
 * Lays out UI objects and turns clicks and drags into actions. A rectangle is not stored but
 * worked out on each request, by walking up the parents to the nearest Canvas or the root, so a
 * moved object shows its new place at once. Canvas supplies the factor between its units and
 * screen pixels, which screenRect applies while turning the y axis over. ScrollView relies on
 * this: it moves its content, measures it again and corrects the position. The registrations at
 * the end list the members of each component by name.
 */
#include "engine/ui.h"

#include <algorithm>
#include <cmath>

#include "engine/components.h"
#include "engine/engine.h"

namespace eng {

namespace {
// An object's place as its children need it: the rectangle they anchor to and the scale gathered
// on the way down.
struct UiFrame {
    Rect rect;  // canvas units, origin bottom left
    Vec2 scale{1, 1};
};

// Recursive: the parent's frame is found first and this object is placed in it. A Canvas ends the
// walk and starts anew from its own rectangle, whatever lies above it.
UiFrame uiFrameOf(const GameObject* o) {
    if (auto* cv = o->GetComponent<Canvas>()) return {cv->canvasRect(), o->localScale()};
    UiFrame p;
    if (o->parent()) {
        p = uiFrameOf(o->parent());
    } else {
        // With no Canvas above, the root is placed in the whole screen, so the units are pixels.
        const Vec2 s = o->engine().screenSize();
        p.rect = {0, 0, s.x, s.y};
    }
    const Vec2 pos = Vec2::scale(o->localPosition(), p.scale);
    // The object's own scale acts on its sizeDelta and on its children, while its position is
    // scaled by the parent's scale alone.
    const Vec2 k = Vec2::scale(p.scale, o->localScale());
    auto* rt = o->GetComponent<RectTransform>();
    // A plain object between UI objects passes on its parent's size, shifted by its own position,
    // so anchors below it still work.
    if (!rt) return {{p.rect.x + pos.x, p.rect.y + pos.y, p.rect.w, p.rect.h}, k};
    const Vec2 pmin{p.rect.x, p.rect.y}, psize{p.rect.w, p.rect.h};
    // The anchors are fractions of the parent, and sizeDelta is added to the span between them. In
    // a 200 by 100 parent at the origin, anchors 0 to 1, sizeDelta (-20, -10) and a centred pivot
    // give a size of 180 by 90. The pivot falls at (100, 50) and the corner at (10, 5), a margin
    // of 10 and 5.
    const Vec2 amin = pmin + Vec2::scale(rt->anchorMin, psize);
    const Vec2 amax = pmin + Vec2::scale(rt->anchorMax, psize);
    const Vec2 size = (amax - amin) + Vec2::scale(rt->sizeDelta, k);
    const Vec2 anchorRef = amin + Vec2::scale(amax - amin, rt->pivot);
    const Vec2 pivotPos = anchorRef + pos;
    const Vec2 corner = pivotPos - Vec2::scale(size, rt->pivot);
    return {{corner.x, corner.y, size.x, size.y}, k};
}
}  // namespace

// ---- Canvas ----

void Canvas::OnEnable() {
    gameObject()->engine().registerCanvas(this, true);
}
void Canvas::OnDisable() {
    gameObject()->engine().registerCanvas(this, false);
}

// A canvas without a camera depends only on its own state; one with a camera is hidden while that
// camera is not rendering.
bool Canvas::visible() const {
    if (!isActiveAndEnabled()) return false;
    Camera* cam = renderCamera.get();
    return !cam || cam->rendering();
}

// Pixels per canvas unit. With a usable camera, 100 canvas units span one world unit: a view 1000
// pixels high and an orthographicSize of 5 give 100 pixels per world unit, so a factor of 1.
// Otherwise the screen is compared with referenceSize.
float Canvas::scaleFactor() const {
    if (const Camera* cam = renderCamera.get(); scaleWithCamera && cam && cam->orthographicSize > 0) {
        const float ppu = cam->pixelRect().h / (2 * cam->orthographicSize);
        if (ppu > 0) return ppu / 100;
    }
    const Vec2 s = gameObject()->engine().screenSize();
    // Sizes of zero or less have no logarithm or would divide by zero, so the factor falls back to
    // 1.
    if (referenceSize.x <= 0 || referenceSize.y <= 0 || s.x <= 0 || s.y <= 0) return 1;
    // Blending the logarithms makes doubling and halving cancel out: a screen twice as wide and
    // half as high as the reference gives 1 and -1, and a match of 0.5 gives a factor of 1. A
    // match of 0 follows the width and 1 the height.
    const float lw = std::log2(s.x / referenceSize.x), lh = std::log2(s.y / referenceSize.y);
    return std::pow(2.0f, lw + (lh - lw) * std::clamp(matchWidthOrHeight, 0.0f, 1.0f));
}

Rect Canvas::canvasRect() const {
    const Vec2 s = gameObject()->engine().screenSize();
    const float k = scaleFactor();
    return {0, 0, s.x / k, s.y / k};
}

// ---- RectTransform ----

Rect RectTransform::rect() const {
    return uiFrameOf(gameObject()).rect;
}

Canvas* RectTransform::canvas() const {
    return gameObject()->GetComponentInParent<Canvas>();
}

// Layout counts y from the bottom and the result from the top, so the upper edge becomes y. On a
// screen 600 high with factor 2, {10, 20, 100, 50} has its top at 70, or 140 pixels, giving {20,
// 460, 200, 100}.
Rect RectTransform::screenRect() const {
    const Rect r = rect();
    Canvas* c = canvas();
    const float k = c ? c->scaleFactor() : 1;
    const float sh = gameObject()->engine().screenSize().y;
    return {r.x * k, sh - (r.y + r.h) * k, r.w * k, r.h * k};
}

// ---- Button ----

int Button::AddListener(std::function<void()> fn) {
    const int id = nextListener_++;
    listeners_.emplace_back(id, std::move(fn));
    return id;
}

void Button::RemoveListener(int id) {
    std::erase_if(listeners_, [id](auto& l) { return l.first == id; });
}

void Button::RemoveAllListeners() {
    listeners_.clear();
}

void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return;
    gameObject()->engine().trace.emit("click", {{"object", gameObject()->path()}});
    // Taken before the calls, since one of them may destroy this button; after that no member may
    // be read, and the token tells.
    auto life = lifeToken();
    // The loop runs over a copy, so a call may change onClick.
    for (auto& c : std::vector<Call>(onClick)) c.invoke();
    if (!*life) return;
    // Copied for the same reason: a listener may add or remove listeners or destroy the button.
    // One removed during this click still runs in it.
    auto copy = listeners_;
    for (auto& [id, fn] : copy)
        if (fn) fn();
}

// ---- ScrollView ----

int ScrollView::page() const {
    RectTransform* c = content.get();
    if (!c || !(pageWidth > 0)) return 0;
    return std::max(0, static_cast<int>(std::lround(-c->object().localPosition().x / pageWidth)));
}

// EndDrag counts from this page, not from where the drag has carried the content.
void ScrollView::BeginDrag() {
    dragStartPage_ = page();
}

void ScrollView::EndDrag(Vec2 d) {
    RectTransform* c = content.get();
    if (!c || !horizontal || !(pageWidth > 0)) return;
    // A short flick is enough to turn; the next page is never more than one away.
    int target = dragStartPage_;
    // A tenth of a page turns it: with a width of 300, d.x = -31 from page 2 makes page 3 the
    // target, at x = -900. A smaller move returns to the starting page.
    if (d.x < -pageWidth * 0.1f)
        target = dragStartPage_ + 1;
    else if (d.x > pageWidth * 0.1f)
        target = dragStartPage_ - 1;
    Vec2 p = c->object().localPosition();
    const float want = -std::max(0, target) * pageWidth;
    ScrollBy({want - p.x, 0});  // kept inside the content's travel: past the last page stays there
}

// A paged view returns to its first page whenever it is enabled; one without a page width keeps
// its position.
void ScrollView::OnEnable() {
    RectTransform* c = content.get();
    if (!c || !(pageWidth > 0)) return;
    Vec2 p = c->object().localPosition();
    ScrollBy({-p.x, 0});
    dragStartPage_ = 0;
}

void ScrollView::ScrollBy(Vec2 d) {
    RectTransform* c = content.get();
    auto* own = GetComponent<RectTransform>();
    if (!c) return;
    GameObject& o = c->object();
    Vec2 p = o.localPosition();
    if (horizontal) p.x += d.x;
    if (vertical) p.y += d.y;
    // The move has to be stored before measuring, because c->rect() is computed from the object's
    // current position. Without a RectTransform of its own the view has no edges, and the move
    // stands uncorrected.
    o.setLocalPosition(p);
    if (!own) return;
    // Keep the content inside its travel: pinned to the top left when it fits, never pulled past an edge.
    const Rect view = own->rect(), cr = c->rect();
    // Top and bottom: content that fits, or whose top has sunk below the view's, is aligned at the
    // top; otherwise a gap at the bottom is closed.
    if (vertical) {
        const float ctop = cr.y + cr.h, vtop = view.y + view.h;
        if (cr.h <= view.h || ctop < vtop)
            p.y += vtop - ctop;
        else if (cr.y > view.y)
            p.y += view.y - cr.y;
    }
    // In a view from 0 to 300, content 900 wide at x = -650 ends at 250, so it moves right by 50
    // to -600, its last position.
    if (horizontal) {
        if (cr.w <= view.w || cr.x > view.x)
            p.x += view.x - cr.x;
        else if (cr.x + cr.w < view.x + view.w)
            p.x += (view.x + view.w) - (cr.x + cr.w);
    }
    o.setLocalPosition(p);
}

// ---- registration ----

HH_COMPONENT(Canvas) {
    c.field("sortingLayer", &Canvas::sortingLayer);
    c.field("sortingOrder", &Canvas::sortingOrder);
    c.field("referenceSize", &Canvas::referenceSize);
    c.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    c.field("renderCamera", &Canvas::renderCamera);
    c.field("scaleWithCamera", &Canvas::scaleWithCamera);
}

HH_COMPONENT(RectTransform) {
    c.field("anchorMin", &RectTransform::anchorMin);
    c.field("anchorMax", &RectTransform::anchorMax);
    c.field("sizeDelta", &RectTransform::sizeDelta);
    c.field("pivot", &RectTransform::pivot);
}

HH_COMPONENT(Image) {
    c.field("sprite", &Image::sprite);
    c.field("color", &Image::color);
    c.field("raycastTarget", &Image::raycastTarget);
    c.field("fillAmount", &Image::fillAmount);
}

HH_COMPONENT(Text) {
    c.field("text", &Text::text);
    c.field("fontSize", &Text::fontSize);
    c.field("font", &Text::font);
    c.field("alignment", &Text::alignment);
    c.field("color", &Text::color);
    c.field("raycastTarget", &Text::raycastTarget);
}

HH_COMPONENT(Button) {
    c.field("interactable", &Button::interactable);
    c.field("pressedTint", &Button::pressedTint);
    c.field("disabledTint", &Button::disabledTint);
    c.field("onClick", &Button::onClick);
    // Going through Click keeps the interactable and enabled checks. The listeners are not
    // registered; they come from AddListener at run time.
    c.op("Click", &Button::Click);
}

// dragStartPage_ is left out, as it is working state that OnEnable and BeginDrag set.
HH_COMPONENT(ScrollView) {
    c.field("content", &ScrollView::content);
    c.field("horizontal", &ScrollView::horizontal);
    c.field("vertical", &ScrollView::vertical);
    c.field("pageWidth", &ScrollView::pageWidth);
}

}  // namespace eng
