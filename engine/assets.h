#pragma once
// Sprite and sound definitions from the content folder. Sprites are shapes or text that a backend
// draws into a texture once, PNG files, or SVG drawings rasterised at the size shown; clips are synthesized
// tones, noises and envelopes (or WAV files made for this game).
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/math.h"

namespace eng {

struct Sprite {
    enum class Shape { Rect, RoundRect, Circle, Triangle, Text, File, Svg };
    std::string name;
    Shape shape = Shape::Rect;
    Vec2 size{100, 100};        // pixels
    float pixelsPerUnit = 100;  // world size = size / pixelsPerUnit
    Color fill = Color::white();
    Color outline = Color::clear();
    float outlineWidth = 0;
    float cornerRadius = 0;
    std::string text;  // Shape::Text: drawn centred in the fill
    float fontSize = 32;
    Color textColor = Color::white();
    std::string file;  // Shape::File and Shape::Svg: path below the content folder
    // Shape::Svg: the drawing, read when the content loads (prepareSvg); a backend rasterises it
    // at the size it is shown. Shared, so copies of the definition do not copy the document.
    std::shared_ptr<const std::string> svg;
    float detail = 1;  // Shape::Svg: raster resolution relative to the shown size (soft art may use less)
    Vec2 worldSize() const { return size / pixelsPerUnit; }
};

struct AudioClip {
    enum class Wave { Sine, Square, Saw, Triangle, Noise, File, Mix };
    struct Note {
        float frequency = 440;
        float duration = 0.25f;
    };
    std::string name;
    Wave wave = Wave::Sine;
    float frequency = 440;   // start frequency
    float frequencyEnd = 0;  // 0 = constant; otherwise a linear sweep
    float duration = 0.2f;   // seconds (ignored with notes: their sum)
    float volume = 0.5f;
    float attack = 0.005f, decay = 0.05f, sustain = 0.7f, release = 0.05f;
    std::vector<Note> notes;  // a melody of the same wave, each note with the envelope
    std::string file;         // Wave::File: a WAV file below the content folder
    int sampleRate = 44100;
    // Shaping of the clip's own tone: one-pole filters (Hz, 0 none) and a vibrato (rate in Hz,
    // depth as a fraction of the frequency) that makes a saw creak and a sine waver.
    float lowpass = 0, highpass = 0;
    float vibratoRate = 0, vibratoDepth = 0;
    // Other clips mixed in, each from `delay` seconds at `gain`: a door slam is a thump, a rattle
    // and a hiss. With Wave::Mix the clip is its layers alone.
    struct Layer {
        const AudioClip* clip = nullptr;
        float delay = 0;
        float gain = 1;
    };
    std::vector<Layer> layers;

    float length() const;  // seconds
    // Mono samples in -1..1, made on first use; thread-safe.
    const std::vector<float>& samples() const;
    std::string contentDir;  // set by the loader, for files

  private:
    mutable std::once_flag made_;
    mutable std::vector<float> samples_;
    mutable float fileLength_ = -1;
};

// The design size of an SVG document: its root's width and height (px or unitless), else its
// viewBox. False with `error` set when the text is not an SVG document or names no size.
bool svgDesignSize(const std::string& text, Vec2& size, std::string& error);
// The document as kept in a sprite (`out`): sized by svgAtSize to any box, stretched to fill it.
bool prepareSvg(const std::string& text, Vec2& size, std::string& out, std::string& error);
std::string svgAtSize(const std::string& prepared, int width, int height);
// Rows top to top + rows of the same drawing at width x height, as a document of its own
// (width x rows), so that a large picture can be rasterised in bands side by side. Empty when the
// document's viewBox cannot be read.
std::string svgBandAtSize(const std::string& prepared, int width, int height, int top, int rows);

class Assets {
  public:
    Assets();
    ~Assets();
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    // Reads sprites.json and sounds.json of a content folder (both optional). Throws ContentError.
    // Every SVG drawing is read and checked whole; `keepDrawings` false lets its text go once its
    // size is known (a program that never rasterises, such as a headless run).
    void load(const std::string& contentDir, bool keepDrawings = true);
    // The same in two steps: the drawings are read on helper threads while the caller does other
    // work, and finishLoad waits for them and throws the error load would have thrown, if any. In
    // between, sprites and clips may be looked up, but no sprite's size or drawing read.
    // `helpersStarted` runs once the helper threads are started, while the definitions are still
    // to be checked: the place for work of another thread that must not hold up their start.
    void beginLoad(const std::string& contentDir, bool keepDrawings = true,
                   const std::function<void()>& helpersStarted = {});
    void finishLoad();
    const Sprite* sprite(const std::string& name) const;
    const AudioClip* clip(const std::string& name) const;
    const std::map<std::string, std::unique_ptr<Sprite>>& sprites() const { return sprites_; }
    const std::map<std::string, std::unique_ptr<AudioClip>>& clips() const { return clips_; }
    void addSprite(std::unique_ptr<Sprite> s);
    void addClip(std::unique_ptr<AudioClip> c);
    const std::string& contentDir() const { return dir_; }

  private:
    struct DrawingReads;
    void loadSprites(const std::function<void()>& helpersStarted);
    void loadSounds();

    std::string dir_;
    std::map<std::string, std::unique_ptr<Sprite>> sprites_;
    std::map<std::string, std::unique_ptr<AudioClip>> clips_;
    std::unique_ptr<DrawingReads> reading_;  // last: its helpers are waited for before the sprites go
};

}  // namespace eng
