// hh-walkthrough: plays a walkthrough headless from an empty data folder and checks its checkpoints.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/loader.h"
#include "engine/runner.h"
#include "tools/walkthrough/walkthrough.h"

namespace {

// Runs one scripted playthrough against a headless engine and turns the outcome into an exit
// status. Options and the script are vetted first, then a data folder is settled on, and only then
// are the backend and engine built and handed to the walkthrough. Results go to stdout, problems
// to stderr, and content errors thrown while the engine runs become their own status.
constexpr int kExitFailed = 1;

const char* const kUsage =
    "usage: hh-walkthrough --input WALKTHROUGH [--screen WxH] [--platform P] [--seed N] [--scene NAME]\n"
    "                      [--content DIR] [--data-dir EMPTY_DIR] [--trace FILE] [--offline]\n"
    "Plays WALKTHROUGH headless, as hollow-house --input does, from an empty data folder (a fresh\n"
    "temporary one unless --data-dir names an empty or missing folder), and checks each checkpoint's\n"
    "expectations (expect scene, room, held, used, open, closed, solved, unsolved, record, popup,\n"
    "saved). Exit status: 0 when every checkpoint holds, 1 at the first step that fails (its line,\n"
    "what it expected and what happened are printed), 2 for a bad option or walkthrough, 3 for bad\n"
    "content.\n";

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    eng::RunOptions opts;
    std::string error;
    // An empty error here means the options parsed but one of the two modes that make no sense for
    // a walkthrough was asked for, so the message names those instead.
    if (!eng::parseOptions(args, opts, error) || opts.checkContent || opts.framesSet) {
        std::fprintf(stderr, "hh-walkthrough: %s\n%s",
                     error.empty() ? "--check-content and --frames do not apply" : error.c_str(), kUsage);
        return eng::kExitUsage;
    }
    if (opts.help) {
        std::fputs(kUsage, stdout);
        return eng::kExitOk;
    }
    if (opts.inputFile.empty()) {
        std::fprintf(stderr, "hh-walkthrough: --input WALKTHROUGH is needed\n%s", kUsage);
        return eng::kExitUsage;
    }
    // The script is loaded before any folder is made, so a bad one returns without leaving a
    // temporary folder behind.
    hhwalk::Walkthrough walk;
    if (!hhwalk::Walkthrough::load(opts.inputFile, walk, error)) {
        std::fprintf(stderr, "hh-walkthrough: %s\n", error.c_str());
        return eng::kExitUsage;
    }

    namespace fs = std::filesystem;
    std::error_code ec;
    std::string dataDir = opts.dataDir;
    const bool temporary = dataDir.empty();
    if (temporary) {
        std::string tmpl = (fs::temp_directory_path() / "hh-walkthrough-XXXXXX").string();
        // mkdtemp creates the folder and overwrites the trailing XXXXXX in place, so it needs a
        // writable buffer; afterwards tmpl holds the real path.
        if (!mkdtemp(tmpl.data())) {
            std::fprintf(stderr, "hh-walkthrough: cannot make a temporary data folder\n");
            return kExitFailed;
        }
        dataDir = tmpl;
    } else if (fs::exists(dataDir, ec) && !fs::is_empty(dataDir, ec)) {
        std::fprintf(stderr,
                     "hh-walkthrough: a walkthrough starts from an empty data folder; %s is not empty\n",
                     dataDir.c_str());
        return eng::kExitUsage;
    }

    eng::EngineConfig cfg;
    if (!opts.contentDir.empty()) cfg.contentDir = opts.contentDir;
    cfg.dataDir = dataDir;
    cfg.platform = opts.platform;
    cfg.screen = opts.screen;
    cfg.seeded = true;
    // Without --seed the run still gets a fixed seed, so repeated runs draw the same one; --seed
    // 42 gives 42.
    cfg.seed = opts.seeded ? opts.seed : 1;
    cfg.offline = opts.offline;
    cfg.tracePath = opts.traceFile;
    cfg.deterministicLoads = true;
    cfg.keepDrawings = false;  // headless: nothing is rasterised

    int status = eng::kExitOk;
    try {
        // Declared before the engine, which keeps to its address: locals are destroyed in reverse,
        // so the engine goes first. Both are gone before the data folder is removed below.
        eng::HeadlessBackend backend(opts.screen);
        eng::Engine engine(cfg, &backend);
        engine.LoadScene(opts.scene);
        std::string failure;
        const bool ok = walk.play(engine, failure);
        // Shut down on failure too; the failure text is already in a local string, so it can still
        // be printed.
        engine.shutdown();
        if (!ok) {
            std::fprintf(stderr, "hh-walkthrough: %s\n", failure.c_str());
            status = kExitFailed;
        } else {
            std::printf("walkthrough OK: %d checkpoints, %gx%g\n", walk.checkpointsPassed(),
                        static_cast<double>(opts.screen.x), static_cast<double>(opts.screen.y));
        }
    } catch (const eng::FatalContentError& e) {
        std::fprintf(stderr, "hh-walkthrough: %s\n", e.message.c_str());
        status = eng::kExitContent;
    } catch (const eng::ContentError& e) {
        std::fprintf(stderr, "hh-walkthrough: %s\n", e.what());
        status = eng::kExitContent;
    }
    // Only a folder made here is deleted; one named by --data-dir keeps what the run wrote.
    // Passing ec keeps a failed removal from throwing, and the status stays as it was.
    if (temporary) fs::remove_all(dataDir, ec);
    return status;
}
