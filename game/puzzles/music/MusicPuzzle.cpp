/*
 * Collects the letters of touched keys in ArrayPlayerChar and compares them with the melody once
 * no place is free. Start sizes that line to the melody, and Update handles a tap in a fixed
 * order: add the letter, check the line, sound the key. A match sets isFinish, which stops input,
 * marks the record and calls OpenScene after a second; a mismatch has ClearPlayerNote free the
 * line after half a second.
 */
#include "game/puzzles/music/MusicPuzzle.h"

#include "engine/checks.h"
#include "engine/services.h"
#include "game/data/TheDataManager.h"
#include "game/feedback/GameFeedback.h"
#include "game/rooms/Room.h"
#include "game/rooms/TheRoomManager.h"

HH_RECORD_NAMED(MusicPuzzle::Note, "MusicPuzzle.Note") {
    c.field("objNote", &MusicPuzzle::Note::objNote, eng::Required);
    c.field("txtNote", &MusicPuzzle::Note::txtNote, eng::Required);
    c.field("auNote", &MusicPuzzle::Note::auNote);
}

HH_COMPONENT(MusicPuzzle) {
    c.field("LIST_CONFIG_NOTE", &MusicPuzzle::LIST_CONFIG_NOTE, eng::Required);
    c.field("auHorrorPiano1", &MusicPuzzle::auHorrorPiano1);
    c.field("auHorrorPiano2", &MusicPuzzle::auHorrorPiano2);
    c.field("thisCamera", &MusicPuzzle::thisCamera, eng::Required);
    c.field("txtNote", &MusicPuzzle::txtNote, eng::Required);
    c.field("strCorrectNote", &MusicPuzzle::strCorrectNote, eng::Required);
    // The two names are the strings Check hands to Invoke, so a rename has to be made in both
    // places.
    c.op("OpenScene", &MusicPuzzle::OpenScene);
    c.op("ClearPlayerNote", &MusicPuzzle::ClearPlayerNote);
    // A line is compared only once it is full, so a melody no key can play, or none at all, leaves
    // the piano unsolvable.
    c.check([](const MusicPuzzle& self, eng::Checks& k) {
        // An empty letter would read as 0, the mark of a free place, and pressing that key would
        // never fill the line.
        for (size_t i = 0; i < self.LIST_CONFIG_NOTE.size(); ++i)
            if (self.LIST_CONFIG_NOTE[i].txtNote.size() != 1)
                k.problem("LIST_CONFIG_NOTE/" + std::to_string(i) + "/txtNote",
                          "a key's letter is one character");
        if (self.strCorrectNote.empty()) k.problem("strCorrectNote", "the melody has no notes");
        for (char note : self.strCorrectNote) {
            bool played = false;
            for (const MusicPuzzle::Note& n : self.LIST_CONFIG_NOTE) played |= n.txtNOTE() == note;
            if (!played)
                k.problem("strCorrectNote", std::string("no key plays the melody's note '") + note + "'");
        }
    });
}

void MusicPuzzle::Note::PlaySound() const {
    feedback::PlayClip(auNote);
}

void MusicPuzzle::Start() {
    ArrayCorrectChar.assign(strCorrectNote.begin(), strCorrectNote.end());
    // Both arrays must have the same length: the vector comparison in Check is false for different
    // sizes.
    ArrayPlayerChar.assign(ArrayCorrectChar.size(), '\0');
    if (eng::Text* text = txtNote.get()) text->text.clear();
}

const MusicPuzzle::Note* MusicPuzzle::GetNote(const eng::GameObject* obj) const {
    if (!obj) return nullptr;
    // Keys are matched by object identity, so the collider has to sit on objNote itself.
    for (const Note& n : LIST_CONFIG_NOTE)
        if (n.objNOTE() == obj) return &n;
    return nullptr;
}

void MusicPuzzle::Update() {
    if (isFinish || !eng::Input::GetPointerUp()) return;
    const eng::Vec2 at = eng::Input::pointerPosition();
    const Note* key = GetNote(thisRaycastClicker.GetObjCollider(thisCamera.get(), at.x, at.y));
    if (!key) return;
    AddPlayerChar(key->txtNOTE());
    Check();
    key->PlaySound();
}

void MusicPuzzle::ShowLine() {
    std::string line;
    // Free places are skipped, so the text holds only letters played.
    for (char c : ArrayPlayerChar)
        if (c != '\0') line += c;
    if (eng::Text* text = txtNote.get()) text->text = line;
}

// Fills the first free place, left to right. On a full line the loop finds none and the letter is
// dropped, though Update still sounds the key.
void MusicPuzzle::AddPlayerChar(char c) {
    for (char& place : ArrayPlayerChar)
        if (place == '\0') {
            place = c;
            ShowLine();
            return;
        }
}

void MusicPuzzle::Check() {
    for (char c : ArrayPlayerChar)
        if (c == '\0') return;
    // Order and repeats count: for the melody ABA the line AAB is wrong, though it uses the same
    // letters.
    if (ArrayPlayerChar == ArrayCorrectChar) {
        isFinish = true;
        if (TheDataManager* data = TheDataManager::GetInstance(); data && data->PLAYER_DATA)
            data->PLAYER_DATA->MUSIC_PUZZLE = true;
        Invoke("OpenScene", 1.0f);
        feedback::PlayClip(auHorrorPiano2);
        return;
    }
    Invoke("ClearPlayerNote", 0.5f);
    feedback::PlayClip(auHorrorPiano1);
}

void MusicPuzzle::ClearPlayerNote() {
    ArrayPlayerChar.assign(ArrayCorrectChar.size(), '\0');
    if (eng::Text* text = txtNote.get()) text->text.clear();
}

void MusicPuzzle::OpenScene() {
    if (TheRoomManager* rooms = TheRoomManager::GetInstance())
        if (Room* room = rooms->GetRoom(TheRoomManager::ROOM::room_reborn)) room->Active(true);
}
