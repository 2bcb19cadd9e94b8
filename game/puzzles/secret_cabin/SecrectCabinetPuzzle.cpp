/*
 * Runs a weighing scale: taps put animals on its places or take them off, and two full pans of
 * equal weight open a cabinet. Update hands a released pointer to Tap, which changes one place
 * and, after putting an animal down, calls Check; a balance there sets the solved flag and starts
 * IeFinish. A place's position in LIST_MINI_TRACK decides its pan: the first kPlacesOnAPan entries
 * make pan 0, the rest the other. The solved flag lives in the player record, and once it is set
 * taps do nothing. The registration block also tests that the data can be solved.
 */
#include "game/puzzles/secret_cabin/SecrectCabinetPuzzle.h"

#include <bit>
#include <map>
#include <set>
#include <string>

#include "engine/checks.h"
#include "engine/services.h"
#include "game/data/TheDataManager.h"
#include "game/feedback/GameFeedback.h"
#include "game/inventory/CollectedItem.h"
#include "game/inventory/TheCollectedItemManager.h"
#include "game/props/Film.h"
#include "game/puzzles/secret_cabin/MiniTrack.h"
#include "game/puzzles/secret_cabin/SecretCabin.h"
#include "game/rooms/Room.h"
#include "game/rooms/TheRoomManager.h"

namespace {

using Row = SecrectCabinetPuzzle::ConfigAnimalWeigh;

// Null when there is no data manager or it holds no player data, so callers test the result first.
TheDataManager::ThePlayerData* Record() {
    TheDataManager* data = TheDataManager::GetInstance();
    return data ? data->PLAYER_DATA.get() : nullptr;
}

// Whether four different animals of the table weigh as much as four others: without such a split
// the scale could never be solved. Tables larger than the house will ever need are not searched.
bool CanBalance(const std::vector<int>& weights) {
    const size_t n = weights.size();
    if (n < 8) return false;
    if (n > 16) return true;
    // Groups of four animals seen so far, by total weight; bit i of a mask stands for weights[i].
    // Weights 1 to 8 can balance, for example, because 1+2+7+8 and 3+4+5+6 both make 18: masks
    // 0xC3 and 0x3C, which share no bit.
    std::map<int, std::vector<unsigned>> bySum;
    for (unsigned mask = 0; mask < (1u << n); ++mask) {
        if (std::popcount(mask) != SecrectCabinetPuzzle::kPlacesOnAPan) continue;
        int sum = 0;
        for (size_t i = 0; i < n; ++i)
            if (mask & (1u << i)) sum += weights[i];
        // An animal cannot stand on both pans, so an equal sum counts only when the masks are
        // disjoint. The mask joins its group after this loop, so each pair is compared once.
        for (unsigned other : bySum[sum])
            if (!(other & mask)) return true;
        bySum[sum].push_back(mask);
    }
    return false;
}

}  // namespace

HH_RECORD_NAMED(SecrectCabinetPuzzle::ConfigAnimalWeigh, "SecrectCabinetPuzzle.ConfigAnimalWeigh") {
    c.field("thisAnimal", &Row::thisAnimal, eng::Required);
    c.field("iWeight", &Row::iWeight, eng::Required);
    c.field("sprWeight", &Row::sprWeight, eng::Required);
}

HH_COMPONENT(SecrectCabinetPuzzle) {
    c.field("LIST_MINI_TRACK", &SecrectCabinetPuzzle::LIST_MINI_TRACK, eng::Required);
    c.field("LIST_CONFIG_WEIGHT", &SecrectCabinetPuzzle::LIST_CONFIG_WEIGHT, eng::Required);
    c.field("thisCamera", &SecrectCabinetPuzzle::thisCamera, eng::Required);
    c.field("auTouching", &SecrectCabinetPuzzle::auTouching);
    c.field("thisFilm", &SecrectCabinetPuzzle::thisFilm);
    c.field("thisSecretCabin", &SecrectCabinetPuzzle::thisSecretCabin, eng::Required);
    c.op("Check", &SecrectCabinetPuzzle::Check);
    // The balance test reads two pans of four, and each place keeps one entry of the record's list:
    // a place missing, doubled or belonging to another scale leaves the scale unsolvable or its
    // record muddled.
    c.check([](const SecrectCabinetPuzzle& self, eng::Checks& k) {
        const size_t places = TheDataManager::ThePlayerData::kScalePlaces;
        if (self.LIST_MINI_TRACK.size() != places)
            k.problem("LIST_MINI_TRACK", "the scale has " + std::to_string(places) + " places, two pans of " +
                                             std::to_string(SecrectCabinetPuzzle::kPlacesOnAPan));
        std::set<int> indexes;
        for (size_t i = 0; i < self.LIST_MINI_TRACK.size(); ++i) {
            const std::string at = "LIST_MINI_TRACK/" + std::to_string(i);
            const MiniTrack* place = self.LIST_MINI_TRACK[i].get();
            if (!place) {
                k.problem(at, "a place of the scale is missing");
                continue;
            }
            if (place->thisSecrectCabinetPuzzle.get() != &self)
                k.problemAt(*place, "thisSecrectCabinetPuzzle", "the place belongs to another scale");
            // The insert fails for an index already seen: if two places both hold 3, the second
            // one is reported.
            if (!indexes.insert(place->iIndex).second)
                k.problemAt(*place, "iIndex",
                            "two places keep entry " + std::to_string(place->iIndex) + " of the record");
        }
        std::set<std::string> animals;
        // Takes one weight per animal: a repeated row would let CanBalance put the same animal on
        // the scale twice.
        std::vector<int> weights;
        for (size_t i = 0; i < self.LIST_CONFIG_WEIGHT.size(); ++i) {
            const std::string at = "LIST_CONFIG_WEIGHT/" + std::to_string(i) + "/thisAnimal";
            const CollectedItem* animal = self.LIST_CONFIG_WEIGHT[i].thisAnimal.get();
            if (!animal) {
                k.problem(at, "a row of the weight table names no animal");
                continue;
            }
            k.require("catalogue item", animal->strId, at,
                      "the scale weighs '" + animal->strId + "', which is not in the item catalogue",
                      eng::Scope::Content);
            if (!animals.insert(animal->strId).second)
                k.problem(at, "'" + animal->strId + "' has two rows; only the first would ever count");
            else
                weights.push_back(self.LIST_CONFIG_WEIGHT[i].iWeight);
        }
        if (!CanBalance(weights))
            k.problem("LIST_CONFIG_WEIGHT",
                      "no four animals of the table weigh as much as four others: the scale never balances");
    });
}

