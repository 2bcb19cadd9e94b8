#pragma once
// Input scripts: one command a line, '#' starts a comment.
//   tap X Y | tap @/path/of/object     over, press, release (three frames); @NAME:ARG instead of a
//                                      path asks a finder the game registered (@slot:ITEM)
//   down ... | move ... | up ...       one pointer event (one frame)
//   back                               press and release the back key
//   wait SECONDS                       let real time pass
//   frames N                           let N frames pass
//   quit                               end the app the way quitting does
//   until EVENT [FIELD=VALUE ...]      let frames pass until the trace records such an event since
//                                      the last command other than until began (at most
//                                      kUntilSeconds); untils in a row meet theirs in any order
//   until @/path/of/object             let frames pass until the object is active on screen
//   solve @/path/of/object             tap what the solver of a component there answers, read from
//                                      the game as it stands (a puzzle whose start is random)
//   checkpoint NAME                    a named point of the script, recorded in the trace
//   expect WORDS ...                   an expectation of the checkpoint before it; whoever runs
//                                      the script checks it (the program itself only records it)
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/math.h"

namespace eng {

class Engine;
class Component;
class GameObject;

class InputScript {
  public:
    struct Command {
        enum Kind {
            Tap,
            Down,
            Move,
            Up,
            Back,
            Wait,
            Frames,
            Quit,
            Until,
            Checkpoint,
            Solve,
            AdWatch,
            AdClose
        } kind;
        bool atObject = false;
        Vec2 pos;
        std::string path;  // the object; the event of an `until`; the name of a checkpoint
        std::vector<std::pair<std::string, std::string>> fields;  // an `until`'s FIELD=VALUE
        struct Expect {
            int line = 0;
            std::vector<std::string> words;
        };
        std::vector<Expect> expects;  // a checkpoint's expectations, in order
        double seconds = 0;
        long frames = 0;
        int line = 0;
    };

    // The longest an `until` waits, in seconds of real time, before the script fails.
    static constexpr double kUntilSeconds = 30;

    // Called when the script reaches a checkpoint, after it is recorded in the trace; false with
    // error stops the script there.
    std::function<bool(const Command& checkpoint, std::string& error)> onCheckpoint;

    // false with "FILE:LINE: problem" in error.
    static bool parse(const std::string& text, const std::string& fileName, InputScript& out,
                      std::string& error);
    static bool load(const std::string& file, InputScript& out, std::string& error);
    static constexpr size_t kMaxFileBytes = 4u << 20;
    static constexpr double kMaxWaitSeconds = 86400;  // a day
    static constexpr double kMaxFrames = 86400.0 * 60;

    // A finder turns the ARG of "@NAME:ARG" into an object, or null when there is none; it may bring
    // the object into view first the way a player would (scrolling a list to it).
    using Finder = std::function<GameObject*(Engine&, const std::string& arg)>;
    static void RegisterFinder(const std::string& name, Finder finder);
    // The object at a script path: "/path" from the scene's roots, or "NAME:ARG" through a finder.
    static GameObject* FindObject(Engine& e, const std::string& path);

    // A solver reads a component's state and answers the objects to tap, in order; false with error
    // when it has no answer. A null entry is a pause of kSolvePauseSeconds, for a puzzle that takes
    // a moment over each move. The game registers one per class name (once, at start-up).
    static constexpr double kSolvePauseSeconds = 0.4;
    using Solver = std::function<bool(Component& of, std::vector<GameObject*>& taps, std::string& error)>;
    static void RegisterSolver(const std::string& className, Solver solver);

    // Before each frame: injects this frame's input. false with error if an object cannot be found.
    bool feed(Engine& e, std::string& error);
    bool finished() const { return next_ >= cmds_.size(); }
    const std::vector<Command>& commands() const { return cmds_; }

  private:
    bool resolve(Engine& e, const Command& c, Vec2& out, std::string& error) const;
    // Replaces a `solve` by the taps its solver answers.
    bool expandSolve(Engine& e, std::string& error);
    std::string where(const Command& c) const { return file_ + ":" + std::to_string(c.line); }
    std::string file_;
    std::vector<Command> cmds_;
    size_t next_ = 0;
    int phase_ = 0;
    double waitUntil_ = 0;
    long framesLeft_ = 0;
    Vec2 tapPos_;
    uint64_t since_ = 0;  // the trace line from which an `until` looks
    uint64_t scan_ = 0;   // the next line the current `until` reads
};

}  // namespace eng
