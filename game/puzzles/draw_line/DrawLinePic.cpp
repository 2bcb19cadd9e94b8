/*
 * Chooses the picture's look and its answer to a touch from the R7_DRAW_LINE_PUZZLE flag. Init
 * sets the look from the record; DrawLinePuzzle calls Unlock itself when the figure is finished.
 */
#include "game/puzzles/draw_line/DrawLinePic.h"

#include "game/data/TheDataManager.h"
#include "game/rooms/Room.h"

HH_COMPONENT(DrawLinePic) {
    c.base<Item>();
    c.field("GoToRoom", &DrawLinePic::GoToRoom, eng::Required);
    c.field("objUncomplete", &DrawLinePic::objUncomplete, eng::Required);
    c.field("objComplete", &DrawLinePic::objComplete, eng::Required);
}

bool DrawLinePic::isFinishPuzzle() const {
    const TheDataManager* data = TheDataManager::GetInstance();
    return data && data->PLAYER_DATA && data->PLAYER_DATA->R7_DRAW_LINE_PUZZLE;
}

void DrawLinePic::Unlock(bool done) {
    if (eng::GameObject* o = objComplete.get()) o->SetActive(done);
    if (eng::GameObject* o = objUncomplete.get()) o->SetActive(!done);
}

void DrawLinePic::Clicker() {
    if (isFinishPuzzle()) {
        // Only a finished picture gets the base class's click handling; an unfinished one goes
        // straight to the figure's room.
        Item::Clicker();
        return;
    }
    TouchMe();
}

void DrawLinePic::TouchMe() {
    if (isFinishPuzzle()) return;
    if (Room* room = GoToRoom.get()) room->Active(true);
}
