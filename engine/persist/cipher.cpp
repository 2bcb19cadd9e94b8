#include "engine/persist/cipher.h"

#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <memory>
#include <system_error>

namespace eng {
namespace {

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

CipherResult fail(std::string why) {
    return {false, {}, std::move(why)};
}
CipherResult done(std::string value) {
    return {true, std::move(value), {}};
}

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// The cipher is fetched from the provider once: an implicit fetch on every call costs more than
// enciphering a whole save file.
const EVP_CIPHER* aes128Ecb() {
    static EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr);
    return cipher;
}

// One pass of EVP_CipherInit/Update/Final; a fresh context per call, as the save code expects.
CipherResult runCipher(std::string_view in, std::string_view key, bool encrypt) {
    if (key.size() != kAesKeySize) return fail("the key is not 16 bytes long");
    if (in.size() > static_cast<size_t>(INT_MAX) - kAesBlockSize) return fail("the text is too long");
    CtxPtr ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return fail("no cipher context");
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    const EVP_CIPHER* aes = aes128Ecb();
    if (!aes || EVP_CipherInit_ex(ctx.get(), aes, nullptr, k, nullptr, encrypt ? 1 : 0) != 1)
        return fail("the cipher could not be set up");
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
    std::string out(in.size() + kAesBlockSize, '\0');
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    int n1 = 0;
    if (EVP_CipherUpdate(ctx.get(), o, &n1, reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) != 1)
        return fail("the cipher failed");
    int n2 = 0;
    if (EVP_CipherFinal_ex(ctx.get(), o + n1, &n2) != 1)
        return fail(encrypt ? "the cipher failed" : "bad padding");
    out.resize(static_cast<size_t>(n1) + static_cast<size_t>(n2));
    return done(std::move(out));
}

}  // namespace

CipherWarmUp::CipherWarmUp() {
    static std::atomic<bool> started{false};
    if (started.exchange(true)) return;  // once a process: the fetch is kept
    try {
        thread_ = std::thread([] { (void)aes128Ecb(); });
    } catch (const std::system_error&) {
        // No thread to be had: the first use fetches it, as it would anyway.
    }
}

CipherWarmUp::~CipherWarmUp() {
    if (thread_.joinable()) thread_.join();
}

std::string Base64Encode(std::string_view bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    if (bytes.empty()) return out;
    // EVP_EncodeBlock takes an int length; split very long input on a 3-byte boundary.
    constexpr size_t kChunk = 3 * (1u << 28);
    size_t inPos = 0, outPos = 0;
    while (inPos < bytes.size()) {
        size_t n = std::min(kChunk, bytes.size() - inPos);
        int w = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + outPos),
                                reinterpret_cast<const unsigned char*>(bytes.data() + inPos),
                                static_cast<int>(n));
        inPos += n;
        outPos += static_cast<size_t>(w);
    }
    out.resize(outPos);
    return out;
}

CipherResult Base64Decode(std::string_view text) {
    while (!text.empty() && isAsciiSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isAsciiSpace(text.back())) text.remove_suffix(1);
    if (text.empty()) return fail("no Base64 text");
    if (text.size() % 4 != 0) return fail("the Base64 text has a length that is not a multiple of 4");
    if (text.size() > static_cast<size_t>(INT_MAX)) return fail("the Base64 text is too long");
    size_t pad = 0;
    if (text.back() == '=') pad = text[text.size() - 2] == '=' ? 2 : 1;
    // EVP_DecodeBlock refuses every character outside the alphabet but takes '=' anywhere as zero bits,
    // so padding is checked here: only as the last one or two characters.
    if (std::memchr(text.data(), '=', text.size() - pad) != nullptr)
        return fail("the text is not Base64 (padding before the end)");
    std::string out(text.size() / 4 * 3, '\0');
    int n =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0 || static_cast<size_t>(n) != out.size()) return fail("the text is not Base64");
    out.resize(out.size() - pad);
    return done(std::move(out));
}

CipherResult AesEcbEncrypt(std::string_view plain, std::string_view key) {
    return runCipher(plain, key, true);
}

CipherResult AesEcbDecrypt(std::string_view cipher, std::string_view key) {
    if (cipher.empty()) return fail("no cipher text");
    if (cipher.size() % kAesBlockSize != 0) return fail("the cipher text is not a whole number of blocks");
    return runCipher(cipher, key, false);
}

CipherResult EncryptToBase64(std::string_view plain, std::string_view key) {
    CipherResult r = AesEcbEncrypt(plain, key);
    if (r) r.value = Base64Encode(r.value);
    return r;
}

CipherResult DecryptFromBase64(std::string_view text, std::string_view key) {
    CipherResult bytes = Base64Decode(text);
    if (!bytes) return bytes;
    return AesEcbDecrypt(bytes.value, key);
}

}  // namespace eng
