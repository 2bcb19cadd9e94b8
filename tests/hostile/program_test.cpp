// The program against hostile or unlucky surroundings: something other than a file where the game
// keeps its files, another instance on the same data folder, odd options and input scripts. Each run
// has a time limit, so a hang fails the test instead of stalling the suite.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/persist/folder_lock.h"
#include "engine/runner.h"
#include "support/temp_content.h"

namespace {

constexpr int kTimedOut = 124;  // timeout(1)'s status when the limit is reached

struct Outcome {
    int status = -1;
    std::string output;  // stdout and stderr
};

Outcome run(const std::string& args, int seconds = 60) {
    hhtest::TempDir out;
    const std::string file = out.path() + "/out.txt";
    const std::string cmd = "timeout -k 5 " + std::to_string(seconds) + " " + HH_APP_PATH + " " + args +
                            " >" + file + " 2>&1 </dev/null";
    const int rc = std::system(cmd.c_str());
    Outcome r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.output = out.read("out.txt");
    return r;
}

TEST(Hostile, AFifoInPlaceOfAFileOfTheDataFolderHoldsNothingUp) {
    // The analytics check runs off the main loop and may still be running when a short run ends.
    const char* const files[] = {"settings.json", "prefs.json", "hollow-house.log", "analytics.jsonl"};
    for (const std::string name : files) {
        SCOPED_TRACE(name);
        hhtest::TempDir d;
        std::filesystem::create_directories(d.path() + "/data");
        ASSERT_EQ(mkfifo((d.path() + "/data/" + name).c_str(), 0644), 0);
        const Outcome r = run("--headless --frames 120 --data-dir " + d.path() + "/data");
        EXPECT_EQ(r.status, 0) << r.output;
        if (name != "analytics.jsonl") {
            EXPECT_NE(r.output.find(name), std::string::npos) << r.output;  // said, not hidden
        }
    }
}

TEST(Hostile, CheckingAMissingOrEmptyContentFolderFails) {
    hhtest::TempDir d;
    std::filesystem::create_directories(d.path() + "/empty");
    for (const std::string& folder : {d.path() + "/missing", d.path() + "/empty"}) {
        SCOPED_TRACE(folder);
        const Outcome r = run("--check-content --content " + folder + " --data-dir " + d.path() + "/data");
        EXPECT_EQ(r.status, eng::kExitContent) << r.output;
        EXPECT_EQ(r.output.find("content OK"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(folder + ": no "), std::string::npos) << r.output;
    }
}

TEST(Hostile, ASecondInstanceOnTheSameDataFolderIsToldAndStops) {
    hhtest::TempDir d;
    const std::string data = d.path() + "/data";
    std::filesystem::create_directories(data);
    {
        // This test process plays the running instance.
        eng::FolderLock running;
        ASSERT_EQ(running.take(data), eng::FolderLock::Result::Taken);
        const Outcome second = run("--headless --frames 5 --data-dir " + data);
        EXPECT_EQ(second.status, eng::kExitBusy) << second.output;
        EXPECT_NE(second.output.find("another Hollow House (process " + std::to_string(getpid()) +
                                     ") is running on the data folder " + data),
                  std::string::npos)
            << second.output;
        EXPECT_FALSE(std::filesystem::exists(data + "/hollow-house.log"));  // it touched nothing
        // Checking content writes no save: it may run beside the game.
        EXPECT_EQ(run("--check-content --data-dir " + data).status, 0);
        // Another folder is free.
        EXPECT_EQ(run("--headless --frames 5 --data-dir " + d.path() + "/other").status, 0);
    }
    // The lock file the first one leaves behind blocks nothing once it has ended.
    ASSERT_TRUE(std::filesystem::exists(data + "/hollow-house.lock"));
    const Outcome next = run("--headless --frames 5 --data-dir " + data);
    EXPECT_EQ(next.status, 0) << next.output;
}

}  // namespace
