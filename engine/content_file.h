#pragma once
// Files that sprite and sound definitions name: always a relative path below the content folder,
// so a definition cannot reach outside it (no absolute paths, no "..").
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// Joins `dir` and `relative` into `path`; false with `error` set when `relative` is empty,
// absolute, or climbs out of the folder.
bool resolveContentFile(const std::string& dir, const std::string& relative, std::string& path,
                        std::string& error);

// Reads a whole regular file (at most `maxBytes`); false with `error` set when it cannot. A FIFO, a
// device or a folder in its place is refused without waiting on it.
bool readFileBytes(const std::string& path, std::vector<uint8_t>& out, std::string& error,
                   size_t maxBytes = 256u << 20);

// The largest scene, prefab, record or definition file read: far above anything an editor writes.
constexpr size_t kMaxContentFileBytes = 16u << 20;
// The text of a content file, within kMaxContentFileBytes; false with `error` ("cannot read the
// file (...)") when it cannot.
bool readContentText(const std::string& path, std::string& text, std::string& error);

// Image files are checked by what their header declares before anything decodes them: a PNG or BMP
// larger than this a side would take gigabytes once decoded.
constexpr int kMaxImageSide = 8192;
constexpr size_t kMaxImageFileBytes = 32u << 20;
// False with `error` for a file that is not a regular file within kMaxImageFileBytes, a .png that
// does not start like a PNG, or a PNG or BMP whose declared size is 0 or above kMaxImageSide a side.
// Other formats pass on to their decoder.
bool checkImageFile(const std::string& path, std::string& error);

}  // namespace eng
