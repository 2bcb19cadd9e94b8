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

// Reads a whole file (at most `maxBytes`); false with `error` set when it cannot.
bool readFileBytes(const std::string& path, std::vector<uint8_t>& out, std::string& error,
                   size_t maxBytes = 256u << 20);

}  // namespace eng
