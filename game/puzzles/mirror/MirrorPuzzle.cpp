/*
 * Runs the candle close-up of a mirror: it turns a tap into a candle set, a candle returned or a
 * trip back to the room, and keeps the player record in step. Update finds the object under the
 * pointer and OnTap decides what the tap means. A change to a holder goes through Shell's CANDLE
 * setter, which updates the pictures in both views and the saved id together. The solved state
 * lives only in the record, so it is read afresh on each tap. At Awake the holders are refilled
 * from the record through that same setter. The registration block also checks that the content
 * can be solved.
 */
#include "game/puzzles/mirror/MirrorPuzzle.h"

#include <algorithm>
#include <set>

#include "engine/checks.h"
#include "engine/input.h"
#include "game/data/TheDataManager.h"
#include "game/feedback/GameFeedback.h"
#include "game/inventory/CollectedItem.h"
#include "game/inventory/TheCollectedItemManager.h"
#include "game/props/Film.h"
#include "game/rooms/Room.h"

namespace {

using ThePlayerData = TheDataManager::ThePlayerData;

// Null while there is no data manager or it holds no player data. The callers here test for that:
// reads then give an empty or false answer, and writes are dropped.
ThePlayerData* Record() {
    TheDataManager* data = TheDataManager::GetInstance();
    return data ? data->PLAYER_DATA.get() : nullptr;
}

// Compares ids rather than pointers, so another object with the same strId counts as the listed
// candle. Empty entries are passed over, and a null item is never listed.
bool Listed(const std::vector<eng::Ref<CollectedItem>>& list, const CollectedItem* item) {
    if (!item) return false;
    return std::any_of(list.begin(), list.end(), [&](const eng::Ref<CollectedItem>& entry) {
        const CollectedItem* candle = entry.get();
        return candle && candle->strId == item->strId;
    });
}

bool Shown(const eng::Ref<eng::GameObject>& obj) {
    const eng::GameObject* o = obj.get();
    return o && o->activeSelf();
}

void Show(const eng::Ref<eng::GameObject>& obj, bool on) {
    if (eng::GameObject* o = obj.get()) o->SetActive(on);
}

// The candle id the record keeps for a holder; a record from before the holders were saved keeps none.
std::string SavedCandle(int index) {
    const ThePlayerData* record = Record();
    return record ? ThePlayerData::IdAt(record->R8_MIRROR_SHELL_CANDLE_ID, index) : std::string();
}

void SaveCandle(int index, const std::string& id) {
    ThePlayerData* record = Record();
    // The cast also rejects negative indices: -1 becomes a huge size_t and fails the same test as
    // an index past the last holder.
    if (!record || static_cast<size_t>(index) >= ThePlayerData::kMirrorHolders) return;
    ThePlayerData::SetIdAt(record->R8_MIRROR_SHELL_CANDLE_ID, ThePlayerData::kMirrorHolders, index, id);
}

}  // namespace

// objShortCandle, objLongCandle and thisCandle are not content fields, because Init fills them
// when the puzzle wakes.
HH_RECORD_NAMED(MirrorPuzzle::Shell, "MirrorPuzzle.Shell") {
    c.field("iShellIndex", &MirrorPuzzle::Shell::iShellIndex, eng::Required);
    c.field("thisMirrorPuzzle", &MirrorPuzzle::Shell::thisMirrorPuzzle);
    c.field("objShell", &MirrorPuzzle::Shell::objShell, eng::Required);
    c.field("objR8ShortCandle", &MirrorPuzzle::Shell::objR8ShortCandle);
    c.field("objR8LongCandle", &MirrorPuzzle::Shell::objR8LongCandle);
    c.field("isLongCandle", &MirrorPuzzle::Shell::isLongCandle, eng::Required);
}

