/*
 * Runs the wall clock from the record. While the CLOCK_PUZZLE flag is down, Update leaves the
 * hands alone and a touch leads to the puzzle's room; once it is up, both hands are driven from
 * the single angle vRotatio and a touch goes to the close-up or the cabinet. Update only moves
 * vRotatio on, so ShowCorrectTime has to give it its start: Init does this for a clock already
 * solved, ClockPuzzle for one solved just now.
 */
#include "game/puzzles/clock/Clock.h"

#include "engine/services.h"
#include "game/audio/TheAudioManager.h"
#include "game/data/TheDataManager.h"
#include "game/feedback/GameFeedback.h"
#include "game/rooms/Room.h"
#include "game/rooms/TheRoomManager.h"

HH_COMPONENT(Clock) {
    c.base<Item>();
    c.field("fSpeedOfMinHand", &Clock::fSpeedOfMinHand);
    c.field("fSpeedOfHourHand", &Clock::fSpeedOfHourHand);
    c.field("tranMinHand", &Clock::tranMinHand, eng::Required);
    c.field("tranHourHand", &Clock::tranHourHand, eng::Required);
    c.field("thisUnitCabinet", &Clock::thisUnitCabinet, eng::Required);
    c.field("auClock", &Clock::auClock);
    c.field("fSpeed", &Clock::fSpeed);
    c.field("vRotatio", &Clock::vRotatio);
    c.op("PlayClockSound", &Clock::PlayClockSound);
}

bool Clock::isFinishPuzzle() const {
    const TheDataManager* data = TheDataManager::GetInstance();
    return data && data->PLAYER_DATA && data->PLAYER_DATA->CLOCK_PUZZLE;
}

void Clock::PlayClockSound() {
    TheAudioManager* audio = TheAudioManager::GetInstance();
    // A sound still playing is left to finish, so repeated touches don't stack it.
    if (audio && audio->SOUND.isPlaying(auClock)) return;
    feedback::PlayClip(auClock);
}

void Clock::ShowCorrectTime() {
    const TheDataManager* data = TheDataManager::GetInstance();
    if (!data || !data->PLAYER_DATA) return;
    const int hour = data->PLAYER_DATA->iCorrectHour, minute = data->PLAYER_DATA->iCorrectMin;
    // Clockwise from twelve is negative about the view axis, so the hands read as the puzzle reads
    // them; the hour hand stands between its hours as a real clock's does.
    vRotatio = -30.0f * (static_cast<float>(hour) + static_cast<float>(minute) / 60.0f);
    if (eng::GameObject* h = tranHourHand.get()) h->setLocalRotation(vRotatio);
    const int minuteMark = minute / 5;  // the minute hand stands on the five-minute marks
    // For 3:30 the hour hand gets -30 * 3.5 = -105, and the minute hand, on mark 6, gets -180.
    if (eng::GameObject* m = tranMinHand.get()) m->setLocalRotation(-static_cast<float>(minuteMark) * 30.0f);
}

void Clock::Init() {
    if (isFinishPuzzle()) ShowCorrectTime();
}

void Clock::Update() {
    if (!isFinishPuzzle()) return;
    vRotatio -= fSpeed * eng::Time::deltaTime();
    if (eng::GameObject* h = tranHourHand.get()) h->setLocalRotation(vRotatio);
    // The minute hand turns twelve times for each turn of the hour hand. An hour hand at -105 puts
    // it at -1260, three and a half turns, which points the same way as -180.
    if (eng::GameObject* m = tranMinHand.get()) m->setLocalRotation(12.0f * vRotatio);
}

void Clock::Clicker() {
    // The first touch only moves to the close-up and sounds the clock. With the close-up already
    // on, or with no zoom camera, the touch goes on to TouchMe and the cabinet.
    if (isFinishPuzzle() && isContainZoomCamera() && !IS_ZOOMING()) {
        IS_ZOOMING(true);
        PlayClockSound();
        return;
    }
    TouchMe();
}

void Clock::TouchMe() {
    if (!isFinishPuzzle()) {
        if (TheRoomManager* rooms = TheRoomManager::GetInstance())
            if (Room* room = rooms->GetRoom(TheRoomManager::ROOM::clock_puzzle)) room->Active(true);
        return;
    }
    if (UnitCabinet* cabinet = thisUnitCabinet.get()) cabinet->Open(!cabinet->isOpenning(), true);
}
