#pragma once
// Every sprite of a content folder on one picture, each in its cell with its name under it: a way
// to look at the art as a whole (tools/contact_sheet).
#include <string>

#include "engine/assets.h"

namespace eng::sdl {

struct ContactSheetOptions {
    int cell = 220;  // the largest side of a sprite in its cell, pixels
    int columns = 8;
    std::string fontPath;  // empty: the content's or the system's DejaVu Sans
};

// Writes the PNG; false with `error` set when it cannot (no font, no SDL2_image, a file error).
// `drawn` is the number of sprites on the sheet.
bool writeContactSheet(const Assets& assets, const std::string& pngPath, const ContactSheetOptions& options,
                       int& drawn, std::string& error);

}  // namespace eng::sdl
