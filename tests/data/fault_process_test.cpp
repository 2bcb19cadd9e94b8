// Saves cut short by the process dying, by a full disk and by a read-only folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "child_roles.h"
#include "data_support.h"

extern char** environ;

namespace {

struct Child {
    pid_t pid = -1;
    int out = -1;  // its standard output
};

// Starts this test program again in a child role; its standard error goes to `errFile`.
Child spawnChild(const std::string& role, const std::string& dir, const std::string& errFile) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        if (v.rfind(std::string(hhdata::kChildRoleVariable) + "=", 0) == 0) continue;
        if (v.rfind(std::string(hhdata::kChildDirVariable) + "=", 0) == 0) continue;
        env.push_back(v);
    }
    env.push_back(std::string(hhdata::kChildRoleVariable) + "=" + role);
    env.push_back(std::string(hhdata::kChildDirVariable) + "=" + dir);
    std::vector<char*> envp;
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    Child c;
    if (posix_spawn(&c.pid, self, &actions, nullptr, argv, envp.data()) != 0) c.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    c.out = fds[0];
    return c;
}

std::string drain(int fd) {
    std::string all;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) all.append(buf, static_cast<size_t>(n));
    close(fd);
    return all;
}

// Reads until the child has printed one whole line (or ended).
std::string untilFirstLine(int fd) {
    std::string got;
    char buf[256];
    while (got.find('\n') == std::string::npos) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
    }
    return got;
}

// The last score the child printed in full: its last save that returned.
int lastAcknowledged(const std::string& out) {
    size_t end = out.rfind('\n');
    if (end == std::string::npos) return 0;
    size_t begin = out.rfind('\n', end - 1);
    begin = begin == std::string::npos ? 0 : begin + 1;
    return std::stoi(out.substr(begin, end - begin));
}

// The sanitizers make each start of the program several times slower without looking any closer at
// what this test is for (a save cut short by the process dying, which the optimised build covers with
// the full count); under them a shorter run still puts the save path and its checks under their eyes.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kKillRuns = 40;
#else
constexpr int kKillRuns = 300;
#endif

// One data folder that a series of programs saves into, each killed at a random moment while saving;
// each run starts on what the one before left.
struct KillChain {
    std::string data;
    std::string save;
    int newestReturned = 0;
    int cutMidSave = 0;
};

