/*
 * Lays the sprites out in a grid on one in-memory surface and saves that surface as a PNG, without
 * a window or renderer. A font is opened first, then the sheet is sized from the sprite count, and
 * each sprite is shrunk to its cell, rasterized, blitted and captioned in turn. Built without
 * SDL_image, the function only reports an error.
 */
#include "engine/backend/sdl/contact_sheet.h"

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/sdl_draw.h"

#if HH_HAVE_SDL_IMAGE
#include <SDL_image.h>
#endif

namespace eng::sdl {

bool writeContactSheet(const Assets& assets, const std::string& pngPath, const ContactSheetOptions& o,
                       int& drawn, std::string& error) {
    drawn = 0;
#if !HH_HAVE_SDL_IMAGE
    (void)assets, (void)pngPath, (void)o;
    error = "this build cannot write PNG files (SDL2_image was not found)";
    return false;
#else
    if (TTF_Init() != 0) {
        error = std::string("SDL_ttf failed to start: ") + TTF_GetError();
        return false;
    }
    // Set only once the PNG is saved. The block below closes before TTF_Quit, so the fonts and
    // surfaces it owns are released while SDL_ttf is still running.
    bool ok = false;
    {
        Fonts fonts;
        fonts.setContentDir(assets.contentDir());
        std::string looked;
        const std::string font = findFont(o.fontPath, assets.contentDir(), looked);
        if (font.empty() || !fonts.open(font, error)) {
            // A message left by open() is kept; this one covers the case where no font was found.
            if (error.empty()) error = "no font (looked in " + looked + ")";
        } else {
            const int cell = std::max(32, o.cell), label = 28, pad = 14;
            const int cols = std::max(1, o.columns);
            const int n = static_cast<int>(assets.sprites().size());
            // Rounds up: 17 sprites in 8 columns give (17 + 7) / 8 = 3 rows. With no sprites there
            // is still one row, so the surface never has zero height.
            const int rows = std::max(1, (n + cols - 1) / cols);
            const int cw = cell + 2 * pad, ch = cell + label + 2 * pad;
            SurfacePtr sheet(
                SDL_CreateRGBSurfaceWithFormat(0, cols * cw, rows * ch, 32, SDL_PIXELFORMAT_ARGB8888));
            if (!sheet) {
                error = SDL_GetError();
            } else {
                // A mid grey with a checker, so dark art and transparent edges both show.
                SDL_FillRect(sheet.get(), nullptr, SDL_MapRGB(sheet->format, 58, 54, 62));
                TTF_Font* small = fonts.get(15);
                int i = 0;
                for (const auto& [name, sp] : assets.sprites()) {
                    const int cx = (i % cols) * cw, cy = (i / cols) * ch;
                    ++i;
                    SDL_Rect back{cx + pad / 2, cy + pad / 2, cw - pad, ch - pad};
                    SDL_FillRect(sheet.get(), &back, SDL_MapRGB(sheet->format, 38, 35, 42));
                    // Odd rows start 16 pixels in, which makes the checker. Squares are cut at the
                    // cell's edge: in a cell of 220 the last one starts at 208 and is 12 wide.
                    for (int y = 0; y < cell; y += 16)
                        for (int x = (y / 16) % 2 * 16; x < cell; x += 32) {
                            SDL_Rect sq{cx + pad + x, cy + pad + y, std::min(16, cell - x),
                                        std::min(16, cell - y)};
                            SDL_FillRect(sheet.get(), &sq, SDL_MapRGB(sheet->format, 46, 43, 50));
                        }
                    // Capped at 1, so small sprites keep their own size. In a cell of 220, a 440 x
                    // 110 sprite gets k = 0.5 and becomes 220 x 55.
                    const float k =
                        std::min(1.0f, static_cast<float>(cell) / std::max(sp->size.x, sp->size.y));
                    const int w = std::max(1, static_cast<int>(std::lround(sp->size.x * k)));
                    const int h = std::max(1, static_cast<int>(std::lround(sp->size.y * k)));
                    std::string why;
                    Sprite scaled = *sp;
                    SurfacePtr pic;
                    if (sp->shape == Sprite::Shape::Svg) {
                        pic = rasterizeSvg(*sp, w, h, why);
                    } else {
                        // Font size, outline and corners are lengths too, so they shrink with the
                        // box to keep the sprite's proportions.
                        scaled.size = {static_cast<float>(w), static_cast<float>(h)};
                        scaled.fontSize = sp->fontSize * k;
                        scaled.outlineWidth = sp->outlineWidth * k;
                        scaled.cornerRadius = sp->cornerRadius * k;
                        pic = rasterizeSprite(scaled, &fonts, assets.contentDir(), why);
                    }
                    // A sprite that fails to rasterize leaves its checker and name on the sheet
                    // and is not counted; the sheet is still written.
                    if (pic) {
                        SDL_SetSurfaceBlendMode(pic.get(), SDL_BLENDMODE_BLEND);
                        SDL_Rect dst{cx + pad + (cell - pic->w) / 2, cy + pad + (cell - pic->h) / 2, pic->w,
                                     pic->h};
                        SDL_BlitScaled(pic.get(), nullptr, sheet.get(), &dst);
                        ++drawn;
                    }
                    if (small) {
                        SurfacePtr txt(TTF_RenderUTF8_Blended(small, name.c_str(), {230, 221, 207, 255}));
                        if (txt) {
                            // A name too wide for the cell loses its right end instead of running
                            // into the next cell.
                            SDL_Rect src{0, 0, std::min(txt->w, cw - pad), txt->h};
                            SDL_Rect dst{cx + (cw - src.w) / 2, cy + pad + cell + 6, src.w, src.h};
                            SDL_SetSurfaceBlendMode(txt.get(), SDL_BLENDMODE_BLEND);
                            SDL_BlitSurface(txt.get(), &src, sheet.get(), &dst);
                        }
                    }
                }
                if (IMG_SavePNG(sheet.get(), pngPath.c_str()) != 0)
                    error = pngPath + ": " + IMG_GetError();
                else
                    ok = true;
            }
        }
    }
    TTF_Quit();
    return ok;
#endif
}

}  // namespace eng::sdl
