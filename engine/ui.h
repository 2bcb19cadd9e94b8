#pragma once
// The screen-space canvas and its widgets: rect transforms, images, text, buttons, scroll views.
//
// Canvas units: the canvas's reference size scaled to the screen (CanvasScaler-like); positions are
// offsets from anchors in the parent's rectangle, y up, as editors of UI layouts expect.
#include <functional>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/components.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace eng {

class Canvas final : public Component {
  public:
    int sortingLayer = 0;
    int sortingOrder = 0;
    Vec2 referenceSize{1280, 720};
    float matchWidthOrHeight = 0.5f;  // 0 width, 1 height
    Ref<Camera> renderCamera;         // null: over every camera; else shown while that camera renders
    // Scaled with the render camera instead of the screen: a canvas unit is a hundredth of a world
    // unit at the camera's size, so a label stays on the thing it names at every screen shape (a
    // tablet's camera widens while a phone's keeps its height).
    bool scaleWithCamera = false;

    void SetRenderCamera(Camera* cam) { renderCamera = cam; }
    bool visible() const;       // active, enabled and (no camera, or its camera is rendering)
    float scaleFactor() const;  // canvas units -> screen pixels
    Rect canvasRect() const;    // in canvas units, origin bottom left

    void OnEnable() override;
    void OnDisable() override;
};

class RectTransform final : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 pivot{0.5f, 0.5f};
    // anchoredPosition is the object's local position.

    Rect rect() const;        // in canvas units, origin bottom left
    Rect screenRect() const;  // screen pixels, origin top left
    Canvas* canvas() const;
};

class Graphic : public Component {
  public:
    Color color = Color::white();
    bool raycastTarget = true;
};

class Image final : public Graphic {
  public:
    const Sprite* sprite = nullptr;
    float fillAmount = 1;  // horizontal, from the left
};

class Text final : public Graphic {
  public:
    Text() { raycastTarget = false; }
    std::string text;
    float fontSize = 28;
    std::string font;   // "text" (serif), "title" (display face); empty or face missing: DejaVu Sans
    int alignment = 1;  // 0 left, 1 centre, 2 right
};

class Button final : public Component {
  public:
    bool interactable = true;
    Color pressedTint{0.75f, 0.75f, 0.75f, 1};
    Color disabledTint{0.5f, 0.5f, 0.5f, 1};
    std::vector<Call> onClick;  // wired in content

    // Listeners added by code, called after the content's calls, in the order added.
    int AddListener(std::function<void()> fn);
    void RemoveListener(int id);
    void RemoveAllListeners();
    void Click();  // what a completed press does (only when interactable)
    bool pressed() const { return pressed_; }

  private:
    friend class Engine;
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int nextListener_ = 1;
    bool pressed_ = false;
};

// Clips its descendants to its own rectangle and scrolls `content` by dragging.
class ScrollView final : public Component {
  public:
    Ref<RectTransform> content;
    bool horizontal = false;
    bool vertical = true;
    // Above 0 (canvas units): the content is a row of pages this wide. A drag turns at most one
    // page, settling on a whole page when released, and the view opens at the first page.
    float pageWidth = 0;
    void ScrollBy(Vec2 canvasDelta);
    void BeginDrag();
    void EndDrag(Vec2 canvasDrag);  // the whole drag, from press to release
    int page() const;               // the page shown (0 first), with pages

  protected:
    void OnEnable() override;

  private:
    int dragStartPage_ = 0;
};

}  // namespace eng
