#pragma once
// Draws the engine's screen-space DrawList on an SDL_Renderer: sprite definitions rasterized once
// into textures, solid quads, thick lines and SDL_ttf text. Works on a window's renderer and on a
// software renderer over a plain surface (tests, benchmarks).
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/backend.h"

namespace eng::sdl {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

// DejaVu Sans at any pixel size, from one copy of the font file in memory, plus the faces named
// by a text's font role ("text": an old-style serif, "title": a display face), opened the first
// time a text asks for them. A role whose face is not installed draws in DejaVu Sans.
class Fonts {
  public:
    ~Fonts();
    // False with `error` set when the file cannot be read or is not a font.
    bool open(const std::string& path, std::string& error);
    TTF_Font* get(float pixelSize);  // null only if the font could not be opened at all
    TTF_Font* get(float pixelSize, const std::string& role);
    const std::string& path() const { return path_; }
    // The file a role is drawn from: its face, or this font's when the face is missing.
    std::string facePath(const std::string& role);
    // Where the faces are looked for first (its fonts/ folder).
    void setContentDir(std::string dir) { contentDir_ = std::move(dir); }

  private:
    Fonts* face(const std::string& role);
    std::string path_;
    std::string contentDir_;
    std::vector<uint8_t> bytes_;
    std::map<int, TTF_Font*> bySize_;
    std::map<std::string, std::unique_ptr<Fonts>> faces_;  // null: looked for, not found
};

// Where a role's face is: the content's fonts/ folder, then where Debian's packages put it. Empty
// for an unknown role or when none exists.
std::string findFace(const std::string& role, const std::string& contentDir);

// Where DejaVu Sans is: the explicit path, the content's fonts/ folder, then the system's copy.
// Empty when none exists; `looked` lists the places tried.
std::string findFont(const std::string& explicitPath, const std::string& contentDir, std::string& looked);

// A sprite definition drawn into a fresh ARGB surface of its pixel size. Never null: a file that
// cannot be read becomes a magenta square and `error` says why.
SurfacePtr rasterizeSprite(const Sprite& s, Fonts* fonts, const std::string& contentDir, std::string& error);

// An SVG sprite drawn at w x h pixels (its drawing stretched to the box). Never null: a drawing
// that cannot be rasterised becomes a magenta square and `error` says why.
SurfacePtr rasterizeSvg(const Sprite& s, int w, int h, std::string& error);
// Rows top to top + rows of that picture (w x rows), or null when the drawing cannot be cut in bands.
SurfacePtr rasterizeSvgBand(const Sprite& s, int w, int h, int top, int rows);

class DrawListRenderer {
  public:
    // `softwareTarget`, for a software renderer: the surface it draws on (the window's surface, or
    // the one given to SDL_CreateSoftwareRenderer). Sprites and text are then blitted straight
    // onto it from run-length encoded copies already scaled, turned and tinted as drawn, which is
    // several times faster than SDL's software copy of an alpha texture.
    DrawListRenderer(SDL_Renderer* renderer, Fonts* fonts, std::string contentDir,
                     std::function<void(const std::string&)> log = {},
                     std::function<SDL_Surface*()> softwareTarget = {});
    ~DrawListRenderer();
    DrawListRenderer(const DrawListRenderer&) = delete;
    DrawListRenderer& operator=(const DrawListRenderer&) = delete;

    // Clears to the frame's colour and draws its commands in order (no present).
    void draw(const DrawList& frame);

    // Rasterises the SVG sprites at the sizes they will be shown, ahead of the frames that show
    // them (a scene load); other sprites are drawn on first use as before.
    void prepare(const std::vector<SpriteUse>& uses);
    // The SVG sprites a frame shows that have no picture yet, rasterised side by side before it is
    // drawn, instead of one after another as the frame meets them (a scene's first frame).
    void prepareShown(const DrawList& frame);
    // The SVG sprites the game may show soon (a room and its neighbours): their pictures are kept.
    // Past kPictureBudgetBytes, the pictures of other sprites that have not been drawn for a while
    // go, the longest unseen first, and are drawn again should they come back.
    void want(const std::vector<SpriteUse>& uses);
    static constexpr size_t kPictureBudgetBytes = 16u << 20;
    // Threads beside the drawing one that rasterise a batch of drawings being got ready.
    static constexpr size_t kRasterHelpers = 5;
    // Drawings of at least this many pixels are rasterised in bands of rows, side by side.
    static constexpr int64_t kBandMinPixels = 60000;
    size_t pictureBytes() const;
    void setPictureBudget(size_t bytes) { pictureBudget_ = bytes; }  // tests
    size_t variantPixels() const { return variantPixels_; }

