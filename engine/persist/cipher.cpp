#include "engine/persist/cipher.h"

#include <dlfcn.h>
#include <openssl/evp.h>
#include <openssl/macros.h>
#include <openssl/opensslv.h>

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

// libcrypto is mapped the first time the cipher or Base64 is used, not by the dynamic linker before
// main: a game's start loads it on a thread of its own (CipherWarmUp) while the content loads, and a
// run that never uses it (checking the content, the options' help, most tests) does without its
// megabytes. Its functions are taken by name, with the types of OpenSSL's own declarations. It stays
// mapped for the rest of the process, as a linked library would.
constexpr const char* kCryptoLibrary = "libcrypto.so." OPENSSL_MSTR(OPENSSL_VERSION_MAJOR);

struct Crypto {
    decltype(&EVP_CIPHER_fetch) cipherFetch = nullptr;
    decltype(&EVP_CIPHER_CTX_new) ctxNew = nullptr;
    decltype(&EVP_CIPHER_CTX_free) ctxFree = nullptr;
    decltype(&EVP_CipherInit_ex) init = nullptr;
    decltype(&EVP_CIPHER_CTX_set_padding) setPadding = nullptr;
    decltype(&EVP_CipherUpdate) update = nullptr;
    decltype(&EVP_CipherFinal_ex) final = nullptr;
    decltype(&EVP_EncodeBlock) encodeBlock = nullptr;
    decltype(&EVP_DecodeBlock) decodeBlock = nullptr;
    // The cipher, fetched from the provider once: an implicit fetch on every call costs more than
    // enciphering a whole save file.
    const EVP_CIPHER* aes = nullptr;
    std::string error;  // why the library or the cipher cannot be had; empty when they can

    template <class F>
    bool take(void* lib, F& fn, const char* name) {
        fn = reinterpret_cast<F>(dlsym(lib, name));
        if (!fn && error.empty()) error = std::string(kCryptoLibrary) + " has no " + name;
        return fn != nullptr;
    }
};

const Crypto& crypto() {
    static const Crypto loaded = [] {
        Crypto c;
        void* lib = dlopen(kCryptoLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = dlerror();
            c.error = std::string("the cipher library cannot be loaded: ") + (why ? why : kCryptoLibrary);
            return c;
        }
        const bool all =
            c.take(lib, c.cipherFetch, "EVP_CIPHER_fetch") && c.take(lib, c.ctxNew, "EVP_CIPHER_CTX_new") &&
            c.take(lib, c.ctxFree, "EVP_CIPHER_CTX_free") && c.take(lib, c.init, "EVP_CipherInit_ex") &&
            c.take(lib, c.setPadding, "EVP_CIPHER_CTX_set_padding") &&
            c.take(lib, c.update, "EVP_CipherUpdate") && c.take(lib, c.final, "EVP_CipherFinal_ex") &&
            c.take(lib, c.encodeBlock, "EVP_EncodeBlock") && c.take(lib, c.decodeBlock, "EVP_DecodeBlock");
        if (!all) return c;
        c.aes = c.cipherFetch(nullptr, "AES-128-ECB", nullptr);
        if (!c.aes) c.error = "the cipher AES-128-ECB is not to be had from " + std::string(kCryptoLibrary);
        return c;
    }();
    return loaded;
}

// One pass of EVP_CipherInit/Update/Final; a fresh context per call, as the save code expects.
CipherResult runCipher(std::string_view in, std::string_view key, bool encrypt) {
    if (key.size() != kAesKeySize) return fail("the key is not 16 bytes long");
    if (in.size() > static_cast<size_t>(INT_MAX) - kAesBlockSize) return fail("the text is too long");
    const Crypto& c = crypto();
    if (!c.error.empty()) return fail(c.error);
    const auto freeCtx = [&c](EVP_CIPHER_CTX* p) { c.ctxFree(p); };
    std::unique_ptr<EVP_CIPHER_CTX, decltype(freeCtx)> ctx(c.ctxNew(), freeCtx);
    if (!ctx) return fail("no cipher context");
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    if (c.init(ctx.get(), c.aes, nullptr, k, nullptr, encrypt ? 1 : 0) != 1)
        return fail("the cipher could not be set up");
    c.setPadding(ctx.get(), 1);
    std::string out(in.size() + kAesBlockSize, '\0');
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    int n1 = 0;
    if (c.update(ctx.get(), o, &n1, reinterpret_cast<const unsigned char*>(in.data()),
                 static_cast<int>(in.size())) != 1)
        return fail("the cipher failed");
    int n2 = 0;
    if (c.final(ctx.get(), o + n1, &n2) != 1) return fail(encrypt ? "the cipher failed" : "bad padding");
    out.resize(static_cast<size_t>(n1) + static_cast<size_t>(n2));
    return done(std::move(out));
}

}  // namespace

CipherWarmUp::CipherWarmUp() {
    static std::atomic<bool> started{false};
    if (started.exchange(true)) return;  // once a process: the fetch is kept
    try {
        thread_ = std::thread([] { (void)crypto(); });
    } catch (const std::system_error&) {
        // No thread to be had: the first use fetches it, as it would anyway.
    }
}

CipherWarmUp::~CipherWarmUp() {
    if (thread_.joinable()) thread_.join();
}

bool CipherAvailable(std::string* why) {
    const Crypto& c = crypto();
    if (!c.error.empty() && why) *why = c.error;
    return c.error.empty();
}

std::string Base64Encode(std::string_view bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    if (bytes.empty()) return out;
    const Crypto& c = crypto();
    if (!c.encodeBlock) return {};
    // EVP_EncodeBlock takes an int length; split very long input on a 3-byte boundary.
    constexpr size_t kChunk = 3 * (1u << 28);
    size_t inPos = 0, outPos = 0;
    while (inPos < bytes.size()) {
        size_t n = std::min(kChunk, bytes.size() - inPos);
        int w =
            c.encodeBlock(reinterpret_cast<unsigned char*>(out.data() + outPos),
                          reinterpret_cast<const unsigned char*>(bytes.data() + inPos), static_cast<int>(n));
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
    const Crypto& c = crypto();
    if (!c.decodeBlock) return fail(c.error);
    int n = c.decodeBlock(reinterpret_cast<unsigned char*>(out.data()),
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
