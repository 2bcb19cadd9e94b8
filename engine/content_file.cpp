#include "engine/content_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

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
    while (start <= relative.size()) {
        size_t end = relative.find_first_of("/\\", start);
        if (end == std::string::npos) end = relative.size();
        if (relative.compare(start, end - start, "..") == 0) {
            error = "\"" + relative + "\" leaves the content folder";
            return false;
        }
        start = end + 1;
    }
    if (relative.find('\0') != std::string::npos) {
        error = "file name holds a NUL character";
        return false;
    }
    path = dir.empty() ? relative : dir + "/" + relative;
    return true;
}

bool readFileBytes(const std::string& path, std::vector<uint8_t>& out, std::string& error, size_t maxBytes) {
    out.clear();
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    uint8_t buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
        if (out.size() + n > maxBytes) {
            error = path + ": larger than " + std::to_string(maxBytes >> 20) + " MB";
            out.clear();
            return false;
        }
        out.insert(out.end(), buf, buf + n);
    }
    if (std::ferror(f.get())) {
        error = path + ": read error";
        out.clear();
        return false;
    }
    return true;
}

}  // namespace eng
