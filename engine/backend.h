#pragma once
// What a backend does for the engine: report input, keep time, show a frame, play sound.
// The engine hands it screen-space draw commands and audio commands; it never sees an object.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/input.h"
#include "engine/math.h"

namespace eng {

// Screen pixels, origin at the top left, y down.
// A command is plain data, so a frame of many thousands is written and cleared without a
// destructor per command: a line's points, a text's words and a run's sprites live beside the
// commands, in the list.
struct DrawCmd {
    // Laid out widest first with nothing between: every byte of each is written and later read.
    // SpriteRun: the sprites first..first+count of DrawList::sprites, in order, each drawn as the
    // SpriteQuad (a SolidQuad where it has no sprite) DrawList::expand makes of it, clipped as the
    // run is. A camera's sprite renderers are drawn as runs.
    enum Kind : uint8_t { SpriteQuad, SolidQuad, Line, Text, SpriteRun };
    const Sprite* sprite = nullptr;  // SpriteQuad
    uint64_t objectId = 0;           // the object that drew it
    Vec2 center;                     // quads and text
    Vec2 size;                       // quads and the text box
    Color color = Color::white();    // tint
    Rect clip;                       // when clipped
    float rotation = 0;              // degrees, clockwise on screen
    float fill = 1;                  // horizontal fill from the left, 0..1
    float width = 1;                 // Line
    float fontSize = 24;
    int align = 1;  // Text: 0 left, 1 centre, 2 right
    // Line: its first point in DrawList::points; Text: its DrawList::texts entry; SpriteRun: its
    // first sprite in DrawList::sprites.
    uint32_t first = 0;
    uint32_t count = 0;  // Line: how many points; SpriteRun: how many sprites
    Kind kind = SolidQuad;
    bool flipX = false;
    bool clipped = false;
    bool ui = false;  // drawn by a canvas
};

// One sprite of a SpriteRun: only what differs from one sprite renderer to the next. A frame of a
// large scene writes one per renderer, so it is kept to 56 bytes (a whole command is 96), and the
// camera's clip is held once, in the run.
struct SpriteDraw {
    const Sprite* sprite = nullptr;  // none: a solid quad of the colour
    uint64_t objectId = 0;           // the object that drew it
    Vec2 center;
    Vec2 size;
    Color color = Color::white();  // tint
    float rotation = 0;            // degrees, clockwise on screen
    bool flipX = false;
};

// A sprite and the size in screen pixels it is about to be shown at.
struct SpriteUse {
    const Sprite* sprite = nullptr;
    Vec2 size;
};

// What a Text command shows.
struct DrawText {
    std::string text;
    std::string font;  // a font role ("text", "title"); empty: DejaVu Sans
};

struct DrawList {
    Color clearColor = Color::black();
    std::vector<DrawCmd> cmds;
    std::vector<Vec2> points;         // the lines' points, a run per Line command
    std::vector<DrawText> texts;      // an entry per Text command
    std::vector<SpriteDraw> sprites;  // the SpriteRun commands' sprites, a run per command
    void clear() {
        cmds.clear();
        points.clear();
        texts.clear();
        sprites.clear();
    }
    // The sprites of a SpriteRun command (none for another kind, or one that names none here).
    std::span<const SpriteDraw> spritesOf(const DrawCmd& c) const {
        if (c.kind != DrawCmd::SpriteRun || c.first > sprites.size() || c.count > sprites.size() - c.first)
            return {};
        return {sprites.data() + c.first, c.count};
    }
    // The command a sprite of this run draws.
    static DrawCmd expand(const DrawCmd& run, const SpriteDraw& s) {
        DrawCmd d;
        d.kind = s.sprite ? DrawCmd::SpriteQuad : DrawCmd::SolidQuad;
        d.sprite = s.sprite;
        d.objectId = s.objectId;
        d.center = s.center;
        d.size = s.size;
        d.color = s.color;
        d.rotation = s.rotation;
        d.flipX = s.flipX;
        d.clipped = run.clipped;
        d.clip = run.clip;
        d.ui = run.ui;
        return d;
    }
    // Every command in drawing order, a run's sprites each as the command it draws.
    template <class Fn>
    void forEach(Fn&& fn) const {
        for (const DrawCmd& c : cmds) {
            if (c.kind != DrawCmd::SpriteRun) {
                fn(c);
                continue;
            }
            for (const SpriteDraw& s : spritesOf(c)) fn(expand(c, s));
        }
    }
    std::vector<DrawCmd> expanded() const {
        std::vector<DrawCmd> out;
        forEach([&out](const DrawCmd& c) { out.push_back(c); });
        return out;
    }
    // How many things are drawn: a run counts its sprites.
    size_t drawCount() const {
        size_t k = 0;
        for (const DrawCmd& c : cmds) k += c.kind == DrawCmd::SpriteRun ? spritesOf(c).size() : 1;
        return k;
    }
    // Appends a Line command drawing through these points.
    void addLine(DrawCmd c, std::span<const Vec2> through) {
        c.kind = DrawCmd::Line;
        c.first = static_cast<uint32_t>(points.size());
        c.count = static_cast<uint32_t>(through.size());
        points.insert(points.end(), through.begin(), through.end());
        cmds.push_back(c);
    }
    // Appends a Text command showing these words in this font role.
    void addText(DrawCmd c, std::string text, std::string font = {}) {
        c.kind = DrawCmd::Text;
        c.first = static_cast<uint32_t>(texts.size());
        texts.push_back({std::move(text), std::move(font)});
        cmds.push_back(c);
    }
    // The points of a Line command (none for another kind, or one that names no points here).
    std::span<const Vec2> pointsOf(const DrawCmd& c) const {
        if (c.kind != DrawCmd::Line || c.first > points.size() || c.count > points.size() - c.first)
            return {};
        return {points.data() + c.first, c.count};
    }
    // The words of a Text command (empty for another kind).
    const DrawText& textOf(const DrawCmd& c) const {
        static const DrawText none;
        return c.kind == DrawCmd::Text && c.first < texts.size() ? texts[c.first] : none;
    }
};

struct AudioCommand {
    enum Kind { Play, Stop, SetVolume } kind = Play;
    uint64_t voice = 0;
    const AudioClip* clip = nullptr;
    float volume = 1;  // effective: source volume x one-shot scale, 0 when muted
    bool loop = false;
};

class Backend {
  public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    // Input that arrived since the last frame.
    virtual void pollEvents(std::vector<InputEvent>& out) = 0;
    // Seconds of real time this frame took (the headless clock: a fixed step).
    virtual double frameDelta(int targetFrameRate) = 0;
    virtual void present(const DrawList& frame) = 0;
    // The sprites the game may show soon, at their sizes, to get ready off the frame: a scene that
    // was built, or the part of it about to be shown. Each call replaces the one before; pictures of
    // sprites no longer listed may be let go once they have not been shown for a while.
    virtual void prepare(const std::vector<SpriteUse>&) {}
    // False for a backend that never draws a picture ahead: the engine then does not work out the
    // list for it (a walk over every object of the scene).
    virtual bool preparesPictures() const { return true; }
    virtual void audio(const std::vector<AudioCommand>& commands) = 0;
    virtual void vibrate() {}
    virtual Vec2 screenSize() const = 0;
    virtual void setKeepAwake(bool) {}
};

}  // namespace eng
