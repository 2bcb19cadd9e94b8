/*
 * Seeds a new player's record and reads and writes the id lists and flags inside it. Init counts a
 * start and writes the opening values only when the count was zero. The item lists are plain lists
 * of ids searched from the front, while a status flag is split over two lists that share an index.
 * Reads of something absent give an empty id or false, and writes grow the list they need.
 */
#include <algorithm>
#include <limits>

#include "game/core/TheEventManager.h"
#include "game/data/TheDataManager.h"

using ThePlayerData = TheDataManager::ThePlayerData;

void ThePlayerData::Init() {
    TheDataManager::DebugLog("INIT PLAYER DATA");
    // The old count decides, not the raised one: with 0 the defaults are written and the count
    // becomes 1, so the next call finds 1 and leaves the player's values alone.
    const int n = iPlayingTime;
    if (iPlayingTime < std::numeric_limits<int>::max()) ++iPlayingTime;
    if (n == 0) {
        iPlayerGem = 2;
        strPLAYER_NAME = "PLAYER NAME";
        if (TheDataManager::GetInstance()) TheDataManager::DebugLog("INIT PLAYER DATA FOR FISRT TIME");
        strPlayerCountry = "vietnam";
        bSoundMuted = false;
        bMusicMuted = false;
        // Each list gets its full number of places, all holding empty ids.
        R8_MIRROR_SHELL_CANDLE_ID = std::vector<std::string>(kMirrorHolders);
        EVILGATE_SHELL_RED_CANDLE_ID = std::vector<std::string>(kGateHolders);
        R2_MINI_TRACK_ANIMAL_ID = std::vector<std::string>(kScalePlaces);
    }
    // Sent on both paths, after the values are in place, so listeners read a finished record.
    TheEventManager::PostMyGameEvent_OnResetGame();
}

std::string ThePlayerData::IdAt(const std::optional<std::vector<std::string>>& list, int index) {
    if (!list || index < 0) return {};
    const auto at = static_cast<size_t>(index);
    return at < list->size() ? (*list)[at] : std::string();
}

void ThePlayerData::SetIdAt(std::optional<std::vector<std::string>>& list, size_t size, int index,
                            const std::string& id) {
    // A negative index is dropped before the list is created, so a bad call leaves an absent list
    // absent.
    if (index < 0) return;
    // `size` counts only for a list that does not exist yet. With size 3 and index 5 the list
    // starts with 3 places and the next step grows it to 6.
    if (!list) list.emplace(size);
    const auto at = static_cast<size_t>(index);
    if (list->size() <= at) list->resize(at + 1);
    (*list)[at] = id;
}

namespace {
bool contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}
// Takes out one copy. An id added twice is still found by the Check methods after one removal.
void removeFirst(std::vector<std::string>& list, const std::string& id) {
    auto it = std::find(list.begin(), list.end(), id);
    if (it != list.end()) list.erase(it);
}
}  // namespace

bool ThePlayerData::CheckPlayerCollectedItem(const std::string& _id) const {
    return contains(ListPlayerCollectionItemID, _id);
}
bool ThePlayerData::CheckPlayerUsedItem(const std::string& _id) const {
    return contains(ListPlayerUsedCollectionItemID, _id);
}
void ThePlayerData::AddToListCollectionItem(const std::string& _id) {
    ListPlayerCollectionItemID.push_back(_id);
}
void ThePlayerData::RemoveFromListCollectionItem(const std::string& _id) {
    removeFirst(ListPlayerCollectionItemID, _id);
}
void ThePlayerData::AddToListUsedItem(const std::string& _id) {
    ListPlayerUsedCollectionItemID.push_back(_id);
}
void ThePlayerData::RemoveFromListUsedItem(const std::string& _id) {
    removeFirst(ListPlayerUsedCollectionItemID, _id);
}

bool ThePlayerData::GetStatus(const std::string& _id) const {
    auto it = std::find(LIST_ID_SATUS.begin(), LIST_ID_SATUS.end(), _id);
    if (it == LIST_ID_SATUS.end()) return false;
    const size_t i = static_cast<size_t>(it - LIST_ID_SATUS.begin());
    // A value list shorter than the id list (a hand-edited file) reads as false.
    return i < LIST_VALUE_STATUS.size() && LIST_VALUE_STATUS[i];
}

void ThePlayerData::SetStatus(const std::string& _id, bool _value) {
    if (_id.empty()) return;
    auto it = std::find(LIST_ID_SATUS.begin(), LIST_ID_SATUS.end(), _id);
    if (it != LIST_ID_SATUS.end()) {
        const size_t i = static_cast<size_t>(it - LIST_ID_SATUS.begin());
        // With ids a, b, c and the single value true, setting c (index 2) first stretches the
        // values to true, false, false, then writes the third.
        if (LIST_VALUE_STATUS.size() <= i) LIST_VALUE_STATUS.resize(i + 1);
        LIST_VALUE_STATUS[i] = _value;
        return;
    }
    // Keep the two lists parallel even if the value list had fallen behind.
    LIST_VALUE_STATUS.resize(LIST_ID_SATUS.size());
    // Both lists are equally long here, as the resize also cuts surplus values, so the new id and
    // its value land on the same index.
    LIST_ID_SATUS.push_back(_id);
    LIST_VALUE_STATUS.push_back(_value);
}
