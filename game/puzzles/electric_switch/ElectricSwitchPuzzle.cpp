/*
 * Turns pairs of tapped terminals into wires. Update ray-casts a released pointer, then either
 * flips the door or fills objButtonElectric1 and after it objButtonElectric2; a full pair goes to
 * the first hidden Line. When the last Line is shown, Check either schedules ResetLine or sets
 * SWITCH_PUZZLE, which ElectricSwitch reads, and starts ieAnimation. The two picks carry over from
 * tap to tap, and isFinish stops further input.
 */
#include "game/puzzles/electric_switch/ElectricSwitchPuzzle.h"

#include <algorithm>

#include "engine/checks.h"
#include "engine/services.h"
#include "game/data/TheDataManager.h"
#include "game/feedback/GameFeedback.h"
#include "game/puzzles/electric_switch/ButtonElectric.h"
#include "game/puzzles/electric_switch/Line.h"
#include "game/rooms/Room.h"
#include "game/rooms/TheRoomManager.h"

HH_COMPONENT(ElectricSwitchPuzzle) {
    c.field("objCloseDoor", &ElectricSwitchPuzzle::objCloseDoor, eng::Required);
    c.field("objOpenDoor", &ElectricSwitchPuzzle::objOpenDoor, eng::Required);
    c.field("LIST_BUTTON_ELECTRIC", &ElectricSwitchPuzzle::LIST_BUTTON_ELECTRIC, eng::Required);
    c.field("LIST_LINE", &ElectricSwitchPuzzle::LIST_LINE, eng::Required);
    c.field("thisCamera", &ElectricSwitchPuzzle::thisCamera);
    c.field("auTouchingButton", &ElectricSwitchPuzzle::auTouchingButton);
    c.field("auTouchingOpen", &ElectricSwitchPuzzle::auTouchingOpen);
    // Check passes this same name to Invoke, so the two strings have to change together.
    c.op("ResetLine", &ElectricSwitchPuzzle::ResetLine);
    c.check([](const ElectricSwitchPuzzle& self, eng::Checks& k) {
        // all_of is true for an empty list, so without wires the panel would count as both fully
        // drawn and correct.
        if (self.LIST_LINE.empty()) k.problem("LIST_LINE", "the panel needs at least one wire");
    });
}

namespace {

// The tint of a picked terminal.
const eng::Color kPicked{1, 0.92156863f, 0.015686275f, 1};

}  // namespace

void ElectricSwitchPuzzle::Start() {
    if (!thisCamera) thisCamera = eng::Camera::main();
}

Line* ElectricSwitchPuzzle::GetLine() const {
    for (const eng::Ref<Line>& ref : LIST_LINE)
        if (Line* line = ref.get(); line && !line->isActive()) return line;
    return nullptr;
}

// An empty reference counts as not drawn, so one empty entry in LIST_LINE keeps Check from
// running.
bool ElectricSwitchPuzzle::isAllLineActived() const {
    return std::all_of(LIST_LINE.begin(), LIST_LINE.end(),
                       [](const eng::Ref<Line>& l) { return l && l->isActive(); });
}

bool ElectricSwitchPuzzle::isCorrect() const {
    return std::all_of(LIST_LINE.begin(), LIST_LINE.end(),
                       [](const eng::Ref<Line>& l) { return l && l->isCorrect(); });
}

void ElectricSwitchPuzzle::Update() {
    if (isFinish || !eng::Input::GetPointerUp()) return;
    const eng::Vec2 at = eng::Input::pointerPosition();
    eng::GameObject* hit = thisRaycastClicker.GetObjCollider(thisCamera.get(), at.x, at.y);
    if (!hit) return;
    if (hit == objCloseDoor.get() || hit == objOpenDoor.get()) {
        // The picture that was hit gives the new state: hitting the closed door means open, so it
        // is hidden and the open one shown; hitting the open door does the reverse.
        const bool open = hit == objCloseDoor.get();
        if (eng::GameObject* closed = objCloseDoor.get()) closed->SetActive(!open);
        if (eng::GameObject* opened = objOpenDoor.get()) opened->SetActive(open);
        feedback::PlayClip(auTouchingOpen);
        return;
    }
    ButtonElectric* button = hit->GetComponent<ButtonElectric>();
    // ResetLine restores only the listed terminals, so one outside the list must not be tinted or
    // picked.
    if (!button || std::none_of(LIST_BUTTON_ELECTRIC.begin(), LIST_BUTTON_ELECTRIC.end(),
                                [&](const eng::Ref<ButtonElectric>& b) { return b.get() == button; }))
        return;
    feedback::PlayClip(auTouchingButton);
    if (!objButtonElectric1) {
        objButtonElectric1 = button;
        button->SetColor(kPicked);
        return;
    }
    // Both picks stay set only when no wire was free for them; further terminal taps are then
    // dropped until ResetLine clears the pair.
    if (objButtonElectric2) return;
    objButtonElectric2 = button;
    button->SetColor(kPicked);
    // A second tap on the picked terminal takes the pick back and uses no wire.
    if (objButtonElectric1.get() == button) {
        button->ResetButton();
        objButtonElectric1 = nullptr;
        objButtonElectric2 = nullptr;
        return;
    }
    Line* wire = GetLine();
    if (!wire) return;
    TheDataManager::DebugLog(wire->gameObject()->name);
    // Must come before Draw: isActive(true) forgets the second terminal, so in the reverse order
    // the wire would lose its partner and isCorrect would fail.
    wire->isActive(true);
    wire->Draw(objButtonElectric1.get(), objButtonElectric2.get());
    objButtonElectric1 = nullptr;
    objButtonElectric2 = nullptr;
    if (isAllLineActived()) Check();
}

void ElectricSwitchPuzzle::Check() {
    if (!isCorrect()) {
        Invoke("ResetLine", 0.25f);
        return;
    }
    // Set before the sequence starts, so a tap during its waits cannot open the door again.
    isFinish = true;
    if (TheDataManager* data = TheDataManager::GetInstance(); data && data->PLAYER_DATA)
        data->PLAYER_DATA->SWITCH_PUZZLE = true;
    StartSequence(ieAnimation());
}

// Also drops a pick made during the delay before this runs, so the next attempt starts with no
// terminal chosen.
void ElectricSwitchPuzzle::ResetLine() {
    objButtonElectric1 = nullptr;
    objButtonElectric2 = nullptr;
    for (const eng::Ref<Line>& ref : LIST_LINE)
        if (Line* line = ref.get()) line->isActive(false);
    for (const eng::Ref<ButtonElectric>& ref : LIST_BUTTON_ELECTRIC)
        if (ButtonElectric* b = ref.get()) b->ResetButton();
}

eng::Sequence ElectricSwitchPuzzle::ieAnimation() {
    co_await eng::WaitSeconds{0.3f};
    if (eng::GameObject* closed = objCloseDoor.get()) closed->SetActive(true);
    if (eng::GameObject* opened = objOpenDoor.get()) opened->SetActive(false);
    co_await eng::WaitSeconds{1.0f};
    if (TheRoomManager* rooms = TheRoomManager::GetInstance())
        if (Room* room = rooms->GetRoom(TheRoomManager::ROOM::room_6)) room->Active(true);
}
