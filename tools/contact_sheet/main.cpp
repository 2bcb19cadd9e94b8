// hh-contact-sheet: every sprite of the content on one PNG, named, to look at the art as a whole.
//     hh-contact-sheet [--content DIR] [--cell PIXELS] [--columns N] OUT.png
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "engine/assets.h"
#include "engine/backend/sdl/contact_sheet.h"

int main(int argc, char** argv) {
    // The default folder comes from a macro set by the build; --content replaces it.
    std::string content = HH_DEFAULT_CONTENT_DIR, out;
    eng::sdl::ContactSheetOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Captures `i` by reference, so taking a value also moves the loop past it: in "--cell 64
        // out.png" the 64 is never looked at as an argument of its own. A missing value ends the
        // program at once with status 2.
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "hh-contact-sheet: %s needs a value\n", what);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--content")
            content = value("--content");
        else if (a == "--cell")
            o.cell = std::atoi(value("--cell").c_str());
        else if (a == "--columns")
            o.columns = std::atoi(value("--columns").c_str());
        else if (a == "--help") {
            std::printf("usage: hh-contact-sheet [--content DIR] [--cell PIXELS] [--columns N] OUT.png\n");
            // Help wins as soon as it is met, even with no output file given; arguments after it
            // are not examined.
            return 0;
        } else if (!a.empty() && a[0] != '-' && out.empty())
            out = a;
        else {
            // Also reached by a second bare word, because `out` is already filled, and by an empty
            // argument.
            std::fprintf(stderr, "hh-contact-sheet: unknown argument '%s'\n", a.c_str());
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr,
                     "usage: hh-contact-sheet [--content DIR] [--cell PIXELS] [--columns N] OUT.png\n");
        return 2;
    }
    eng::Assets assets;
    // Content that cannot be loaded gives status 3, apart from 1 for a sheet that could not be
    // written and 2 for bad usage.
    try {
        assets.load(content);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hh-contact-sheet: %s\n", e.what());
        return 3;
    }
    int drawn = 0;
    std::string error;
    if (!eng::sdl::writeContactSheet(assets, out, o, drawn, error)) {
        std::fprintf(stderr, "hh-contact-sheet: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %d sprites\n", out.c_str(), drawn);
    return 0;
}
