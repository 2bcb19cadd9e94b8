#pragma once
// Gears that turn on their own, for the look of a machine. Nothing is stored.
#include <vector>

#include "engine/object.h"
#include "engine/registry.h"

class MachineGear : public eng::Component {
  public:
    struct GearElement {
        eng::Ref<eng::GameObject> tranGear;
        // Degrees per second of game time.
        float fSpeed = 0.1f;
        // The gear's angles; only the one about the view axis turns (and shows, in a flat picture).
        struct Angles {
            float x = 0, y = 0, z = 0;
        } vRotation;
        bool bRotation = false;

        bool isRotation() const { return bRotation; }
        void isRotation(bool v) { bRotation = v; }
        // One frame of turning.
        void Update(float deltaTime);
    };

    std::vector<GearElement> LIST_GEAR;
    int iTotalGear = 0;

  protected:
    void Start() override;
    void Update() override;
};

HH_INLINE_RECORD(MachineGear::GearElement)