    size_t spriteTextures() const { return sprites_.size(); }
    size_t svgRasters() const { return svgRasters_; }
    size_t textTextures() const { return texts_.size(); }
    size_t cachedVariants() const { return variants_.size(); }

  private:
    // A sprite definition or a text, drawn once: the surface (kept for the software path) and a
    // texture made when the renderer first needs one.
    struct Picture {
        SurfacePtr surf;
        TexturePtr tex;
        int w = 0, h = 0;
        bool opaque = false;
        uint64_t id = 0;
        // The size the software path last drew it at, and the frame that size last changed: a
        // large picture drawn at a new size every frame or two (a zoom) is scaled as it is drawn
        // instead of copied anew each time.
        int drawnW = 0, drawnH = 0;
        uint64_t resizedFrame = 0;
        uint64_t lastUsed = 0;  // the frame that last drew it (or made it)
    };
    struct SpriteTex : Picture {
        // What it was drawn from: a definition freed and another made at the same address (new
        // content, a test's fixture) must not be shown with the old picture.
        Sprite look;
        // SVG sprites: one raster per size shown, kept.
        std::vector<std::unique_ptr<Picture>> sizes;
        bool failed = false;
    };
    struct TextTex : Picture {
        uint64_t lastUsed = 0;
    };
    // A picture as it lands on the software target: its size there, turn, flip, tint and fill.
    struct VariantKey {
        uint64_t id;
        int w, h, quarterDegrees, cropW;
        bool flip;
        uint32_t tint;
        int winX, winY, winW, winH;  // the part of the w x h box kept (upright pictures)
        bool operator==(const VariantKey&) const = default;
    };
    struct VariantHash {
        size_t operator()(const VariantKey& k) const;
    };
    struct Variant {
        SurfacePtr surf;  // centred on the quad's centre
        uint64_t lastUsed = 0;
    };
    // A zooming picture in the target's own pixel format, kept while it zooms.
    struct ZoomCopy {
        SurfacePtr surf;
        uint64_t lastUsed = 0;
    };

    SpriteTex* spriteTexture(const Sprite* s);
    SpriteTex& svgEntry(const Sprite* s);
    static size_t rasterHelpers();
    // The cached raster that serves rw x rh (`found`: there is one, even a failed one), or none.
    Picture* findSvg(SpriteTex& e, int rw, int rh, bool& found);
    Picture* addSvg(SpriteTex& e, const Sprite* s, SurfacePtr surf, const std::string& error);
    Picture* svgPicture(const Sprite* s, int w, int h);
    TextTex* textTexture(const std::string& text, int px, int wrap, int align, const std::string& font = {});
    bool ensureTexture(Picture& p);
    void setClip(const DrawCmd& c);
    void drawSprite(const DrawCmd& c);
    void drawSolid(const DrawCmd& c);
    bool drawPlainRect(const DrawCmd& c);
    void drawLine(const DrawCmd& c, std::span<const Vec2> points);
    void drawText(const DrawCmd& c, const DrawText& words);
    void drawTexture(SDL_Texture* tex, int tw, int th, bool opaque, const DrawCmd& c, SDL_FRect box);
    bool blitDirect(Picture& p, const DrawCmd& c, SDL_FRect box);
    bool stretchDirect(Picture& p, const DrawCmd& c, SDL_FRect box);
    bool fillDirect(const DrawCmd& c);
    void beginDirect(const DrawCmd& c);
    void queued() { pending_ = true; }
    void evictTexts();
    void evictVariants();
    void evictPictures();

    SDL_Renderer* r_;
    Fonts* fonts_;
    std::string contentDir_;
    std::function<void(const std::string&)> log_;
    std::function<SDL_Surface*()> softwareTarget_;
    std::unordered_map<const Sprite*, SpriteTex> sprites_;
    std::unordered_map<std::string, TextTex> texts_;
    std::unordered_map<VariantKey, Variant, VariantHash> variants_;
    std::unordered_set<const Sprite*> wanted_;
    size_t pictureBudget_ = kPictureBudgetBytes;
    bool checkPictures_ = false;  // look at the budget after this frame
    size_t variantPixels_ = 0;
    std::unordered_map<uint64_t, ZoomCopy> zoomCopies_;  // by picture id
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
    uint64_t frame_ = 0;
    uint64_t nextId_ = 1;
    size_t svgRasters_ = 0;
    bool clipOn_ = false;
    SDL_Rect clip_{};
    SDL_Surface* target_ = nullptr;  // this frame's software target, when it can be drawn on directly
    bool pending_ = false;           // renderer commands queued since the last direct blit
};

}  // namespace eng::sdl
