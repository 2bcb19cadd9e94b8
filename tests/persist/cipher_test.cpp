/*
 * Checks Base64, AES-128-ECB with PKCS#7 padding, and the pair of calls that chains them for save
 * text. Each layer is tested alone first: fixed vectors pin the exact bytes, round trips cover the
 * lengths, and lists of bad input must be refused. Every call hands back a result that is true on
 * success, with the output in value, and false on refusal, with a message in error. The hex
 * helpers keep binary data readable in the vectors and in failure messages.
 */
#include "engine/persist/cipher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes two digits at a time, so "0a1" gives the single byte 0x0a and the odd last digit is
// dropped. std::stoi throws on a pair that does not start with a hex digit.
std::string fromHex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

std::string toHex(const std::string& bytes) {
    static const char* d = "0123456789abcdef";
    std::string out;
    // Reading each byte as unsigned keeps c >> 4 within 0 to 15; a signed 0x80 would give a
    // negative index into d.
    for (unsigned char c : bytes) {
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

// Exactly 16 characters, the one key length the cipher calls accept here.
const std::string kKey = "0123456789abcdef";

struct B64Case {
    std::string plain, encoded;
};

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    const B64Case cases[] = {{"", ""},
                             {"f", "Zg=="},
                             {"fo", "Zm8="},
                             {"foo", "Zm9v"},
                             {"foob", "Zm9vYg=="},
                             {"fooba", "Zm9vYmE="},
                             {"foobar", "Zm9vYmFy"},
                             {std::string("\xfb\xff\xfe", 3), "+//+"}};
    for (const auto& c : cases) {
        EXPECT_EQ(eng::Base64Encode(c.plain), c.encoded);
        // The empty string encodes to an empty string, but decoding an empty string is refused, so
        // this pair is checked one way only.
        if (c.encoded.empty()) continue;
        eng::CipherResult r = eng::Base64Decode(c.encoded);
        ASSERT_TRUE(r) << c.encoded << ": " << r.error;
        EXPECT_EQ(r.value, c.plain);
    }
}

// One trailing newline or a mix of blanks at both ends is dropped, while a line break between two
// groups of four is an error. Text wrapped over several lines therefore does not decode.
TEST(Base64, IgnoresWhitespaceAroundTheTextOnly) {
    EXPECT_EQ(eng::Base64Decode("Zm9v\n").value, "foo");
    EXPECT_EQ(eng::Base64Decode("\r\n Zm9vYmFy\t\r\n").value, "foobar");
    EXPECT_FALSE(eng::Base64Decode("Zm9v\nYmFy"));
}

TEST(Base64, RefusesWhatIsNotStrictBase64) {
    // Covers empty and blank text, lengths that are not a multiple of four, too much padding, data
    // after padding, the URL alphabet's - and _, an inner space and a byte above ASCII.
    const char* bad[] = {"",     "   ",  "Zg=",  "Zg",   "Zm9vY", "Zm9v====", "Z===",    "====",
                         "Zg=a", "Z=g=", "Zm9*", "Zm9-", "Zm9_",  "Zm 9v",    "Zm9v\x80"};
    for (const char* text : bad) {
        eng::CipherResult r = eng::Base64Decode(text);
        EXPECT_FALSE(r) << "accepted \"" << text << "\"";
        if (!r) {
            EXPECT_FALSE(r.error.empty());
        }
    }
    // An embedded NUL byte, which a C string would hide.
    EXPECT_FALSE(eng::Base64Decode(std::string("Zm\0v", 4)));
}

TEST(Aes128Ecb, MatchesTheStandardVectorAndPadsAWholeBlock) {
    // FIPS-197 appendix C.1: one block, then PKCS#7 adds a whole block of 0x10.
    const std::string key = fromHex("000102030405060708090a0b0c0d0e0f");
    const std::string plain = fromHex("00112233445566778899aabbccddeeff");
    eng::CipherResult r = eng::AesEcbEncrypt(plain, key);
    ASSERT_TRUE(r) << r.error;
    // 16 bytes of plain text fill their block, so the padding needs a second one: 16 + 16 = 32.
    ASSERT_EQ(r.value.size(), 32u);
    // The published vector covers a single block, so only the first 16 bytes are compared with it.
    EXPECT_EQ(toHex(r.value.substr(0, 16)), "69c4e0d86a7b0430d8cdb78070b4c55a");
    eng::CipherResult back = eng::AesEcbDecrypt(r.value, key);
    ASSERT_TRUE(back) << back.error;
    EXPECT_EQ(back.value, plain);
}

TEST(Aes128Ecb, RoundTripsEveryLengthAroundTheBlockSize) {
    // 0 to 49 crosses the block edge at 16, 32 and 48, with a length on each side of it.
    for (size_t n = 0; n <= 49; ++n) {
        std::string plain(n, '\0');
        for (size_t i = 0; i < n; ++i) plain[i] = static_cast<char>('a' + i % 26);
        eng::CipherResult c = eng::AesEcbEncrypt(plain, kKey);
        ASSERT_TRUE(c);
        // Padding adds 1 to 16 bytes: n = 0 and n = 15 give 16, n = 16 gives 32, n = 49 gives 64.
        EXPECT_EQ(c.value.size(), (n / 16 + 1) * 16) << n;
        EXPECT_EQ(eng::AesEcbDecrypt(c.value, kKey).value, plain) << n;
    }
}

TEST(Aes128Ecb, IsDeterministicBlockByBlock) {
    // ECB without an IV: equal blocks give equal cipher blocks, and the same text the same bytes.
    const std::string plain(32, 'x');
    eng::CipherResult a = eng::AesEcbEncrypt(plain, kKey), b = eng::AesEcbEncrypt(plain, kKey);
    EXPECT_EQ(a.value, b.value);
    // 32 bytes of plain text give three cipher blocks; the first two hold only 'x', the third is
    // padding and is left out.
    EXPECT_EQ(a.value.substr(0, 16), a.value.substr(16, 16));
}

// 32 bytes would be a valid AES-256 key, yet it is refused too: the length is never used to pick
// another AES variant.
TEST(Aes128Ecb, RefusesKeysThatAreNot16Bytes) {
    for (std::string key :
         {std::string(), std::string(15, 'k'), std::string(17, 'k'), std::string(32, 'k')}) {
        EXPECT_FALSE(eng::AesEcbEncrypt("x", key)) << key.size();
        // The cipher text is one whole block, so its length gives no reason for the refusal.
        EXPECT_FALSE(eng::AesEcbDecrypt(std::string(16, 'x'), key)) << key.size();
    }
}

TEST(Aes128Ecb, RefusesBadLengthsAndBadPadding) {
    // Even empty plain text encrypts to one block, so valid cipher text is never empty and is a
    // multiple of 16 long.
    EXPECT_FALSE(eng::AesEcbDecrypt("", kKey));
    EXPECT_FALSE(eng::AesEcbDecrypt(std::string(15, 'x'), kKey));
    EXPECT_FALSE(eng::AesEcbDecrypt(std::string(17, 'x'), kKey));
    // Cipher blocks whose plain block ends in an impossible padding: the first block of a two-block
    // cipher text is a block of the plain text itself, with no padding of its own.
    const std::string tails[] = {std::string("\x00", 1), "\x11", std::string(15, 'a') + "\x02",
                                 "\x03\x03\x04"};
    for (const std::string& tail : tails) {
        // Fills the front with 'p' up to 16 bytes. The four endings claim a padding of 0, of 17,
        // of 2 after an 'a', and of 4 after two bytes of 3.
        std::string block = std::string(16 - tail.size(), 'p') + tail;
        eng::CipherResult c = eng::AesEcbEncrypt(block, kKey);
        ASSERT_TRUE(c);
        eng::CipherResult r = eng::AesEcbDecrypt(c.value.substr(0, 16), kKey);
        EXPECT_FALSE(r) << toHex(tail);
        if (!r) {
            // The exact message shows that the padding check refused the block, not the key or
            // length check.
            EXPECT_EQ(r.error, "bad padding");
        }
    }
}

TEST(SaveCipher, RoundTripsThroughBase64OnOneLine) {
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a>\xc3\xa9</a>";
    eng::CipherResult c = eng::EncryptToBase64(text, kKey);
    ASSERT_TRUE(c);
    // The text holds a line break and non-ASCII bytes, but the result must stay within the Base64
    // alphabet, with no line breaks of its own.
    EXPECT_EQ(c.value.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    eng::CipherResult p = eng::DecryptFromBase64(c.value, kKey);
    ASSERT_TRUE(p);
    EXPECT_EQ(p.value, text);
    // Another key reads nothing sensible: almost always bad padding, never the text.
    eng::CipherResult other = eng::DecryptFromBase64(c.value, "fedcba9876543210");
    // A block decrypted with the wrong key can end in 0x01 by chance and pass as padded, so
    // success is allowed as long as the text differs.
    EXPECT_TRUE(!other || other.value != text);
}

TEST(SaveCipher, ErrorsNeverQuoteTheKey) {
    const std::string key = "SENTINELKEY12345";
    // The inputs fail at different stages: the first two are not Base64, "Zm9v" decodes to 3 bytes
    // and not a whole block, and the last decodes to 16 bytes and gets as far as the padding.
    for (const char* text : {"", "Zg=", "Zm9v", "AAAAAAAAAAAAAAAAAAAAAA=="}) {
        eng::CipherResult r = eng::DecryptFromBase64(text, key);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error.find("SENTINEL"), std::string::npos) << r.error;
    }
}

}  // namespace
