// Feeds the save file's reading path. Each input is tried twice: as the file's text as it is (Base64,
// cipher, padding), and as the plain document inside a well-formed cipher text, so the fuzzer also
// reaches the XML and record reader behind the cipher, which random bytes would almost never pass.
//
// A record that reads must also survive being saved and read again, and be stable after that.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/data/TheDataManager.h"
#include "game/data/TheEncryptionManager.h"

namespace {

using ThePlayerData = TheDataManager::ThePlayerData;

void checkResave(const ThePlayerData& first) {
    std::optional<std::string> text = first.ToSaveFileText();
    if (!text) return;  // too large to save: the writer refuses it and the old file stays

    std::shared_ptr<ThePlayerData> second = ThePlayerData::FromSaveFileText(*text);
    if (!second) std::abort();  // the game would refuse its own file on the next start
    std::optional<std::string> again = second->ToSaveFileText();
    if (!again) std::abort();  // the same record saved a moment ago
    std::shared_ptr<ThePlayerData> third = ThePlayerData::FromSaveFileText(*again);
    if (!third || !(*third == *second)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto rec = ThePlayerData::FromSaveFileText(input, &error)) checkResave(*rec);
    if (size <= 256 * 1024) {
        if (auto rec = ThePlayerData::FromSaveFileText(TheEncryptionManager::EncryptData(input), &error))
            checkResave(*rec);
    }
    return 0;
}
