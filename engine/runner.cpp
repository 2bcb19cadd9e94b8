/*
 * Turns command-line arguments into options and carries one run of the game from those options to
 * an exit code. parseOptions checks the text without touching the disk, and runProgram then acts
 * on the result: it loads the input script, claims the data folder, obtains a backend and an
 * engine, and runs the frame loop until a quit is requested. The order matters, because a bad
 * script or a busy folder must end the run before an engine exists. When a window is wanted, the
 * engine is built on a second thread that shares the configuration with this one until it is
 * joined.
 */
#include "engine/runner.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/loader.h"
#include "engine/persist/folder_lock.h"
#include "engine/script.h"

namespace eng {

namespace {
// Accepts a string only when all of it is decimal digits that fit 64 bits: "42" passes, while "",
// "-1", "+1", " 7" and "12x" fail. On failure out may already have changed ("12x" leaves 12 in
// it), so callers must look at the result first.
bool parseUnsigned(const std::string& s, uint64_t& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Shared by the help text and the frame limit in runProgram, so the two cannot drift apart.
constexpr uint64_t kDefaultHeadlessFrames = 600;
}  // namespace

std::string usage() {
    return "usage: hollow-house [options]\n"
           "  --headless              run without a window (deterministic virtual clock)\n"
           "  --data-dir DIR          saves, preferences and the log (default: " +
           defaultDataDir() +
           ")\n"
           "  --platform P            desktop, android or iphone (default: desktop)\n"
           "  --screen WxH            the game's screen in pixels (default: 1280x720)\n"
           "  --seed N                seed the random numbers\n"
           "  --frames N              end the app after N frames\n"
           "  --input FILE            drive the game with an input script\n"
           "  --trace FILE            write the event trace (JSON lines)\n"
           "  --scene NAME            start in another scene (default: Menu)\n"
           "  --content DIR           read the content from DIR\n"
           "  --offline               report no network\n"
           "  --check-content         load every scene and prefab, report problems, and exit\n"
           "  --help                  show this text\n"
           "A headless run ends with its input script, at --frames, or after " +
           std::to_string(kDefaultHeadlessFrames) + " frames.\n";
}

// A variable that is set but empty counts as unset. With neither variable usable the result is a
// relative path, which depends on the directory the program was started from.
std::string defaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/hollow-house";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/hollow-house";
    return "hollow-house-data";
}

// Stops at the first bad argument with error set; options read before it stay in o, so o is not to
// be used after a false return. A repeated option overwrites its earlier value.
bool parseOptions(const std::vector<std::string>& args, RunOptions& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value and moves i past it, so the loop does not read it
        // again as an option. Anything starting with "--" is refused: in "--input --headless" the
        // file name is missing. A single dash is allowed.
        auto value = [&](std::string& out) {
            // An empty value would quietly mean the default ("--data-dir ''" the usual folder).
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0 || args[i + 1].empty()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless")
            o.headless = true;
        else if (a == "--check-content")
            o.checkContent = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--offline")
            o.offline = true;
        else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--input") {
            if (!value(o.inputFile)) return false;
        } else if (a == "--trace") {
            if (!value(o.traceFile)) return false;
        } else if (a == "--content") {
            if (!value(o.contentDir)) return false;
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
            if (o.scene.empty() || o.scene.find_first_of("/\\.") != std::string::npos) {
                error = "--scene takes a scene name, not a path: " + o.scene;
                return false;
            }
        } else if (a == "--platform") {
            if (!value(v)) return false;
            if (v == "desktop")
                o.platform = Platform::Desktop;
            else if (v == "android")
                o.platform = Platform::Android;
            else if (v == "iphone")
                o.platform = Platform::IPhone;
            else {
                error = "--platform must be desktop, android or iphone, not " + v;
                return false;
            }
        } else if (a == "--screen") {
            if (!value(v)) return false;
            const size_t x = v.find('x');
            uint64_t w = 0, h = 0;
            // "1280x720" splits at index 4 into "1280" and "720"; "1280x720x2" fails because
            // "720x2" is not all digits. The npos test has to come first: without it "800" would
            // be read whole for both sides and pass as 800 by 800.
            if (x == std::string::npos || !parseUnsigned(v.substr(0, x), w) ||
                !parseUnsigned(v.substr(x + 1), h) || w < 64 || h < 64 || w > 16384 || h > 16384) {
                error = "--screen must be WxH with sides from 64 to 16384 pixels, not " + v;
                return false;
            }
            o.screen = {static_cast<float>(w), static_cast<float>(h)};
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!parseUnsigned(v, o.seed)) {
                error = "--seed must be a whole number, not " + v;
                return false;
            }
            // Kept apart from the number so that an explicit seed of 0 still counts as a seed.
            o.seeded = true;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            // Zero is refused because runProgram uses a limit of 0 to mean no limit.
            if (!parseUnsigned(v, o.frames) || o.frames == 0) {
                error = "--frames must be a whole number above 0, not " + v;
                return false;
            }
            o.framesSet = true;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

int runProgram(const RunOptions& opts, const WindowFactory& window, Teardown teardown) {
    if (opts.help) {
        std::fputs(usage().c_str(), stdout);
        return kExitOk;
    }
    InputScript script;
    const bool scripted = !opts.inputFile.empty();
    std::string error;
    if (scripted && !InputScript::load(opts.inputFile, script, error)) {
        std::fprintf(stderr, "hollow-house: %s\n", error.c_str());
        return kExitUsage;
    }

    EngineConfig cfg;
    if (!opts.contentDir.empty()) cfg.contentDir = opts.contentDir;
    cfg.dataDir = opts.dataDir.empty() ? defaultDataDir() : opts.dataDir;
    cfg.platform = opts.platform;
    cfg.screen = opts.screen;
    cfg.seed = opts.seed;
    cfg.seeded = opts.seeded;
    cfg.offline = opts.offline;
    cfg.tracePath = opts.traceFile;
    // A game reads its save as the menu starts and writes it as it ends; checking the content
    // needs no cipher.
    cfg.warmUpCipher = !opts.checkContent;

    // One game per data folder; checking content writes no save, so it may run beside a game.
    FolderLock lock;
    // The lock object sits outside this block so that it lives until the function returns, after
    // the engine and the backend are destroyed. Only Busy ends the run; any other result lets it
    // go on.
    if (!opts.checkContent) {
        std::error_code ec;
        std::filesystem::create_directories(cfg.dataDir, ec);
        long holder = 0;
        if (lock.take(cfg.dataDir, &holder) == FolderLock::Result::Busy) {
            std::fprintf(
                stderr,
                "hollow-house: another Hollow House%s is running on the data folder %s; close it first or "
                "choose another folder with --data-dir\n",
                holder > 0 ? (" (process " + std::to_string(holder) + ")").c_str() : "", cfg.dataDir.c_str());
            return kExitBusy;
        }
    }

    // The window's notes wait until the engine, whose log they go to, is there.
    std::vector<std::string> heldNotes;
    bool noteToLog = false;
    const Note note = [&](const std::string& line) {
        if (noteToLog)
            Log::Debug(line);
        else
            heldNotes.push_back(line);
    };
    std::unique_ptr<Backend> backend;
    // Checking content counts as headless, so it opens no window and starts no builder thread.
    bool headless = opts.headless || opts.checkContent;
    // While the window opens (the window library mapped, the display reached), the engine reads
    // the content on a thread of its own; nothing else touches it until the thread is joined.
    std::unique_ptr<Engine> early;
    // An exception leaving a thread's function would end the process, so it is carried over here
    // and thrown again on the main thread.
    std::exception_ptr earlyError;
    std::thread builder;
    if (!headless && window) {
        try {
            builder = std::thread([&] {
                try {
                    early = std::make_unique<Engine>(cfg, nullptr);
                } catch (...) {
                    earlyError = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            // No thread to be had: the engine is made after the window, here.
        }
    }
    if (!headless) {
        if (window)
            backend = window(opts, note, error);
        else
            error = "this build has no window backend";
        if (!backend) {
            std::fprintf(stderr, "hollow-house: %s; running headless instead\n", error.c_str());
            headless = true;
        }
    }
    // The builder reads cfg by reference and writes early and earlyError, so it must have finished
    // before the lines below change cfg or look at either. There is nothing to join if no thread
    // was started.
    if (builder.joinable()) builder.join();
    if (headless) backend = std::make_unique<HeadlessBackend>(opts.screen);
    cfg.deterministicLoads = headless;
    cfg.keepDrawings = !headless;  // nothing is rasterised without a window

    try {
        // Thrown inside this try block so that content errors from the builder reach the same
        // handlers as those from an engine made here.
        if (earlyError) std::rethrow_exception(earlyError);
        // An early engine was built with no backend; attachBackend gives it one. The engine is
        // declared after the backend and so destroyed before it, which keeps the raw pointer
        // valid.
        std::unique_ptr<Engine> owned =
            early ? std::move(early) : std::make_unique<Engine>(cfg, backend.get());
        Engine& engine = *owned;
        engine.attachBackend(backend.get(), headless);
        // Switched before the replay, so a note arriving meanwhile goes to the log instead of
        // growing the vector being walked.
        noteToLog = true;
        for (const std::string& line : heldNotes) Log::Debug(line);
        heldNotes.clear();
        if (opts.checkContent) {
            const ContentReport report = checkContentReport(engine);
            for (auto& p : report.problems) std::fprintf(stderr, "%s\n", p.c_str());
            std::printf("%d scenes, %d prefabs: %s\n", report.scenes, report.prefabs,
                        report.problems.empty()
                            ? "content OK"
                            : (std::to_string(report.problems.size()) + " problems").c_str());
            if (!report.notBuiltYet.empty()) {
                std::printf(
                    "not built yet (the game looks for them; not an error while they are missing):\n");
                for (auto& n : report.notBuiltYet) std::printf("  %s\n", n.c_str());
            }
            // Only problems decide the exit code; items not built yet are listed without failing
            // the check.
            return report.problems.empty() ? kExitOk : kExitContent;
        }
        engine.LoadScene(opts.scene);
        uint64_t frames = 0;
        // With --frames 10 the limit is 10. Without it, a headless run with no script gets 600,
        // and a windowed or scripted run gets 0, no limit. A run that fell back from a failed
        // window counts as headless here.
        const uint64_t limit =
            opts.framesSet ? opts.frames : (headless && !scripted ? kDefaultHeadlessFrames : 0);
        while (!engine.quitRequested()) {
            if (scripted) {
                // Fed before the tick, so that a frame sees the input meant for it.
                if (!script.feed(engine, error)) {
                    std::fprintf(stderr, "hollow-house: %s\n", error.c_str());
                    engine.shutdown();
                    return kExitUsage;
                }
                // A finished script ends the run only when headless and without --frames;
                // otherwise frames go on until the limit or a quit. If the script itself asked to
                // quit, this branch is skipped and the ordinary tick below runs once before the
                // loop ends.
                if (script.finished() && !opts.framesSet && headless && !engine.quitRequested()) {
                    // The script's last input still gets its frame.
                    engine.tick();
                    engine.requestQuit(0);
                    break;
                }
            }
            engine.tick();
            // Counts after the tick, so a limit of 3 gives exactly three ticks.
            if (limit && ++frames >= limit) engine.requestQuit(0);
        }
        engine.shutdown();
        if (teardown == Teardown::Quick && headless) {
            // Nothing is left to write: the hooks have run, the save file and the preferences were
            // written and renamed into place, and the log and the trace went out line by line.
            // Freeing the content, the engine and the libraries one by one would only be undone
            // by the process's end. (A window run keeps the full way out: SDL gives back the screen.)
            engine.closeFiles();
            // std::_Exit runs no destructors and need not flush C streams, so buffered output
            // could be lost without these calls.
            std::fflush(stdout);
            std::fflush(stderr);
            std::_Exit(engine.exitCode());
        }
        return engine.exitCode();
    } catch (const FatalContentError& e) {
        std::fprintf(stderr, "hollow-house: %s\n", e.message.c_str());
        return kExitContent;
    } catch (const ContentError& e) {
        std::fprintf(stderr, "hollow-house: %s\n", e.what());
        return kExitContent;
    }
}

}  // namespace eng
