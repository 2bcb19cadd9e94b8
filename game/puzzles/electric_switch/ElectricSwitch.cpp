/*
 * Decides what a tap does by asking the player record each time. While SWITCH_PUZZLE is unset, or
 * there is no record, a tap only activates the puzzle room. ElectricSwitchPuzzle sets that flag,
 * and from then on a tap flips isTurnOn and brings the hint and the button's sprite into line with
 * it.
 */
#include "game/puzzles/electric_switch/ElectricSwitch.h"

#include "engine/registry.h"
#include "game/data/TheDataManager.h"
#include "game/feedback/GameFeedback.h"
#include "game/rooms/Room.h"
#include "game/rooms/TheRoomManager.h"

HH_COMPONENT(ElectricSwitch) {
    c.field("objHint", &ElectricSwitch::objHint, eng::Required);
    c.field("isTurnOn", &ElectricSwitch::isTurnOn);
    c.field("sprTurnOn", &ElectricSwitch::sprTurnOn);
    c.field("sprTurnOff", &ElectricSwitch::sprTurnOff);
    c.field("thisButtonRender", &ElectricSwitch::thisButtonRender);
    c.field("auTouching", &ElectricSwitch::auTouching);
}

bool ElectricSwitch::isFinishPuzzle() const {
    const TheDataManager* data = TheDataManager::GetInstance();
    return data && data->PLAYER_DATA && data->PLAYER_DATA->SWITCH_PUZZLE;
}

void ElectricSwitch::OnPointerUp(const eng::PointerEvent&) {
    if (!isFinishPuzzle()) {
        if (TheRoomManager* rooms = TheRoomManager::GetInstance())
            if (Room* room = rooms->GetRoom(TheRoomManager::ROOM::electric_switch_puzzle)) room->Active(true);
        // Leaves isTurnOn alone, so tapping cannot switch the light before the puzzle is solved.
        return;
    }
    isTurnOn = !isTurnOn;
    if (eng::GameObject* hint = objHint.get()) hint->SetActive(isTurnOn);
    if (eng::SpriteRenderer* r = thisButtonRender.get()) r->sprite = isTurnOn ? sprTurnOn : sprTurnOff;
    feedback::PlayClip(auTouching);
}