bool SecrectCabinetPuzzle::isFinish() const {
    const TheDataManager::ThePlayerData* record = Record();
    return record && record->SECRET_CABINET_PUZZLE;
}

const SecrectCabinetPuzzle::ConfigAnimalWeigh* SecrectCabinetPuzzle::GetWeight(
    const CollectedItem* item) const {
    if (!item) return nullptr;
    // Matches by strId, not by object, so another CollectedItem with the same id finds the row
    // too. The returned pointer leads into LIST_CONFIG_WEIGHT and holds only while that list is
    // unchanged.
    for (const ConfigAnimalWeigh& row : LIST_CONFIG_WEIGHT)
        if (const CollectedItem* animal = row.thisAnimal.get(); animal && animal->strId == item->strId)
            return &row;
    return nullptr;
}

int SecrectCabinetPuzzle::GetPanWeight(int pan) const {
    int sum = 0;
    // With pan 0 the two tests agree for indexes 0 to 3, with any other value for 4 upwards.
    // Places without an animal weigh 0, so a half-filled pan gives a partial sum.
    for (size_t i = 0; i < LIST_MINI_TRACK.size(); ++i)
        if ((i < kPlacesOnAPan) == (pan == 0))
            if (const MiniTrack* place = LIST_MINI_TRACK[i].get()) sum += place->iWeight;
    return sum;
}

void SecrectCabinetPuzzle::Update() {
    if (isFinish() || !eng::Input::GetPointerUp()) return;
    const eng::Vec2 at = eng::Input::pointerPosition();
    Tap(at.x, at.y);
}

void SecrectCabinetPuzzle::Tap(float x, float y) {
    if (isFinish()) return;
    eng::GameObject* hit = thisRaycastClicker.GetObjCollider(thisCamera.get(), x, y);
    if (!hit) return;
    // Sound and film answer a hit on any collider, before it is known whether a place was touched.
    feedback::PlayClip(auTouching);
    if (Film* film = thisFilm.get()) film->Play();
    MiniTrack* place = hit->GetComponent<MiniTrack>();
    if (!place) return;
    CollectedItem* selected = TheCollectedItemManager::SelectedItem();
    // Only an empty place takes the selected item. On an occupied one the selection is ignored and
    // the tap takes the standing animal off.
    if (!place->DATA() && selected) {
        if (!isContain(selected)) return;
        // The place must hold the animal before Check runs, since Check reads DATA and iWeight
        // from the places.
        place->DATA(selected);
        selected->UseItem();
        Check();
        return;
    }
    CollectedItem* animal = place->DATA();
    if (!animal) return;
    // Back in the hand the animal is no longer used up: left in the used list it would count as
    // spent while the bar shows it.
    animal->TakeBack();
    // No Check follows: with this place empty the scale cannot be full.
    place->DATA(nullptr);
}

void SecrectCabinetPuzzle::Check() {
    int sum1 = 0, sum2 = 0;
    for (size_t i = 0; i < LIST_MINI_TRACK.size(); ++i) {
        const MiniTrack* place = LIST_MINI_TRACK[i].get();
        // One empty place ends the check; without this an empty scale would balance at 0 against
        // 0.
        if (!place || !place->DATA()) return;
        (i < kPlacesOnAPan ? sum1 : sum2) += place->iWeight;
    }
    TheDataManager::DebugLog("Sum1: " + std::to_string(sum1));
    TheDataManager::DebugLog("Sum2: " + std::to_string(sum2));
    if (sum1 != sum2) return;
    // Set before the sequence starts, so that taps during its half-second wait cannot take an
    // animal off the solved scale.
    if (TheDataManager::ThePlayerData* record = Record()) record->SECRET_CABINET_PUZZLE = true;
    StartSequence(IeFinish());
}

eng::Sequence SecrectCabinetPuzzle::IeFinish() {
    co_await eng::WaitSeconds{0.5f};
    // Leaving this room ends the sequence's component; the cabinet is reached through its own handle.
    eng::Ref<SecretCabin> cabin = thisSecretCabin;
    // Room and cabinet are tested separately, so a missing room does not keep the cabinet from
    // opening.
    if (TheRoomManager* rooms = TheRoomManager::GetInstance())
        if (Room* room = rooms->GetRoom(TheRoomManager::ROOM::room_2)) room->Active(true);
    if (SecretCabin* open = cabin.get()) open->OpenCabin();
}
