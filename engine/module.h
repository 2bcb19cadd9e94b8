#pragma once
// The program's optional parts that pull in large libraries (the window backend with SDL, the mail
// client with libcurl) are modules, opened on first use, so a run that never needs them never maps
// those libraries. A module is looked for only beside the running program and in the build's own
// module folder: never through a path from the environment or the working folder.
#include <memory>
#include <string>

namespace eng {

class Backend;
struct SdlOptions;

// The entry point `symbol` of the module `name` (the file hollow-house-NAME.so), opening the module
// the first time; null with the reason in `error` when it cannot be had. A module stays open.
void* moduleEntry(const char* name, const char* symbol, std::string& error);

// The window backend (makeSdlBackend) from its module "sdl"; null with one line in `error` when the
// module or the window cannot be had.
std::unique_ptr<Backend> openSdlBackend(const SdlOptions& opts, std::string& error);

}  // namespace eng