HH_COMPONENT(MirrorPuzzle) {
    c.field("thisFilm", &MirrorPuzzle::thisFilm);
    c.field("GoToRoom", &MirrorPuzzle::GoToRoom, eng::Required);
    c.field("thisCamera", &MirrorPuzzle::thisCamera, eng::Required);
    c.field("auTouching", &MirrorPuzzle::auTouching);
    c.field("LIST_SHORT_CANLDE_CANBE_ADD", &MirrorPuzzle::LIST_SHORT_CANLDE_CANBE_ADD, eng::Required);
    c.field("LIST_LONG_CANLDE_CANBE_ADD", &MirrorPuzzle::LIST_LONG_CANLDE_CANBE_ADD, eng::Required);
    c.field("LIST_SHELL", &MirrorPuzzle::LIST_SHELL, eng::Required);
    // Content that loads but leaves the mirror closed for good: a holder without its two candles
    // (never right), two holders on one record entry (one forgets the other), or more holders
    // wanting a length than there are candles of it.
    c.check([](const MirrorPuzzle& self, eng::Checks& k) {
        if (const Room* room = self.GoToRoom.get()) {
            const std::string path = eng::Checks::pathOf(room->gameObject());
            k.require("listed room", path, "GoToRoom",
                      "the puzzle returns to " + path + ", which is not in the room list");
        }
        // Sets of ids, so a candle listed twice counts once in the totals compared below.
        std::set<std::string> shortIds, longIds;
        for (auto [name, list, ids] :
             {std::tuple{"LIST_SHORT_CANLDE_CANBE_ADD", &self.LIST_SHORT_CANLDE_CANBE_ADD, &shortIds},
              std::tuple{"LIST_LONG_CANLDE_CANBE_ADD", &self.LIST_LONG_CANLDE_CANBE_ADD, &longIds}})
            for (size_t i = 0; i < list->size(); ++i) {
                const std::string field = std::string(name) + "/" + std::to_string(i);
                const CollectedItem* candle = (*list)[i].get();
                if (!candle) {
                    k.problem(field, "an empty entry");
                    continue;
                }
                ids->insert(candle->strId);
                k.require("catalogue item", candle->strId, field,
                          "the candle '" + candle->strId + "' is not in the item catalogue",
                          eng::Scope::Content);
            }
        if (self.LIST_SHELL.empty()) k.problem("LIST_SHELL", "no holders: the puzzle could never be solved");
        std::set<int> indices;
        size_t wantLong = 0, wantShort = 0;
        for (size_t i = 0; i < self.LIST_SHELL.size(); ++i) {
            const MirrorPuzzle::Shell& shell = self.LIST_SHELL[i];
            const std::string field = "LIST_SHELL/" + std::to_string(i);
            (shell.isLongCandle ? wantLong : wantShort) += 1;
            // The sign is tested before the cast, and only an index within range enters the set.
            // An index is therefore reported either as out of range or as a duplicate, not as
            // both.
            if (shell.iShellIndex < 0 ||
                static_cast<size_t>(shell.iShellIndex) >= TheDataManager::ThePlayerData::kMirrorHolders)
                k.problem(field + "/iShellIndex",
                          "the record keeps holders 0 to " +
                              std::to_string(TheDataManager::ThePlayerData::kMirrorHolders - 1));
            else if (!indices.insert(shell.iShellIndex).second)
                k.problem(field + "/iShellIndex",
                          "a second holder on record entry " + std::to_string(shell.iShellIndex));
            // Init takes child 0 and child 1 by position, so both must exist and stand in that
            // order.
            if (const eng::GameObject* holder = shell.objShell.get(); holder && holder->childCount() < 2)
                k.problem(field + "/objShell",
                          "a holder's first two children are its short and its long candle");
            if (const MirrorPuzzle* owner = shell.thisMirrorPuzzle.get(); owner && owner != &self)
                k.problem(field + "/thisMirrorPuzzle", "the holder belongs to another puzzle");
        }
        // A candle on both lists can fill only one holder, so the union is counted as well. With
        // four long ids and two short ones, one of them shared, four long and two short holders
        // pass both length tests, yet the union has five ids for six holders and is reported.
        std::set<std::string> all = shortIds;
        all.insert(longIds.begin(), longIds.end());
        if (wantLong > longIds.size())
            k.problem("LIST_LONG_CANLDE_CANBE_ADD", std::to_string(wantLong) +
                                                        " holders want a long candle, " +
                                                        std::to_string(longIds.size()) + " long candles");
        if (wantShort > shortIds.size())
            k.problem("LIST_SHORT_CANLDE_CANBE_ADD", std::to_string(wantShort) +
                                                         " holders want a short candle, " +
                                                         std::to_string(shortIds.size()) + " short candles");
        if (self.LIST_SHELL.size() > all.size())
            k.problem("LIST_SHELL", std::to_string(self.LIST_SHELL.size()) + " holders, " +
                                        std::to_string(all.size()) + " candles");
    });
}

// ---- a holder ----

CollectedItem* MirrorPuzzle::Shell::CANDLE() const {
    return thisCandle.get();
}

// Emptying a holder only hides the four pictures and clears the saved id. It does not return the
// candle to the inventory, so a caller that removes one must call TakeBack itself, as OnTap does.
// The length shown comes from the owner puzzle's lists; without an owner no picture is shown.
void MirrorPuzzle::Shell::CANDLE(CollectedItem* v) {
    thisCandle = v;
    const MirrorPuzzle* puzzle = thisMirrorPuzzle.get();
    if (v) {
        const bool isShort = puzzle && puzzle->isShortCandle(v);
        const bool isLong = puzzle && puzzle->isLongCandle(v);
        Show(objShortCandle, isShort);
        Show(objR8ShortCandle, isShort);
        Show(objLongCandle, isLong);
        Show(objR8LongCandle, isLong);
        v->UseItem();
        SaveCandle(iShellIndex, v->strId);
        return;
    }
    for (auto* candle : {&objShortCandle, &objR8ShortCandle, &objLongCandle, &objR8LongCandle})
        Show(*candle, false);
    SaveCandle(iShellIndex, "");
}

