/*
 * Turns the names in content definitions into paths, and reads or checks the files behind them.
 * resolveContentFile works on the text of a name alone and never touches the disk. The two readers
 * and checkImageFile take a finished path and open it through ReadFileLimited with a byte limit.
 * Failure looks the same throughout: false, with a message in error.
 */
#include "engine/content_file.h"

#include <cctype>
#include <cstdint>
#include <cstring>

#include "engine/persist/atomic_file.h"

namespace eng {

bool resolveContentFile(const std::string& dir, const std::string& relative, std::string& path,
                        std::string& error) {
    if (relative.empty()) {
        error = "no file named";
        return false;
    }
    if (relative.front() == '/' || relative.front() == '\\' || relative.find(':') != std::string::npos) {
        error = "\"" + relative + "\" is not a path below the content folder";
        return false;
    }
    // Every component is checked, whichever separator the author used.
    size_t start = 0;
    // For "a/../b" the pieces are "a" and then "..", which is refused; "..." and "a..b" pass,
    // since only an exact ".." climbs. A trailing separator just yields one last empty piece.
    while (start <= relative.size()) {
        size_t end = relative.find_first_of("/\\", start);
        if (end == std::string::npos) end = relative.size();
        if (relative.compare(start, end - start, "..") == 0) {
            error = "\"" + relative + "\" leaves the content folder";
            return false;
        }
        start = end + 1;
    }
    // C file functions stop at a NUL, so the name opened would differ from the one checked.
    if (relative.find('\0') != std::string::npos) {
        error = "file name holds a NUL character";
        return false;
    }
    path = dir.empty() ? relative : dir + "/" + relative;
    return true;
}

bool readFileBytes(const std::string& path, std::vector<uint8_t>& out, std::string& error, size_t maxBytes) {
    // Cleared first, so a failed read leaves out empty; readContentText leaves its text as it was.
    out.clear();
    const FileReadResult r = ReadFileLimited(path, maxBytes);
    if (r.status != FileReadResult::Ok) {
        error = path + ": " + r.error;
        return false;
    }
    out.assign(r.data.begin(), r.data.end());
    return true;
}

bool readContentText(const std::string& path, std::string& text, std::string& error) {
    FileReadResult r = ReadFileLimited(path, kMaxContentFileBytes);
    if (r.status != FileReadResult::Ok) {
        error = "cannot read the file (" + r.error + ")";
        return false;
    }
    text = std::move(r.data);
    return true;
}

namespace {

uint32_t bigEndian32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Built up unsigned and converted last, so bytes FF FF FF FF give -1 and a negative BMP height
// survives.
int32_t littleEndian32(const unsigned char* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// Only s is lowercased, so tail must be given in lower case: "A.PNG" ends with ".png".
bool endsWith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i]) return false;
    return true;
}

}  // namespace

bool checkImageFile(const std::string& path, std::string& error) {
    const FileReadResult r = ReadFileLimited(path, kMaxImageFileBytes);
    if (r.status != FileReadResult::Ok) {
        error = path + ": " + r.error;
        return false;
    }
    const auto* b = reinterpret_cast<const unsigned char*>(r.data.data());
    const size_t n = r.data.size();
    // Wider than the header fields: an unsigned PNG side fits, and negating the lowest 32-bit
    // height cannot overflow.
    long long w = -1, h = -1;
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The content decides before the name does, so a PNG under another extension is still
    // measured.
    if (n >= 8 && std::memcmp(b, kPng, 8) == 0) {
        // The first chunk must be IHDR: width and height, 4 bytes each, big-endian.
        if (n < 24 || std::memcmp(b + 12, "IHDR", 4) != 0) {
            error = path + ": not a valid PNG file (no IHDR header)";
            return false;
        }
        w = bigEndian32(b + 16);
        h = bigEndian32(b + 20);
    } else if (endsWith(path, ".png")) {
        error = path + ": not a PNG file";
        return false;
    } else if (n >= 26 && b[0] == 'B' && b[1] == 'M') {
        // Width sits at byte 18 and height at 22, four bytes each, hence the minimum of 26.
        w = littleEndian32(b + 18);
        h = littleEndian32(b + 22);
        if (h < 0) h = -h;  // rows stored top-down
    } else {
        return true;
    }
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
        error = path + ": declares " + std::to_string(w) + "x" + std::to_string(h) +
                " pixels; an image may be 1 to " + std::to_string(kMaxImageSide) + " pixels a side";
        return false;
    }
    return true;
}

}  // namespace eng
