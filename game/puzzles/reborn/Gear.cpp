/*
 * Keeps a gear's visibility in its sprite tint and its turning in vRotation.z. Awake fetches the
 * sprite before Start calls Show, which needs it; Machine then sets sROTATION to start and stop
 * the turning that Update does.
 */
#include "game/puzzles/reborn/Gear.h"

#include "engine/engine.h"
#include "game/inventory/CollectedItem.h"
#include "game/puzzles/reborn/MachinePart.h"

HH_COMPONENT(Gear) {
    c.field("sSpeed", &Gear::sSpeed);
    c.field("thisCollectedItem", &Gear::thisCollectedItem, eng::Required);
}

bool Gear::isUsed() const {
    const CollectedItem* item = thisCollectedItem.get();
    return item && item->isUsed();
}

bool Gear::isShowing() const {
    const eng::SpriteRenderer* sprite = thisSpriteRenderer.get();
    return sprite && machine_part::SameColour(sprite->color, eng::Color::white());
}

bool Gear::isCorrect(const CollectedItem* item) const {
    return machine_part::SameItem(item, thisCollectedItem.get());
}

void Gear::Show(bool act) {
    // Only the tint changes, so a hidden gear's object stays active.
    if (eng::SpriteRenderer* sprite = thisSpriteRenderer.get())
        sprite->color = act ? eng::Color::white() : eng::Color::clear();
}

void Gear::OnPointerUp(const eng::PointerEvent& ev) {
    machine_part::PassTouch(*this, ev);
}

void Gear::Awake() {
    thisTran = gameObject();
    thisSpriteRenderer = GetComponent<eng::SpriteRenderer>();
    // The angle drawn in the editor is where it starts turning from.
    vRotation.z = gameObject()->localRotation();
}

void Gear::Start() {
    Show(isUsed());
}

void Gear::Update() {
    if (!sROTATION) return;
    // With sSpeed 3 and a frame of 0.02 seconds the angle grows by 0.02 * 3 * 10 = 0.6 degrees.
    // The angle is kept when sROTATION goes off, so turning resumes where it stopped.
    vRotation.z += gameObject()->engine().time.deltaTime * sSpeed * 10;
    if (eng::GameObject* tran = thisTran.get()) tran->setLocalRotation(vRotation.z);
}
