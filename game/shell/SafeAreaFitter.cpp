/*
 * Sets the panel's anchors from the screen's safe area once, in Awake, and does nothing on an
 * object without a RectTransform.
 */
#include "game/shell/SafeAreaFitter.h"

#include "engine/registry.h"
#include "engine/services.h"
#include "engine/ui.h"

HH_COMPONENT(SafeAreaFitter) {}

SafeAreaFitter::Anchors SafeAreaFitter::AnchorsFor(eng::Rect safe, int width, int height) {
    if (width <= 0 || height <= 0) return {{0, 0}, {1, 1}};
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // On a 2000 x 1000 screen, a safe area at (100, 0) of 1800 x 950 gives min (0.05, 0) and max
    // (0.95, 0.95).
    return {{safe.x / w, safe.y / h}, {(safe.x + safe.w) / w, (safe.y + safe.h) / h}};
}

void SafeAreaFitter::Awake() {
    auto* panel = GetComponent<eng::RectTransform>();
    if (!panel) return;
    const Anchors a = AnchorsFor(eng::Screen::safeArea(), eng::Screen::width(), eng::Screen::height());
    panel->anchorMin = a.min;
    panel->anchorMax = a.max;
}
