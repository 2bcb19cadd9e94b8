#pragma once
// Input scripts: one command a line, '#' starts a comment.
//   tap X Y | tap @/path/of/object     press and release (two frames)
//   down ... | move ... | up ...       one pointer event (one frame)
//   back                               press and release the back key
//   wait SECONDS                       let real time pass
//   frames N                           let N frames pass
//   quit                               end the app the way quitting does
#include <string>
#include <vector>

#include "engine/math.h"

namespace eng {

class Engine;

class InputScript {
public:
    struct Command {
        enum Kind { Tap, Down, Move, Up, Back, Wait, Frames, Quit } kind;
        bool atObject = false;
        Vec2 pos;
        std::string path;
        double seconds = 0;
        long frames = 0;
        int line = 0;
    };

    // false with "FILE:LINE: problem" in error.
    static bool parse(const std::string& text, const std::string& fileName, InputScript& out, std::string& error);
    static bool load(const std::string& file, InputScript& out, std::string& error);

    // Before each frame: injects this frame's input. false with error if an object cannot be found.
    bool feed(Engine& e, std::string& error);
    bool finished() const { return next_ >= cmds_.size(); }
    const std::vector<Command>& commands() const { return cmds_; }

private:
    bool resolve(Engine& e, const Command& c, Vec2& out, std::string& error) const;
    std::string file_;
    std::vector<Command> cmds_;
    size_t next_ = 0;
    int phase_ = 0;
    double waitUntil_ = 0;
    long framesLeft_ = 0;
    Vec2 tapPos_;
};

}  // namespace eng
