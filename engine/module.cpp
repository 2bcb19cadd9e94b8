/*
 * Finds and opens shared libraries at run time and hands out symbols from them. moduleEntry keeps
 * the handles in a static map under a mutex, so several threads may ask at once; openSdlBackend
 * builds on it and turns the raw pointer it gets from the module into an owned one.
 */
#include "engine/module.h"

#include "engine/backend/sdl/sdl_backend.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <map>
#include <mutex>

namespace eng {

namespace {
std::string programFolder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink adds no terminating NUL, so the text is built from n. On failure the empty result
    // makes moduleEntry skip this folder.
    if (n <= 0) return {};
    const std::string p(path, static_cast<size_t>(n));
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash);
}
}  // namespace

void* moduleEntry(const char* name, const char* symbol, std::string& error) {
    static std::mutex mutex;
    static std::map<std::string, void*> opened;
    std::lock_guard<std::mutex> lock(mutex);
    const std::string file = std::string("hollow-house-") + name + ".so";
    // A reference into the map: the slot stays null after a failed attempt, so the next call tries
    // again.
    void*& handle = opened[file];
    if (!handle) {
        std::string reasons;
        for (const std::string& folder : {programFolder(), std::string(HH_MODULE_DIR)}) {
            if (folder.empty()) continue;
            const std::string path = folder + "/" + file;
            if (access(path.c_str(), F_OK) != 0) continue;
            // RTLD_NOW resolves functions at once, so a missing one fails here and not in a later
            // call.
            handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle) break;
            const char* why = dlerror();
            reasons += std::string(reasons.empty() ? "" : "; ") + (why ? why : path);
        }
        if (!handle) {
            error = reasons.empty() ? file + " is not installed beside the program" : reasons;
            return nullptr;
        }
    }
    dlerror();
    void* entry = dlsym(handle, symbol);
    if (!entry) error = file + " has no entry point " + symbol;
    return entry;
}

std::unique_ptr<Backend> openSdlBackend(const SdlOptions& opts, std::string& error) {
    using Open = Backend* (*)(const SdlOptions*, std::string*);
    auto open = reinterpret_cast<Open>(moduleEntry("sdl", "hh_sdl_backend", error));
    if (!open) {
        error = "no window backend: " + error;
        return nullptr;
    }
    error.clear();
    return std::unique_ptr<Backend>(open(&opts, &error));
}

}  // namespace eng
