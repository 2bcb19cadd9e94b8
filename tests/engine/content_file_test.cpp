// Files that content definitions name: images are judged by their header before any decoder sees
// them, and no read waits on something that is not a file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "engine/content_file.h"
#include "support/temp_content.h"

namespace {

// PNG stores its numbers with the highest byte first: 13 becomes 00 00 00 0d.
std::string be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}
// BMP stores the lowest byte first. The value is made unsigned before shifting, so -32 becomes e0
// ff ff ff.
std::string le32(int32_t s) {
    const auto v = static_cast<uint32_t>(s);
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}
// Signature, then a header chunk of 13 bytes: width, height and five more. The zeros after it are
// no valid picture data, so accepting this file shows that only the header is judged. The literals
// with zero bytes need their length given, or they would end early.
std::string png(uint32_t w, uint32_t h) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) +
           std::string("\x08\x06\0\0\0", 5) + std::string(64, '\0');
}
// The 16 zero bytes put the width at offset 18 and the height at 22, where a BMP header has them.
std::string bmp(int32_t w, int32_t h) {
    return "BM" + std::string(16, '\0') + le32(w) + le32(h) + std::string(64, '\0');
}

TEST(ImageFiles, TheHeaderIsCheckedBeforeDecoding) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;  // empty: accepted
    };
    // The largest side allowed is itself accepted. A width of 0xFFFFFFFF must be reported as
    // 4294967295, not as -1. A negative BMP height is legal and means that the rows run from top
    // to bottom, so -32 passes.
    const Case cases[] = {
        {"small.png", png(256, 128), ""},
        {"largest.png", png(eng::kMaxImageSide, eng::kMaxImageSide), ""},
        {"huge.png", png(16000, 16000),
         "declares 16000x16000 pixels; an image may be 1 to 8192 pixels a side"},
        {"wide.png", png(0xFFFFFFFFu, 1), "declares 4294967295x1 pixels"},
        {"empty.png", png(0, 10), "declares 0x10 pixels"},
        {"garbage.png", "definitely not a picture", "not a PNG file"},
        {"cut.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "not a valid PNG file"},
        {"nothing.png", "", "not a PNG file"},
        {"small.bmp", bmp(32, -32), ""},
        {"huge.bmp", bmp(40000, 10), "declares 40000x10 pixels"},
        {"picture.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>", ""},
    };
    hhtest::TempDir d;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d.write(c.name, c.bytes);
        std::string error;
        const bool ok = eng::checkImageFile(d.path() + "/" + c.name, error);
        if (!*c.error) {
            EXPECT_TRUE(ok) << error;
        } else {
            EXPECT_FALSE(ok);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            // rfind with position 0 matches only at the start, so the message must begin with the
            // path of the file.
            EXPECT_EQ(error.rfind(d.path() + "/" + c.name, 0), 0u) << error;
        }
    }
}

TEST(ContentFiles, NothingButARegularFileOfBoundedSizeIsRead) {
    hhtest::TempDir d;
    // Opening a pipe for reading normally waits for a writer. None ever comes here, so a reader
    // that does not look at the file type first would hang the test.
    ASSERT_EQ(mkfifo((d.path() + "/fifo.json").c_str(), 0644), 0);
    d.write("folder/x", "");
    // A single byte over the limit.
    d.write("big.json", std::string(eng::kMaxContentFileBytes + 1, ' '));
    d.write("fine.json", "{}");
    struct Case {
        const char* name;
        const char* error;
    };
    for (const Case& c : {Case{"fifo.json", "not a regular file"}, Case{"folder", "Is a directory"},
                          Case{"big.json", "more than 16777216"}, Case{"missing.json", "No such file"},
                          Case{"fine.json", ""}}) {
        SCOPED_TRACE(c.name);
        std::string text, error;
        const bool ok = eng::readContentText(d.path() + "/" + c.name, text, error);
        if (!*c.error) {
            EXPECT_TRUE(ok) << error;
            EXPECT_EQ(text, "{}");
        } else {
            EXPECT_FALSE(ok);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
        std::vector<uint8_t> bytes;
        // The byte reader must accept and refuse the same files as the text reader.
        EXPECT_EQ(eng::readFileBytes(d.path() + "/" + c.name, bytes, error, eng::kMaxContentFileBytes), ok)
            << error;
    }
    std::string error;
    ASSERT_EQ(mkfifo((d.path() + "/fifo.png").c_str(), 0644), 0);
    EXPECT_FALSE(eng::checkImageFile(d.path() + "/fifo.png", error));
}

}  // namespace
