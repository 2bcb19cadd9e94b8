#pragma once
// What a backend does for the engine: report input, keep time, show a frame, play sound.
// The engine hands it screen-space draw commands and audio commands; it never sees an object.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/input.h"
#include "engine/math.h"

namespace eng {

// Screen pixels, origin at the top left, y down.
struct DrawCmd {
    enum Kind { SpriteQuad, SolidQuad, Line, Text } kind = SolidQuad;
    const Sprite* sprite = nullptr;  // SpriteQuad
    Vec2 center;                     // quads and text
    Vec2 size;                       // quads and the text box
    float rotation = 0;              // degrees, clockwise on screen
    bool flipX = false;
    Color color = Color::white();  // tint
    float fill = 1;                // horizontal fill from the left, 0..1
    bool clipped = false;
    Rect clip;                 // when clipped
    std::vector<Vec2> points;  // Line
    float width = 1;           // Line
    std::string text;          // Text
    float fontSize = 24;
    std::string font;       // Text: a font role ("text", "title"); empty: DejaVu Sans
    int align = 1;          // Text: 0 left, 1 centre, 2 right
    uint64_t objectId = 0;  // the object that drew it
    bool ui = false;        // drawn by a canvas
};

// A sprite and the size in screen pixels it is about to be shown at.
struct SpriteUse {
    const Sprite* sprite = nullptr;
    Vec2 size;
};

struct DrawList {
    Color clearColor = Color::black();
    std::vector<DrawCmd> cmds;
    void clear() { cmds.clear(); }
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
    // A scene was built: the sprites it may show soon, at their sizes, to get ready off the frame.
    virtual void prepare(const std::vector<SpriteUse>&) {}
    virtual void audio(const std::vector<AudioCommand>& commands) = 0;
    virtual void vibrate() {}
    virtual Vec2 screenSize() const = 0;
    virtual void setKeepAwake(bool) {}
};

}  // namespace eng
