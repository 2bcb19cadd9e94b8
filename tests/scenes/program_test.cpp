// The real first scene through the program: the persistent managers start, music plays from track 1
// on, and the back key with no popup open does nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "popups/popup_world.h"
#include "support/temp_content.h"

namespace {

TEST(Program, TheMenuStartsItsMusicAndIgnoresTheBackKeyWithNoPopup) {
    hhtest::TempDir dir;
    dir.write("input.txt", "frames 5\nback\nframes 5\n");
    const std::string cmd = std::string("'") + HH_APP_PATH + "' --headless --data-dir '" + dir.path() +
                            "/data' --trace '" + dir.path() + "/trace.jsonl' --input '" + dir.path() +
                            "/input.txt' > '" + dir.path() + "/out.txt' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << dir.read("out.txt");
    const std::string trace = dir.read("trace.jsonl");
    EXPECT_NE(trace.find("\"event\":\"scene\",\"name\":\"Menu\""), std::string::npos);
    const size_t music = trace.find("\"event\":\"music\"");
    ASSERT_NE(music, std::string::npos) << trace;
    const std::string clip = hhpop::field(trace.substr(music), "clip");
    EXPECT_TRUE(clip == "music_1" || clip == "music_2") << clip;
    EXPECT_EQ(trace.find("popup_hidden"), std::string::npos);
    // The analytics service found its file writable: no error about it in the log.
    EXPECT_EQ(dir.read("data/hollow-house.log").find("analytics"), std::string::npos);
}

}  // namespace
