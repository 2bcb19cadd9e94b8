// Saves cut short by the process dying, by a full disk and by a read-only folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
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

TEST(SaveUnderFaults, AProcessKilledWhileSavingAlwaysLeavesAWholeRecentRecord) {
    hhtest::TempDir dir;
    const std::string data = dir.path() + "/data";
    const std::string save = data + "/Resources/VLMR2/Data/PlayerData.xml";
    const std::string errFile = dir.path() + "/child-stderr.txt";
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    int newestReturned = 0;
    int kills = 0;
    int cutMidSave = 0;
    const int kRuns = 300;
    for (int run = 0; run < kRuns; ++run) {
        Child c = spawnChild("save-loop", data, errFile);
        ASSERT_GT(c.pid, 0);
        // Kill at a random moment once the child is saving (however slow its start is, e.g. under a
        // sanitizer); the first of its saves has returned by then.
        std::string out = untilFirstLine(c.out);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        kill(c.pid, SIGKILL);
        out += drain(c.out);
        int status = 0;
        ASSERT_EQ(waitpid(c.pid, &status, 0), c.pid);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the child ended by itself (status " << WEXITSTATUS(status) << "):\n"
            << hhdata::readFile(errFile);
        ++kills;
        newestReturned = std::max(newestReturned, lastAcknowledged(out));
        if (!hhdata::besideTheSave(save).empty()) ++cutMidSave;  // a temporary file left behind

        if (!hhdata::exists(save)) {
            ASSERT_EQ(newestReturned, 0) << "run " << run;
            continue;
        }
        std::string why;
        auto rec = TheDataManager::ThePlayerData::FromSaveFileText(hhdata::readFile(save), &why);
        ASSERT_TRUE(rec) << "run " << run << ": the save file does not read back: " << why;
        ASSERT_GE(rec->iPlayerScore, newestReturned)
            << "run " << run << ": older than the last save that returned";
        ASSERT_EQ(rec->ListPlayerCollectionItemID, hhdata::LoopItems(rec->iPlayerScore)) << "run " << run;
        ASSERT_FALSE(hhdata::exists(save + ".unreadable")) << "run " << run;
    }
    EXPECT_EQ(kills, kRuns);
    RecordProperty("saves_returned", newestReturned);
    RecordProperty("kills_mid_save", cutMidSave);
    std::printf("%d kills, %d of them with a save under way; %d saves returned\n", kills, cutMidSave,
                newestReturned);
    EXPECT_GT(newestReturned, 0) << "no save ever returned before a kill";

    // The temporary file of a save cut short is removed at the next start.
    hhdata::DataManagerFixture f;
    std::filesystem::remove_all(f.dataDir());
    std::filesystem::create_directories(f.dataDir());
    std::filesystem::copy(data, f.dataDir(), std::filesystem::copy_options::recursive);
    hhdata::writeFile(f.savePath() + ".tmp.AbC123", "left by a killed save");
    TheDataManager* dm = f.start();
    EXPECT_GE(dm->PLAYER_DATA->iPlayerScore, newestReturned);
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