// Goes through the CANDLE setter even when nothing is restored, so pictures left visible in the
// content are hidden. An id that is unknown or refused is thereby also erased from the record.
void MirrorPuzzle::Shell::Init() {
    if (const eng::GameObject* holder = objShell.get()) {
        objShortCandle = holder->child(0);
        objLongCandle = holder->child(1);
    }
    const std::string id = SavedCandle(iShellIndex);
    CollectedItem* candle = nullptr;
    if (!id.empty())
        if (const TheCollectedItemManager* inventory = TheCollectedItemManager::GetInstance())
            candle = inventory->GetCollectItemData(id);
    // A damaged save may name an item that is no candle here; putting it back would use it up, and
    // a key used up that way would be lost to the lock that needs it. The holder stays empty.
    const MirrorPuzzle* puzzle = thisMirrorPuzzle.get();
    if (candle && !(puzzle && puzzle->isContaint(candle))) candle = nullptr;
    CANDLE(candle);
}

// Judged by which close-up picture is showing, not by thisCandle, so it relies on the setter
// having run. The ledge pictures play no part. A holder wanting a long candle is wrong while only
// its short one shows, and an empty holder is wrong for either length.
bool MirrorPuzzle::Shell::isCorrectCandle() const {
    return (Shown(objLongCandle) && isLongCandle) || (Shown(objShortCandle) && !isLongCandle);
}

// ---- the puzzle ----

bool MirrorPuzzle::isFinish() const {
    const ThePlayerData* record = Record();
    return record && record->R8_MIRROR_PUZZLE;
}

void MirrorPuzzle::isFinish(bool value) {
    if (ThePlayerData* record = Record()) record->R8_MIRROR_PUZZLE = value;
}

bool MirrorPuzzle::isShortCandle(const CollectedItem* item) const {
    return Listed(LIST_SHORT_CANLDE_CANBE_ADD, item);
}

bool MirrorPuzzle::isLongCandle(const CollectedItem* item) const {
    return Listed(LIST_LONG_CANLDE_CANBE_ADD, item);
}

bool MirrorPuzzle::isContaint(const CollectedItem* item) const {
    return isShortCandle(item) || isLongCandle(item);
}

MirrorPuzzle::Shell* MirrorPuzzle::GetShell(const eng::GameObject* obj) {
    // Without this test a null object would match a holder whose objShell is empty.
    if (!obj) return nullptr;
    for (Shell& shell : LIST_SHELL)
        if (shell.objShell.get() == obj) return &shell;
    return nullptr;
}

// True for an empty list, but Check is called only after a candle has been set, so a puzzle
// without holders is not solved this way.
bool MirrorPuzzle::isComplete() const {
    return std::all_of(LIST_SHELL.begin(), LIST_SHELL.end(),
                       [](const Shell& s) { return s.isCorrectCandle(); });
}

void MirrorPuzzle::Check() {
    if (!isComplete()) return;
    // Recorded before the return starts, so a tap during the delay finds the puzzle finished and
    // can no longer take a candle out.
    isFinish(true);
    ReturnToRoom();
}

void MirrorPuzzle::ReturnToRoom() {
    if (Room* room = GoToRoom.get()) StartSequence(room->IeActive(true, 0.5f));
}

// Created with the house, so the candles are back on the ledge from the first look at the room.
void MirrorPuzzle::Awake() {
    for (Shell& shell : LIST_SHELL) {
        // Must come before Init, which asks the owner whether the saved item is a candle. With no
        // owner each saved candle would be refused and its record entry cleared.
        if (!shell.thisMirrorPuzzle) shell.thisMirrorPuzzle = this;
        shell.Init();
    }
}

void MirrorPuzzle::Update() {
    if (!eng::Input::GetPointerUp()) return;
    const eng::Vec2 at = eng::Input::pointerPosition();
    // Nothing under a popup or a heads-up button: the tap is not on the close-up.
    if (eng::GameObject* hit = thisRaycastClicker.GetObjCollider(thisCamera.get(), at.x, at.y)) OnTap(hit);
}

void MirrorPuzzle::OnTap(eng::GameObject* hit) {
    if (Film* film = thisFilm.get()) film->IePlay(0.3f);
    // Once solved, a tap on any collider of the close-up leads back to the room and the holders
    // stay as they are.
    if (isFinish()) {
        ReturnToRoom();
        return;
    }
    TheDataManager::DebugLog(hit->name);
    Shell* shell = GetShell(hit);
    // A collider that is no holder ends the tap here, without the refusal sound.
    if (!shell) return;
    // A full holder gives its candle back and takes no other with the same tap.
    if (CollectedItem* held = shell->CANDLE()) {
        // The item is returned first and the holder cleared after. The local pointer keeps hold of
        // the candle, since the setter drops thisCandle.
        held->TakeBack();
        shell->CANDLE(nullptr);
        return;
    }
    CollectedItem* selected = TheCollectedItemManager::SelectedItem();
    if (selected && isContaint(selected)) {
        // A candle of the wrong length is accepted too, and simply leaves Check unsatisfied. The
        // setter must run first, because Check reads the pictures it has just switched.
        shell->CANDLE(selected);
        Check();
        return;
    }
    feedback::PlayClip(auTouching);
}
