/*
 * Runs the save checks that need a process of their own: an endless save loop, and saves on a full
 * or a read-only file system. RunChildRole takes the working folder from the environment and hands
 * it to the chosen role, whose return value tells the outcome: 0 for success, 1 for a failed
 * check, kChildCannotRun when the mounts cannot be made. The two mount roles must enter a private
 * mount namespace before they mount anything. Each engine lives in an inner block, so it is gone
 * before the mount under it is taken away.
 */
#include "child_roles.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "data_support.h"

namespace hhdata {
namespace {

// Returns 1 from the enclosing function, so it fits only functions whose int result is the
// outcome. The early return skips any unmounting further down, which the private namespace makes
// up for.
#define CHILD_CHECK(cond)                                                                \
    do {                                                                                 \
        if (!(cond)) {                                                                   \
            std::fprintf(stderr, "child check failed (line %d): %s\n", __LINE__, #cond); \
            return 1;                                                                    \
        }                                                                                \
    } while (0)

eng::EngineConfig configFor(const std::string& dataDir) {
    eng::EngineConfig cfg;
    cfg.contentDir.clear();  // no content: only the data manager runs
    cfg.dataDir = dataDir;
    cfg.seeded = true;
    return cfg;
}

TheDataManager* addManager(eng::Engine& engine) {
    return engine.CreateObject("TheDataManager")->AddComponent<TheDataManager>();
}

// Has no normal way out: it runs until it is killed or a step fails. The codes 3, 4 and 5 tell
// apart a file that did not read back, a failed save and a failed write to the output.
int saveLoop(const std::string& dir) {
    eng::Engine engine(configFor(dir));
    TheDataManager* dm = addManager(engine);
    if (!errorLines(engine).empty()) {
        for (const auto& l : errorLines(engine)) std::fprintf(stderr, "%s\n", l.c_str());
        return 3;  // the file left by the last killed run did not read back
    }
    TheDataManager::ThePlayerData& rec = *dm->PLAYER_DATA;
    int score = rec.iPlayerScore;
    char line[32];
    for (;;) {
        ++score;
        rec.iPlayerScore = score;
        // The items are computed from the score, so a reader of the file can rebuild the list from
        // the stored score and compare.
        rec.ListPlayerCollectionItemID = LoopItems(score);
        if (!dm->SaveHard()) return 4;
        int n = std::snprintf(line, sizeof line, "%d\n", score);
        // A direct write bypasses stdio buffering, so a printed score is not lost in a buffer when
        // the process is killed. As it follows the save, the file holds at least the last printed
        // score.
        if (::write(1, line, static_cast<size_t>(n)) != n) return 5;
    }
}

// A private mount namespace, so the mounts below vanish with this process.
bool privateMounts() {
    if (::unshare(CLONE_NEWNS) != 0) {
        std::fprintf(stderr, "unshare(CLONE_NEWNS): %s\n", std::strerror(errno));
        return false;
    }
    // A new namespace can still share mount events with its parent. Making the whole tree private,
    // recursively, keeps the later mounts from spreading back to the host.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        std::fprintf(stderr, "making mounts private: %s\n", std::strerror(errno));
        return false;
    }
    return true;
}

bool contains(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

int fullDisk(const std::string& dir) {
    if (!privateMounts()) return kChildCannotRun;
    const std::string disk = dir + "/disk";
    std::filesystem::create_directories(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
        std::fprintf(stderr, "mounting a tmpfs: %s\n", std::strerror(errno));
        return kChildCannotRun;
    }
    const std::string save = disk + "/Resources/VLMR2/Data/PlayerData.xml";
    {
        eng::Engine engine(configFor(disk));
        TheDataManager* dm = addManager(engine);
        dm->PLAYER_DATA->iPlayerGem = 5;
        CHILD_CHECK(dm->SaveHard());
        const std::string before = readFile(save);

        // Fill the disk to the last byte.
        int fd = ::open((disk + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
        CHILD_CHECK(fd >= 0);
        std::string block(4096, 'f');
        // Whole blocks fill most of the 64k quickly; the single-byte loop then uses up whatever
        // space a refused block leaves.
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        while (::write(fd, block.data(), 1) > 0) {
        }
        ::close(fd);

        // The record has to differ from the file here, since a save of unchanged bytes writes
        // nothing and would succeed even on a full disk.
        for (int i = 0; i < 200; ++i) dm->PLAYER_DATA->LIST_HINT_SHOWS.push_back("hint_" + std::to_string(i));
        const size_t errorsBefore = errorLines(engine).size();
        const size_t failedBefore = engine.trace.count("save_failed");
        CHILD_CHECK(!dm->SaveHard());
        CHILD_CHECK(readFile(save) == before);
        const auto errors = errorLines(engine);
        CHILD_CHECK(errors.size() == errorsBefore + 1);
        CHILD_CHECK(contains(errors.back(), save));
        CHILD_CHECK(contains(errors.back(), "No space left on device"));
        CHILD_CHECK(engine.trace.count("save_failed") == failedBefore + 1);
        CHILD_CHECK(besideTheSave(save).empty());

        // With room again the same record is saved.
        std::filesystem::remove(disk + "/filler");
        // Saving in the same engine shows that a failed write does not switch saving off, unlike a
        // file that could not be read at start.
        CHILD_CHECK(dm->SaveHard());
        auto back = TheDataManager::ThePlayerData::FromSaveFileText(readFile(save));
        CHILD_CHECK(back && back->LIST_HINT_SHOWS.size() == 200);
    }
    ::umount2(disk.c_str(), MNT_DETACH);
    return 0;
}

bool bindReadOnly(const std::string& folder) {
    // Two calls are needed because the first bind ignores the read-only flag; the remount then
    // applies it to this mount alone. Unlike permission bits, this also stops root.
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        std::fprintf(stderr, "a read-only bind mount: %s\n", std::strerror(errno));
        return false;
    }
    return true;
}

int readOnly(const std::string& dir) {
    if (!privateMounts()) return kChildCannotRun;
    const std::string data = dir + "/data";
    const std::string save = data + "/Resources/VLMR2/Data/PlayerData.xml";
    const std::string folder = std::filesystem::path(save).parent_path().string();
    {
        eng::Engine engine(configFor(data));
        TheDataManager* dm = addManager(engine);
        // The first save creates the folder and the file, both of which must exist before the
        // folder can be bound onto itself.
        CHILD_CHECK(dm->SaveHard());
        const std::string before = readFile(save);
        if (!bindReadOnly(folder)) return kChildCannotRun;

        dm->PLAYER_DATA->iPlayerGem = 40;
        const size_t errorsBefore = errorLines(engine).size();
        CHILD_CHECK(!dm->SaveHard());
        CHILD_CHECK(readFile(save) == before);
        const auto errors = errorLines(engine);
        CHILD_CHECK(errors.size() == errorsBefore + 1);
        CHILD_CHECK(contains(errors.back(), save));
        CHILD_CHECK(contains(errors.back(), "Read-only file system"));
        CHILD_CHECK(besideTheSave(save).empty());
    }
    // A damaged file in a read-only folder cannot be kept aside: it is left alone and never replaced.
    CHILD_CHECK(::umount2(folder.c_str(), 0) == 0);
    writeFile(save, "damaged, not Base64");
    if (!bindReadOnly(folder)) return kChildCannotRun;
    {
        eng::Engine engine(configFor(data));
        TheDataManager* dm = addManager(engine);
        // A playing time of 1 marks a fresh record: the game still gets one to run with, although
        // it cannot be saved.
        CHILD_CHECK(dm->PLAYER_DATA && dm->PLAYER_DATA->iPlayingTime == 1);
        const auto errors = errorLines(engine);
        CHILD_CHECK(errors.size() == 1);
        CHILD_CHECK(contains(errors[0], "could not be kept aside"));
        CHILD_CHECK(!dm->CanSave());
        CHILD_CHECK(!dm->SaveHard());
        // The refused save adds no second error line; the one from the start stands for it.
        CHILD_CHECK(errorLines(engine).size() == 1);
    }
    // Read after the engine has ended, so a save made during its shutdown would show here too.
    CHILD_CHECK(readFile(save) == "damaged, not Base64");
    CHILD_CHECK(besideTheSave(save).empty());
    return 0;
}

}  // namespace

std::vector<std::string> LoopItems(int score) {
    std::vector<std::string> items;
    // The length cycles from 0 to 40, so saves shrink as well as grow: score 40 gives 40 items, 41
    // gives none, and 42 gives item_42_0 alone.
    for (int k = 0; k < score % 41; ++k)
        items.push_back("item_" + std::to_string(score) + "_" + std::to_string(k));
    return items;
}

// A missing folder variable and an unknown role both give 2, distinct from a failed check.
int RunChildRole(const std::string& role) {
    const char* dir = std::getenv(kChildDirVariable);
    if (!dir) {
        std::fprintf(stderr, "%s is not set\n", kChildDirVariable);
        return 2;
    }
    if (role == "save-loop") return saveLoop(dir);
    if (role == "full-disk") return fullDisk(dir);
    if (role == "read-only") return readOnly(dir);
    std::fprintf(stderr, "unknown child role %s\n", role.c_str());
    return 2;
}

}  // namespace hhdata