TEST(SaveUnderFaults, AProcessKilledWhileSavingAlwaysLeavesAWholeRecentRecord) {
    hhtest::TempDir dir;
    const std::string errFile = dir.path() + "/child-stderr.txt";
    // A few folders side by side, so the runs overlap in time; every run is still its own process
    // killed in its own save.
    constexpr int kChains = 4;
    std::vector<KillChain> chains(kChains);
    for (int i = 0; i < kChains; ++i) {
        chains[i].data = dir.path() + "/data" + std::to_string(i);
        chains[i].save = chains[i].data + "/Resources/VLMR2/Data/PlayerData.xml";
    }
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    int kills = 0;
    for (int round = 0; kills < kKillRuns; ++round) {
        const int inRound = std::min(kChains, kKillRuns - kills);
        std::vector<Child> children(inRound);
        std::vector<std::string> out(inRound);
        for (int i = 0; i < inRound; ++i) {
            children[i] = spawnChild("save-loop", chains[i].data, errFile);
            ASSERT_GT(children[i].pid, 0);
        }
        // Kill each at a random moment once it is saving (however slow its start is, e.g. under a
        // sanitizer); the first of its saves has returned by then.
        std::vector<std::pair<std::chrono::steady_clock::time_point, int>> killAt;
        for (int i = 0; i < inRound; ++i) {
            out[i] = untilFirstLine(children[i].out);
            killAt.emplace_back(std::chrono::steady_clock::now() + std::chrono::microseconds(delayUs(rng)),
                                i);
        }
        std::sort(killAt.begin(), killAt.end());
        for (const auto& [when, i] : killAt) {
            std::this_thread::sleep_until(when);
            kill(children[i].pid, SIGKILL);
        }
        for (int i = 0; i < inRound; ++i) {
            KillChain& chain = chains[i];
            const std::string run = "round " + std::to_string(round) + ", folder " + std::to_string(i);
            out[i] += drain(children[i].out);
            int status = 0;
            ASSERT_EQ(waitpid(children[i].pid, &status, 0), children[i].pid);
            ASSERT_TRUE(WIFSIGNALED(status))
                << run << ": the child ended by itself (status " << WEXITSTATUS(status) << "):\n"
                << hhdata::readFile(errFile);
            ++kills;
            chain.newestReturned = std::max(chain.newestReturned, lastAcknowledged(out[i]));
            if (!hhdata::besideTheSave(chain.save).empty())
                ++chain.cutMidSave;  // a temporary file left behind

            if (!hhdata::exists(chain.save)) {
                ASSERT_EQ(chain.newestReturned, 0) << run;
                continue;
            }
            std::string why;
            auto rec = TheDataManager::ThePlayerData::FromSaveFileText(hhdata::readFile(chain.save), &why);
            ASSERT_TRUE(rec) << run << ": the save file does not read back: " << why;
            ASSERT_GE(rec->iPlayerScore, chain.newestReturned)
                << run << ": older than the last save that returned";
            ASSERT_EQ(rec->ListPlayerCollectionItemID, hhdata::LoopItems(rec->iPlayerScore)) << run;
            ASSERT_FALSE(hhdata::exists(chain.save + ".unreadable")) << run;
        }
    }
    int saves = 0, cutMidSave = 0;
    for (const KillChain& chain : chains) {
        saves += chain.newestReturned;
        cutMidSave += chain.cutMidSave;
        EXPECT_GT(chain.newestReturned, 0) << "no save ever returned before a kill in " << chain.data;
    }
    EXPECT_EQ(kills, kKillRuns);
    RecordProperty("saves_returned", saves);
    RecordProperty("kills_mid_save", cutMidSave);
    std::printf("%d kills, %d of them with a save under way; %d saves returned\n", kills, cutMidSave, saves);
    // A kill between the temporary file and its renaming is the case this test is for.
    EXPECT_GT(cutMidSave, 0) << "no kill came while a save was writing its file";

    // The temporary file of a save cut short is removed at the next start.
    const KillChain& chain = chains[0];
    hhdata::DataManagerFixture f;
    std::filesystem::remove_all(f.dataDir());
    std::filesystem::create_directories(f.dataDir());
    std::filesystem::copy(chain.data, f.dataDir(), std::filesystem::copy_options::recursive);
    hhdata::writeFile(f.savePath() + ".tmp.AbC123", "left by a killed save");
    TheDataManager* dm = f.start();
    EXPECT_GE(dm->PLAYER_DATA->iPlayerScore, chain.newestReturned);
    EXPECT_TRUE(hhdata::besideTheSave(f.savePath()).empty());
}

// Runs a child role that checks itself; skips when the machine gives it no mount namespace.
void runCheckingChild(const std::string& role) {
    hhtest::TempDir dir;
    const std::string errFile = dir.path() + "/child-stderr.txt";
    Child c = spawnChild(role, dir.path(), errFile);
    ASSERT_GT(c.pid, 0);
    drain(c.out);
    int status = 0;
    ASSERT_EQ(waitpid(c.pid, &status, 0), c.pid);
    ASSERT_TRUE(WIFEXITED(status)) << hhdata::readFile(errFile);
    if (WEXITSTATUS(status) == hhdata::kChildCannotRun)
        GTEST_SKIP() << "needs a private mount namespace (root, unshare): " << hhdata::readFile(errFile);
    EXPECT_EQ(WEXITSTATUS(status), 0) << hhdata::readFile(errFile);
}

TEST(SaveUnderFaults, AFullDiskLeavesTheOldFileAndLogsOneError) {
    runCheckingChild("full-disk");
}

TEST(SaveUnderFaults, AReadOnlyFolderLeavesTheOldFileAndLogsOneError) {
    runCheckingChild("read-only");
}

}  // namespace
