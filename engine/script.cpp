/*
 * Turns text with one command a line into a command list and plays that list into the engine, a
 * little before each frame. parse builds the list and stops at the first bad line. feed then works
 * on cmds_[next_], with phase_ telling how far it is into a command of several frames, and returns
 * once a command has used the frame. Paths are looked up when a command runs, not while parsing,
 * so finders and solvers, kept in process-wide tables, need registering only before then.
 */
#include "engine/script.h"

#include "engine/ads/ads.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

#include "engine/ads/ads.h"
#include "engine/engine.h"
#include "engine/persist/atomic_file.h"

namespace eng {

namespace {
// A local static is built on the first call, so even the constructor of a global object in another
// source file can register a finder.
std::map<std::string, InputScript::Finder>& finders() {
    static std::map<std::string, InputScript::Finder> all;
    return all;
}

std::map<std::string, InputScript::Solver>& solvers() {
    static std::map<std::string, InputScript::Solver> all;
    return all;
}

// The whole word has to be a number: from_chars stops at the first character it cannot use, so
// "12px" leaves r.ptr short of the end and is refused.
bool parseNumber(const std::string& s, double& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e;
}
}  // namespace

// On a bad line, out keeps the commands read before it, so it is fit to run only after true. An
// empty text gives a valid script without commands.
bool InputScript::parse(const std::string& text, const std::string& fileName, InputScript& out,
                        std::string& error) {
    out = InputScript{};
    out.file_ = fileName;
    std::istringstream in(text);
    std::string line;
    int no = 0;
    auto bad = [&](const std::string& msg) {
        error = fileName + ":" + std::to_string(no) + ": " + msg;
        return false;
    };
    while (std::getline(in, line)) {
        ++no;
        // The cut comes before the split into words, so no path or name in a script can contain a
        // '#'.
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream ls(line);
        std::vector<std::string> w;
        for (std::string t; ls >> t;) w.push_back(t);
        if (w.empty()) continue;
        Command c{};
        c.line = no;
        const std::string& verb = w[0];
        if (verb == "tap" || verb == "down" || verb == "move" || verb == "up") {
            c.kind = verb == "tap"    ? Command::Tap
                     : verb == "down" ? Command::Down
                     : verb == "move" ? Command::Move
                                      : Command::Up;
            if (w.size() == 2 && w[1].size() > 1 && w[1][0] == '@') {
                c.atObject = true;
                c.path = w[1].substr(1);
            } else if (w.size() == 3) {
                double x = 0, y = 0;
                if (!parseNumber(w[1], x) || !parseNumber(w[2], y))
                    return bad("'" + verb + "' needs X Y in screen pixels or @path");
                c.pos = {static_cast<float>(x), static_cast<float>(y)};
            } else {
                return bad("'" + verb + "' needs X Y in screen pixels or @path");
            }
        } else if (verb == "back" || verb == "quit") {
            if (w.size() != 1) return bad("'" + verb + "' takes nothing");
            c.kind = verb == "back" ? Command::Back : Command::Quit;
        } else if (verb == "wait") {
            // "nan" and "inf" parse as numbers; neither is a wait that ends.
            if (w.size() != 2 || !parseNumber(w[1], c.seconds) || !std::isfinite(c.seconds) ||
                c.seconds < 0 || c.seconds > kMaxWaitSeconds)
                return bad("'wait' needs a number of seconds from 0 to " +
                           std::to_string(static_cast<long>(kMaxWaitSeconds)));
            c.kind = Command::Wait;
        } else if (verb == "frames") {
            double n = 0;
            // The range is tested first because casting a double that does not fit a long is
            // undefined; written as a negation, the test refuses nan too. Then 2.5 fails, since it
            // casts to 2, while 1e3 passes as 1000.
            if (w.size() != 2 || !parseNumber(w[1], n) || !(n >= 0 && n <= kMaxFrames) ||
                n != static_cast<double>(static_cast<long>(n)))
                return bad("'frames' needs a whole number from 0 to " +
                           std::to_string(static_cast<long>(kMaxFrames)));
            c.kind = Command::Frames;
            c.frames = static_cast<long>(n);
        } else if (verb == "until") {
            c.kind = Command::Until;
            if (w.size() == 2 && w[1].size() > 1 && w[1][0] == '@') {
                c.atObject = true;
                c.path = w[1].substr(1);
            } else if (w.size() >= 2 && w[1][0] != '@' && w[1].find('=') == std::string::npos) {
                // The event word cannot hold '=', so "until level=3", with the event left out, is
                // an error and not a wait for an event of that name.
                c.path = w[1];
                for (size_t i = 2; i < w.size(); ++i) {
                    const size_t eq = w[i].find('=');
                    if (eq == std::string::npos || eq == 0 || eq + 1 == w[i].size())
                        return bad("'until' takes FIELD=VALUE after the event, not '" + w[i] + "'");
                    c.fields.emplace_back(w[i].substr(0, eq), w[i].substr(eq + 1));
                }
            } else {
                return bad("'until' needs an event (and FIELD=VALUE ...) or @path");
            }
        } else if (verb == "solve") {
            if (w.size() != 2 || w[1].size() < 2 || w[1][0] != '@') return bad("'solve' needs @path");
            c.kind = Command::Solve;
            c.atObject = true;
            c.path = w[1].substr(1);
        } else if (verb == "ad") {
            if (w.size() != 2 || (w[1] != "watch" && w[1] != "close"))
                return bad("'ad' needs 'watch' (to the video's end) or 'close' (the video on screen, now)");
            c.kind = w[1] == "watch" ? Command::AdWatch : Command::AdClose;
        } else if (verb == "checkpoint") {
            if (w.size() != 2) return bad("'checkpoint' needs one name");
            c.kind = Command::Checkpoint;
            c.path = w[1];
        } else if (verb == "expect") {
            // An expect is stored in its checkpoint, and the continue skips the push_back at the
            // end of the loop. The checkpoint therefore stays last, and a further expect finds it
            // too.
            if (out.cmds_.empty() || out.cmds_.back().kind != Command::Checkpoint)
                return bad("'expect' belongs right after a checkpoint or another expect");
            if (w.size() < 2) return bad("'expect' needs what to expect");
            out.cmds_.back().expects.push_back({no, std::vector<std::string>(w.begin() + 1, w.end())});
            continue;
        } else {
            return bad(
                "unknown command '" + verb +
                "' (tap, down, move, up, back, wait, frames, quit, until, solve, ad, checkpoint, expect)");
        }
        out.cmds_.push_back(std::move(c));
    }
    return true;
}

bool InputScript::load(const std::string& file, InputScript& out, std::string& error) {
    // A regular file of bounded size: a folder, a device such as /dev/zero or a FIFO is refused.
    const FileReadResult read = ReadFileLimited(file, kMaxFileBytes);
    if (read.status != FileReadResult::Ok) {
        error = file + ": cannot read the input script (" + read.error + ")";
        return false;
    }
    return parse(read.data, file, out, error);
}

void InputScript::RegisterFinder(const std::string& name, Finder finder) {
    finders()[name] = std::move(finder);
}

// A leading '/' is tested first, so a colon in an object's name stays part of the path. Otherwise
// the first colon splits: "slot:key" calls the finder "slot" with "key". A name without a finder
// gives null.
GameObject* InputScript::FindObject(Engine& e, const std::string& path) {
    const size_t colon = path.find(':');
    if (path.empty() || path[0] == '/' || colon == std::string::npos) return e.Find(path);
    auto it = finders().find(path.substr(0, colon));
    return it == finders().end() ? nullptr : it->second(e, path.substr(colon + 1));
}

void InputScript::RegisterSolver(const std::string& className, Solver solver) {
    solvers()[className] = std::move(solver);
}

// next_ stays put, so feed goes on with the first new command. A solve at index 4 answered with A,
// null, B becomes tap A at 4, a 0.4 s wait at 5 and tap B at 6, and the old command 5 moves to 7.
// An empty answer just removes the solve; a failure leaves the list unchanged.
bool InputScript::expandSolve(Engine& e, std::string& error) {
    // A copy, because the erase below would leave a reference pointing at another command.
    const Command c = cmds_[next_];
    GameObject* o = FindObject(e, c.path);
    if (!o || !o->activeInHierarchy()) {
        error = where(c) + ": no active object at '" + c.path + "' to solve";
        return false;
    }
    // The first component whose class has a solver decides: if that solver has no answer, later
    // components are not asked.
    for (const auto& component : o->components()) {
        auto it = solvers().find(component->className());
        if (it == solvers().end()) continue;
        std::vector<GameObject*> taps;
        std::string why;
        if (!it->second(*component, taps, why)) {
            error = where(c) + ": " + component->className() + " at '" + c.path + "' has no answer: " + why;
            return false;
        }
        std::vector<Command> expanded;
        for (GameObject* t : taps) {
            if (!t) {
                Command pause{};
                pause.kind = Command::Wait;
                pause.seconds = kSolvePauseSeconds;
                pause.line = c.line;
                expanded.push_back(std::move(pause));
                continue;
            }
            Command tap{};
            tap.kind = Command::Tap;
            tap.atObject = true;
            // The path is kept and not the pointer, because the tap runs in later frames, when the
            // object may be gone.
            tap.path = t->path();
            tap.line = c.line;
            expanded.push_back(std::move(tap));
        }
        cmds_.erase(cmds_.begin() + static_cast<long>(next_));
        cmds_.insert(cmds_.begin() + static_cast<long>(next_), expanded.begin(), expanded.end());
        return true;
    }
    error = where(c) + ": nothing at '" + c.path + "' has a solver";
    return false;
}

// Nothing here waits: an object that has no screen point at this moment is an error, so a script
// needs an "until @path" before it taps something still to appear.
bool InputScript::resolve(Engine& e, const Command& c, Vec2& out, std::string& error) const {
    if (!c.atObject) {
        out = c.pos;
        return true;
    }
    GameObject* o = FindObject(e, c.path);
    if (!o || !e.screenPointOf(o, out)) {
        error = where(c) + ": no active object with a widget or collider on screen at '" + c.path + "'";
        return false;
    }
    return true;
}

// Returns true with the list used up as well, so finished() is what tells the end. Commands that
// need no more frames go round the loop, and the next one begins in the same call. Each command
// must leave phase_ at 0 when it ends, since 0 marks the first frame of the next.
bool InputScript::feed(Engine& e, std::string& error) {
    while (next_ < cmds_.size()) {
        // since_ moves only in a command's first frame, so events during the three frames of a tap
        // still count for the until after it: with 40 lines emitted when the tap began, that until
        // reads from 40. A checkpoint in between does not move it either.
        const Command& c = cmds_[next_];
        // An `until` looks at what happened since the last command that is no wait began, so waits
        // in a row may meet their events in any order.
        if (phase_ == 0 && c.kind != Command::Until && c.kind != Command::Checkpoint)
            since_ = e.trace.emitted();
        switch (c.kind) {
            case Command::Tap:
                // The pointer comes over the point a frame before it presses, and the point is taken
                // again then: a room just entered has had its first frame, and the press lands on
                // what that frame showed.
                if (phase_ == 0) {
                    if (!resolve(e, c, tapPos_, error)) return false;
                    e.injectInput({InputEvent::PointerMove, tapPos_});
                    phase_ = 1;
                } else if (phase_ == 1) {
                    if (!resolve(e, c, tapPos_, error)) return false;
                    e.injectInput({InputEvent::PointerMove, tapPos_});
                    e.injectInput({InputEvent::PointerDown, tapPos_});
                    phase_ = 2;
                } else {
                    // The release goes where the press went, without a new lookup, so it still
                    // arrives if the press moved or removed the object.
                    e.injectInput({InputEvent::PointerUp, tapPos_});
                    phase_ = 0;
                    ++next_;
                }
                return true;
            case Command::Down:
            case Command::Move:
            case Command::Up: {
                Vec2 p;
                if (!resolve(e, c, p, error)) return false;
                const auto kind = c.kind == Command::Down   ? InputEvent::PointerDown
                                  : c.kind == Command::Move ? InputEvent::PointerMove
                                                            : InputEvent::PointerUp;
                if (kind == InputEvent::PointerDown) e.injectInput({InputEvent::PointerMove, p});
                e.injectInput({kind, p});
                ++next_;
                return true;
            }
            case Command::Back:
                if (phase_ == 0) {
                    e.injectInput({InputEvent::BackDown, {}});
                    phase_ = 1;
                } else {
                    e.injectInput({InputEvent::BackUp, {}});
                    phase_ = 0;
                    ++next_;
                }
                return true;
            case Command::Wait:
                if (phase_ == 0) {
                    // Set in the first frame only; computed anew each frame, the deadline would
                    // keep moving ahead and never be reached.
                    waitUntil_ = e.time.unscaledTime + c.seconds;
                    phase_ = 1;
                }
                // The margin keeps a clock that is a rounding error short of the deadline from
                // costing another frame. A wait of 0 ends here at once.
                if (e.time.unscaledTime + 1e-6 >= waitUntil_) {
                    phase_ = 0;
                    ++next_;
                    continue;
                }
                return true;
            case Command::Frames:
                if (phase_ == 0) {
                    framesLeft_ = c.frames;
                    phase_ = 1;
                }
                // "frames 3" returns on three calls and the fourth begins the next command;
                // "frames 0" takes no frame.
                if (framesLeft_ > 0) {
                    --framesLeft_;
                    return true;
                }
                phase_ = 0;
                ++next_;
                continue;
            case Command::Quit:
                e.requestQuit(0);
                ++next_;
                return true;
            case Command::Until: {
                if (phase_ == 0) {
                    waitUntil_ = e.time.unscaledTime + kUntilSeconds;
                    // Each until starts again from since_, not where the one before stopped: after
                    // "until a", an "until b" still finds a b recorded before the a. Within one
                    // until, scan_ carries on across frames, so no line is read twice.
                    scan_ = since_;
                    phase_ = 1;
                }
                bool done = false;
                if (c.atObject) {
                    Vec2 p;
                    GameObject* o = FindObject(e, c.path);
                    done = o && e.screenPointOf(o, p);
                } else {
                    for (; scan_ < e.trace.emitted() && !done; ++scan_) {
                        const std::string* l = e.trace.lineAt(scan_);
                        done = l && Trace::matches(*l, c.path, c.fields);
                    }
                }
                if (done) {
                    phase_ = 0;
                    ++next_;
                    continue;
                }
                // Tested after the search, so an event that arrives in the very frame the time
                // runs out still counts.
                if (e.time.unscaledTime + 1e-6 >= waitUntil_) {
                    std::string what = c.atObject ? "@" + c.path : c.path;
                    for (auto& [k, v] : c.fields) what += " " + k + "=" + v;
                    error = where(c) + ": waited " + std::to_string(static_cast<int>(kUntilSeconds)) +
                            " s for " + what + " and it did not come";
                    return false;
                }
                return true;
            }
            case Command::Solve:
                // This changes cmds_, so c must not be used afterwards; the continue fetches the
                // command now at next_.
                if (!expandSolve(e, error)) return false;
                continue;
            case Command::AdClose: {
                ads::Network* n = ads::ShowingNetwork();
                if (!n) {
                    error = where(c) + ": 'ad close' with no video on screen";
                    return false;
                }
                n->CloseVideo();
                ++next_;
                return true;
            }
            case Command::AdWatch: {
                // Frames pass until a video closes after playing to its end.
                if (phase_ == 0) {
                    waitUntil_ = e.time.unscaledTime + kUntilSeconds;
                    // Unlike an until, this command has just moved since_ itself, so a video that
                    // closed before it began is not taken for the awaited one.
                    scan_ = since_;
                    phase_ = 1;
                }
                bool done = false;
                for (; scan_ < e.trace.emitted() && !done; ++scan_) {
                    const std::string* l = e.trace.lineAt(scan_);
                    done = l && Trace::matches(*l, "ad_closed", {{"finished", "true"}});
                }
                if (done) {
                    phase_ = 0;
                    ++next_;
                    continue;
                }
                if (e.time.unscaledTime + 1e-6 >= waitUntil_) {
                    error = where(c) + ": waited " + std::to_string(static_cast<int>(kUntilSeconds)) +
                            " s for a video watched to its end and none came";
                    return false;
                }
                return true;
            }
            case Command::Checkpoint:
                e.trace.emit("checkpoint", {{"name", c.path}});
                ++next_;
                if (onCheckpoint && !onCheckpoint(c, error)) return false;
                // The rest waits for the next frame, so a checkpoint sees the game between two inputs.
                return true;
        }
    }
    return true;
}

}  // namespace eng
