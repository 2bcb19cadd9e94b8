#pragma once
// The save file's cipher: AES-128-ECB with PKCS#7 padding, in Base64. The key text comes from the
// "save_key" setting (HOLLOW_HOUSE_SAVE_KEY overrides it); its first 16 bytes are the AES key. The
// key is never logged, traced or shown.
#include <optional>
#include <string>
#include <string_view>

class TheEncryptionManager {
  public:
    TheEncryptionManager() = delete;

    // The key text used when the setting is not given: 21 lower-case letters and digits.
    static const char* DefaultKeyText();

    // Takes a key text for the rest of the run; false (and the key unchanged) when it is shorter
    // than 16 bytes. `error` never contains the key.
    static bool SetKeyText(std::string_view keyText, std::string* error = nullptr);
    // Back to the default key text.
    static void ResetKeyText();

    // The Base64 cipher text of `toEncrypt`; empty, with the reason in `error`, when the cipher
    // cannot be had (its library does not load).
    static std::string EncryptData(std::string_view toEncrypt, std::string* error = nullptr);
    // The plain text, or nothing when the text is not Base64, not whole blocks or badly padded.
    static std::optional<std::string> DecryptData(std::string_view toDecrypt, std::string* error = nullptr);
    // Whether the cipher can be had; when not, no save file can be read or written, whatever it holds.
    static bool Available(std::string* error = nullptr);
};
