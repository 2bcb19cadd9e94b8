/*
 * Chooses between two picture objects and two answers to a touch from one saved flag,
 * R3_PIC_PEACH_PUZZLE. Nothing is cached: ShowPic, Clicker and TouchMe each ask isFinish() anew,
 * so a picture already on screen changes only when ShowPic runs again.
 */
#include "game/puzzles/pic_peach/PicPuzzle.h"

#include "game/data/TheDataManager.h"
#include "game/feedback/GameFeedback.h"
#include "game/rooms/Room.h"

HH_COMPONENT(PicPuzzle) {
    c.base<Item>();
    c.field("GotoRoom", &PicPuzzle::GotoRoom, eng::Required);
    c.field("objCorrectPic", &PicPuzzle::objCorrectPic, eng::Required);
    c.field("objDefaultPic", &PicPuzzle::objDefaultPic, eng::Required);
    c.op("ShowPic", &PicPuzzle::ShowPic);
}

bool PicPuzzle::isFinish() const {
    const TheDataManager* data = TheDataManager::GetInstance();
    return data && data->PLAYER_DATA && data->PLAYER_DATA->R3_PIC_PEACH_PUZZLE;
}

void PicPuzzle::ShowPic() {
    const bool done = isFinish();
    if (eng::GameObject* pic = objCorrectPic.get()) pic->SetActive(done);
    if (eng::GameObject* pic = objDefaultPic.get()) pic->SetActive(!done);
}

void PicPuzzle::Clicker() {
    if (!isFinish()) {
        feedback::PlaySound(feedback::SOUND::zoom_camera);
        if (Room* room = GotoRoom.get()) room->Active(true);
    }
    TouchMe();
}

void PicPuzzle::TouchMe() {
    // A touch while IS_ZOOMING() is already true ends here, so the sound is not played twice for
    // one zoom.
    if (!isFinish() || !isContainZoomCamera() || IS_ZOOMING()) return;
    feedback::PlaySound(feedback::SOUND::zoom_camera);
    IS_ZOOMING(true);
}
