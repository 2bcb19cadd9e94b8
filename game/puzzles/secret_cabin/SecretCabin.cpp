#include "game/puzzles/secret_cabin/SecretCabin.h"

#include "game/data/TheDataManager.h"
#include "game/rooms/Room.h"
#include "game/rooms/TheRoomManager.h"

HH_COMPONENT(SecretCabin) {
    c.base<Item>();
    c.field("aniOpenDoor", &SecretCabin::aniOpenDoor, eng::Required);
    c.field("objHindingObj", &SecretCabin::objHindingObj);
    c.op("OpenCabin", &SecretCabin::OpenCabin);
}

bool SecretCabin::isSecretCabinetPuzzleFinish() const {
    const TheDataManager* data = TheDataManager::GetInstance();
    return data && data->PLAYER_DATA && data->PLAYER_DATA->SECRET_CABINET_PUZZLE;
}

void SecretCabin::OnEnable() {
    Item::OnEnable();
    if (!isSecretCabinetPuzzleFinish()) return;
    if (eng::Animator* door = aniOpenDoor.get()) door->SetBool("finish", true);
    if (eng::GameObject* hidden = objHindingObj.get()) hidden->SetActive(true);
}

void SecretCabin::TouchMe() {
    PlayTouchingSound();
    if (isSecretCabinetPuzzleFinish()) return;
    if (TheRoomManager* rooms = TheRoomManager::GetInstance())
        if (Room* room = rooms->GetRoom(TheRoomManager::ROOM::room_secret_cabin)) room->Active(true);
}

void SecretCabin::OpenCabin() {
    StartSequence(IeOpenCabin());
}

eng::Sequence SecretCabin::IeOpenCabin() {
    if (isOpened) co_return;
    isOpened = true;
    // The scale opens the cabinet as the study comes back into view, and the enable hook has already
    // shown it open by then: the swing is played from the closed door, and what it hides appears
    // once the door is out of the way.
    if (eng::Animator* door = aniOpenDoor.get()) {
        door->SetBool("finish", false);
        door->SetBool("open", true);
    }
    if (eng::GameObject* hidden = objHindingObj.get()) hidden->SetActive(false);
    co_await eng::WaitSeconds{0.8f};
    if (eng::GameObject* hidden = objHindingObj.get()) hidden->SetActive(isSecretCabinetPuzzleFinish());
}
