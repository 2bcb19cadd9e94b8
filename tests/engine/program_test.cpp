// The program's options, input scripts and exit statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "engine/runner.h"
#include "engine/script.h"
#include "support/temp_content.h"

namespace {

struct ScriptCase {
    const char* text;
    const char* error;  // empty: valid
};

class ScriptParse : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptParse, ErrorsNameTheLine) {
    eng::InputScript s;
    std::string err;
    const bool ok = eng::InputScript::parse(GetParam().text, "play.txt", s, err);
    if (!*GetParam().error) {
        EXPECT_TRUE(ok) << err;
    } else {
        EXPECT_FALSE(ok);
        EXPECT_NE(err.find(GetParam().error), std::string::npos) << err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptParse,
    ::testing::Values(ScriptCase{"# a comment\n\ntap 10 20\ntap @/Canvas/Play  # inline\nback\nwait 0.5\nframes 3\nquit\n", ""},
                      ScriptCase{"tap 10\n", "play.txt:1: 'tap' needs X Y"},
                      ScriptCase{"tap 1 2\njump 3 4\n", "play.txt:2: unknown command 'jump'"},
                      ScriptCase{"wait soon\n", "play.txt:1: 'wait' needs a number"},
                      ScriptCase{"wait -1\n", "play.txt:1: 'wait' needs a number"},
                      ScriptCase{"frames 2.5\n", "play.txt:1: 'frames' needs a whole number"},
                      ScriptCase{"back now\n", "play.txt:1: 'back' takes nothing"},
                      ScriptCase{"down 1x 2\n", "play.txt:1: 'down' needs X Y"}));

struct OptionCase {
    std::vector<std::string> args;
    const char* error;
};

class Options : public ::testing::TestWithParam<OptionCase> {};

TEST_P(Options, Parse) {
    eng::RunOptions o;
    std::string err;
    const bool ok = eng::parseOptions(GetParam().args, o, err);
    if (!*GetParam().error) EXPECT_TRUE(ok) << err;
    else {
        EXPECT_FALSE(ok);
        EXPECT_NE(err.find(GetParam().error), std::string::npos) << err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Args, Options,
    ::testing::Values(OptionCase{{"--headless", "--screen", "800x600", "--seed", "4", "--frames", "10", "--platform", "android"}, ""},
                      OptionCase{{"--screen", "800"}, "--screen must be WxH"},
                      OptionCase{{"--screen", "10x10"}, "--screen must be WxH"},
                      OptionCase{{"--platform", "windows"}, "--platform must be desktop, android or iphone"},
                      OptionCase{{"--frames", "0"}, "--frames must be a whole number above 0"},
                      OptionCase{{"--seed", "-3"}, "--seed must be a whole number"},
                      OptionCase{{"--data-dir"}, "--data-dir needs a value"},
                      OptionCase{{"--scene", "../etc"}, "--scene takes a scene name"},
                      OptionCase{{"--fly"}, "unknown option --fly"}));

int run(const std::string& args) {
    const std::string cmd = std::string(HH_APP_PATH) + " " + args + " >/dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(Program, ExitStatuses) {
    hhtest::TempDir d;
    d.write("content/scenes/Menu.json", R"({"objects": [{"name": "Cam", "components": [{"type": "Camera"}]}]})");
    d.write("bad/scenes/Menu.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    d.write("ok.txt", "tap 10 10\nwait 0.2\nquit\n");
    d.write("bad.txt", "tap here\n");
    d.write("ghost.txt", "tap @/Nobody\n");
    const std::string base = "--headless --data-dir " + d.path() + "/data ";
    EXPECT_EQ(run(base + "--content " + d.path() + "/content --frames 3"), 0);
    EXPECT_EQ(run(base + "--content " + d.path() + "/content --input " + d.path() + "/ok.txt --trace " + d.path() + "/t.jsonl"), 0);
    EXPECT_EQ(run(base + "--content " + d.path() + "/content --input " + d.path() + "/bad.txt"), 2);
    EXPECT_EQ(run(base + "--content " + d.path() + "/content --input " + d.path() + "/ghost.txt"), 2);
    EXPECT_EQ(run(base + "--content " + d.path() + "/content --input " + d.path() + "/missing.txt"), 2);
    EXPECT_EQ(run(base + "--bogus"), 2);
    EXPECT_EQ(run(base + "--content " + d.path() + "/bad --frames 3"), 3);
    EXPECT_EQ(run(base + "--content " + d.path() + "/bad --check-content"), 3);
    EXPECT_EQ(run("--help"), 0);
    // The trace of the scripted run: the scene, then the quit of the script.
    const std::string t = d.read("t.jsonl");
    EXPECT_NE(t.find("\"event\":\"scene\",\"name\":\"Menu\""), std::string::npos) << t;
    EXPECT_NE(t.find("\"event\":\"quit\""), std::string::npos) << t;
}

}  // namespace
