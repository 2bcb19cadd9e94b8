#pragma once
// One of the machine's four gears: invisible until its own gear item is put in place, then shown
// (a white tint) and, while the machine runs, turning at its own speed.
#include "engine/components.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/registry.h"

class CollectedItem;

class Gear : public eng::Component {
  public:
    bool sROTATION = false;
    // The turning speed factor: degrees per second are ten times this (negative turns clockwise).
    float sSpeed = 1;
    // The catalogue entry of the gear item this place takes.
    eng::Ref<CollectedItem> thisCollectedItem;
    // Taken when created.
    eng::Ref<eng::SpriteRenderer> thisSpriteRenderer;
    eng::Ref<eng::GameObject> thisTran;
    // Degrees about the three axes; only the one about the view axis turns.
    struct Angles {
        float x = 0, y = 0, z = 0;
    } vRotation;

    // Its item has been used (is in the inventory's used list).
    bool isUsed() const;
    // The sprite's tint is opaque white.
    bool isShowing() const;
    bool isCorrect(const CollectedItem* item) const;
    void Show(bool act);

    // A touch on the gear is a touch on the machine it belongs to.
    void OnPointerUp(const eng::PointerEvent& ev) override;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};
