#include "game/data/TheEncryptionManager.h"

#include <mutex>

#include "engine/persist/cipher.h"

namespace {

// The default of the "save_key" setting. Files written with one key read only with the same key.
constexpr const char kDefaultKeyText[] = "q8v3m1x7hd2k9w4t6ns5z";
static_assert(sizeof(kDefaultKeyText) - 1 == 21);

std::mutex gKeyMutex;
std::string gKey(kDefaultKeyText, eng::kAesKeySize);  // only the first 16 bytes are ever used

std::string currentKey() {
    std::lock_guard<std::mutex> lock(gKeyMutex);
    return gKey;
}

}  // namespace

const char* TheEncryptionManager::DefaultKeyText() {
    return kDefaultKeyText;
}

bool TheEncryptionManager::SetKeyText(std::string_view keyText, std::string* error) {
    if (keyText.size() < eng::kAesKeySize) {
        if (error) *error = "the save key must be at least 16 bytes long";
        return false;
    }
    std::lock_guard<std::mutex> lock(gKeyMutex);
    gKey.assign(keyText.substr(0, eng::kAesKeySize));
    return true;
}

void TheEncryptionManager::ResetKeyText() {
    std::lock_guard<std::mutex> lock(gKeyMutex);
    gKey.assign(kDefaultKeyText, eng::kAesKeySize);
}

std::string TheEncryptionManager::EncryptData(std::string_view toEncrypt, std::string* error) {
    // The key always has 16 bytes: enciphering fails only without the cipher itself.
    eng::CipherResult r = eng::EncryptToBase64(toEncrypt, currentKey());
    if (!r && error) *error = r.error;
    return std::move(r.value);
}

bool TheEncryptionManager::Available(std::string* error) {
    return eng::CipherAvailable(error);
}

std::optional<std::string> TheEncryptionManager::DecryptData(std::string_view toDecrypt, std::string* error) {
    eng::CipherResult r = eng::DecryptFromBase64(toDecrypt, currentKey());
    if (!r) {
        if (error) *error = r.error;
        return std::nullopt;
    }
    return std::move(r.value);
}
