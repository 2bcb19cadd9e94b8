#pragma once
// The save file's cipher: AES-128 in ECB mode with PKCS#7 padding, carried as standard Base64 on one
// line. Kept behind plain strings so game code never sees an OpenSSL type.
#include <cstddef>
#include <string>
#include <string_view>
#include <thread>

namespace eng {

// A result that is either a value or the reason it could not be made. The reason never quotes the
// input or the key, so it is safe to log.
struct CipherResult {
    bool ok = false;
    std::string value;  // the bytes made (when ok)
    std::string error;  // why not (when !ok)
    explicit operator bool() const { return ok; }
};

inline constexpr size_t kAesKeySize = 16;
inline constexpr size_t kAesBlockSize = 16;

// Standard alphabet with '=' padding, no line breaks. Empty for bytes when the cipher library cannot
// be loaded (CipherAvailable).
std::string Base64Encode(std::string_view bytes);
// Strict: only the standard alphabet, a length that is a multiple of 4 and '=' only as the last one
// or two characters. ASCII whitespace before and after the text is ignored (an editor's newline).
CipherResult Base64Decode(std::string_view text);

// `key` must be exactly 16 bytes; anything else is refused.
CipherResult AesEcbEncrypt(std::string_view plain, std::string_view key);
// Refuses an empty text, a length that is not a whole number of blocks and bad padding.
CipherResult AesEcbDecrypt(std::string_view cipher, std::string_view key);

// Both steps of the save file: encipher then Base64, and the reverse.
CipherResult EncryptToBase64(std::string_view plain, std::string_view key);
CipherResult DecryptFromBase64(std::string_view text, std::string_view key);

// Whether the cipher can be had: its library (libcrypto, loaded on the first use of anything here)
// loads and gives AES-128-ECB. When not, every call above fails with the reason, which `why` gets.
bool CipherAvailable(std::string* why = nullptr);

// The first use of the cipher loads its library and sets up OpenSSL's providers, a millisecond or
// two. An engine made for a game holds one of these while it loads its content
// (EngineConfig::warmUpCipher), so that happens on a thread of its own rather than when the save
// file is first read; it waits for the thread when it goes, which must be before the program's end
// tears OpenSSL down. Only the first one in a process starts a thread.
class CipherWarmUp {
  public:
    CipherWarmUp();
    ~CipherWarmUp();
    CipherWarmUp(const CipherWarmUp&) = delete;
    CipherWarmUp& operator=(const CipherWarmUp&) = delete;

  private:
    std::thread thread_;
};

}  // namespace eng
