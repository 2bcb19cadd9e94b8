// The program's options, input scripts and exit statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "engine/runner.h"
#include "engine/script.h"
#include "support/case_name.h"
#include "support/temp_content.h"

namespace {

// One row of the script table. `error` is looked for inside the message rather than compared with
// all of it, so a row may give just the telling part, as "play.txt:3: 'expect' belongs" does.
struct ScriptCase {
    const char* text;
    const char* error;  // empty: valid
};

class ScriptParse : public ::testing::TestWithParam<ScriptCase> {};

// The parser gets the row's text and the name "play.txt", which has to come back at the front of
// the message with the line at fault. For a valid row the parse result alone counts; the commands
// it yields are checked in ExpectationsBelongToTheirCheckpoint.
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
    ::testing::Values(
        ScriptCase{"# a comment\n\ntap 10 20\ntap @/Canvas/Play  # inline\nback\nwait 0.5\nframes 3\nquit\n",
                   ""},
        ScriptCase{"tap 10\n", "play.txt:1: 'tap' needs X Y"},
        ScriptCase{"tap 1 2\njump 3 4\n", "play.txt:2: unknown command 'jump'"},
        ScriptCase{"wait soon\n", "play.txt:1: 'wait' needs a number"},
        ScriptCase{"wait -1\n", "play.txt:1: 'wait' needs a number"},
        ScriptCase{"frames 2.5\n", "play.txt:1: 'frames' needs a whole number"},
        ScriptCase{"back now\n", "play.txt:1: 'back' takes nothing"},
        ScriptCase{"down 1x 2\n", "play.txt:1: 'down' needs X Y"},
        ScriptCase{"until scene name=Menu\nuntil @/Canvas/Play\ncheckpoint start\nexpect room room_1\n"
                   "# between\nexpect held a b\ntap 1 2\n",
                   ""},
        ScriptCase{"until\n", "play.txt:1: 'until' needs an event"},
        ScriptCase{"until scene name\n", "play.txt:1: 'until' takes FIELD=VALUE"},
        ScriptCase{"until scene =x\n", "play.txt:1: 'until' takes FIELD=VALUE"},
        ScriptCase{"checkpoint\n", "play.txt:1: 'checkpoint' needs one name"},
        ScriptCase{"expect room room_1\n", "play.txt:1: 'expect' belongs right after a checkpoint"},
        ScriptCase{"checkpoint a\ntap 1 2\nexpect room room_1\n", "play.txt:3: 'expect' belongs"},
        // Numbers that parse but would never end a wait.
        ScriptCase{"wait nan\n", "play.txt:1: 'wait' needs a number of seconds from 0 to 86400"},
        ScriptCase{"wait inf\n", "play.txt:1: 'wait' needs a number"},
        ScriptCase{"wait 1e300\n", "play.txt:1: 'wait' needs a number"},
        ScriptCase{"frames nan\n", "play.txt:1: 'frames' needs a whole number"},
        ScriptCase{"frames 1e300\n", "play.txt:1: 'frames' needs a whole number from 0 to 5184000"}),
    // A bad script is named after its text, a valid one by its place in the table.
    [](const auto& p) {
        // Names must be unique within the suite, hence the index for valid rows: the two here
        // become Valid0 and Valid8. A row put in ahead of one shifts its number.
        return *p.param.error ? hhtest::CaseName(p.param.text) : "Valid" + std::to_string(p.index);
    });

TEST(ScriptParse, ExpectationsBelongToTheirCheckpoint) {
    eng::InputScript s;
    std::string err;
    ASSERT_TRUE(eng::InputScript::parse("checkpoint a\nexpect room room_1\nexpect held x y\ncheckpoint b\n",
                                        "w.txt", s, err))
        << err;
    // Four lines give two commands, since an `expect` is stored with the checkpoint before it and
    // is no command of its own. This has to be an ASSERT because the code below indexes the list.
    ASSERT_EQ(s.commands().size(), 2u);
    const auto& a = s.commands()[0];
    EXPECT_EQ(a.path, "a");
    ASSERT_EQ(a.expects.size(), 2u);
    // The line is the one in the script, not the place among the expectations: "expect held x y"
    // is second in its checkpoint but third in the text.
    EXPECT_EQ(a.expects[1].line, 3);
    // The word `expect` itself is dropped and the rest is split at the spaces.
    EXPECT_EQ(a.expects[1].words, (std::vector<std::string>{"held", "x", "y"}));
    EXPECT_TRUE(s.commands()[1].expects.empty());
}

// One row of the options table: the arguments without the program's name, and a part of the
// message wanted, or an empty string when they must be accepted.
struct OptionCase {
    std::vector<std::string> args;
    const char* error;
};

class Options : public ::testing::TestWithParam<OptionCase> {};

TEST_P(Options, Parse) {
    eng::RunOptions o;
    std::string err;
    const bool ok = eng::parseOptions(GetParam().args, o, err);
    if (!*GetParam().error)
        EXPECT_TRUE(ok) << err;
    else {
        EXPECT_FALSE(ok);
        EXPECT_NE(err.find(GetParam().error), std::string::npos) << err;
    }
}

// 800x600 passes while 10x10 is refused with the same message as a malformed size, so the form
// alone is not enough. A missing value and an empty one also share their message.
INSTANTIATE_TEST_SUITE_P(
    Args, Options,
    ::testing::Values(OptionCase{{"--headless", "--screen", "800x600", "--seed", "4", "--frames", "10",
                                  "--platform", "android"},
                                 ""},
                      OptionCase{{"--screen", "800"}, "--screen must be WxH"},
                      OptionCase{{"--screen", "10x10"}, "--screen must be WxH"},
                      OptionCase{{"--platform", "windows"}, "--platform must be desktop, android or iphone"},
                      OptionCase{{"--frames", "0"}, "--frames must be a whole number above 0"},
                      OptionCase{{"--seed", "-3"}, "--seed must be a whole number"},
                      OptionCase{{"--data-dir"}, "--data-dir needs a value"},
                      OptionCase{{"--data-dir", ""}, "--data-dir needs a value"},
                      OptionCase{{"--input", ""}, "--input needs a value"},
                      OptionCase{{"--scene", "../etc"}, "--scene takes a scene name"},
                      OptionCase{{"--fly"}, "unknown option --fly"}),
    [](const auto& p) {
        // A fixed name works for one valid row; a second would need a name of its own. The
        // explicit std::string keeps both returns of the lambda the same type.
        if (!*p.param.error) return std::string("EveryOption");
        std::string args;
        // An empty argument is spelled out so that rows differ by name: {"--data-dir"} gives
        // "data-dir " and {"--data-dir", ""} gives "data-dir empty ".
        for (const std::string& a : p.param.args)
            args += (a.empty() ? "empty" : a.rfind("--", 0) == 0 ? a.substr(2) : a) + " ";
        return hhtest::CaseName(args);
    });

// Runs the program through the shell and returns its exit status, with its output dropped. The
// arguments are not quoted, so paths in them must hold no spaces.
int run(const std::string& args) {
    const std::string cmd = std::string(HH_APP_PATH) + " " + args + " >/dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    // -1 cannot be mistaken for an exit status, which lies between 0 and 255.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Runs the real program on small content folders. The statuses expected are 0 for a run that ends
// as asked, 2 for a wrong option or a script that cannot be read, parsed or carried out, and 3 for
// content that does not load.
TEST(Program, ExitStatuses) {
    hhtest::TempDir d;
    d.write("content/scenes/Menu.json",
            R"({"objects": [{"name": "Cam", "components": [{"type": "Camera"}]}]})");
    d.write("bad/scenes/Menu.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    d.write("ok.txt", "tap 10 10\nwait 0.2\nquit\n");
    d.write("bad.txt", "tap here\n");
    // Well formed, so it gets past the parser and fails only when the tap finds no such object.
    d.write("ghost.txt", "tap @/Nobody\n");
    d.write("until.txt", "until scene name=Menu\ncheckpoint loaded\nexpect what the program ignores\nquit\n");
    // The awaited scene never loads; the run must give up with status 2 instead of waiting on.
    d.write("never.txt", "until scene name=Elsewhere\n");
    // Ends in a space because each run appends its own options directly.
    const std::string base = "--headless --data-dir " + d.path() + "/data ";
    // No script here to quit the program, so the frame count ends the run.
    EXPECT_EQ(run(base + "--content " + d.path() + "/content --frames 3"), 0);
    EXPECT_EQ(run(base + "--content " + d.path() + "/content --input " + d.path() + "/ok.txt --trace " +
                  d.path() + "/t.jsonl"),
              0);
    EXPECT_EQ(run(base + "--content " + d.path() + "/content --input " + d.path() + "/bad.txt"), 2);
    EXPECT_EQ(run(base + "--content " + d.path() + "/content --input " + d.path() + "/ghost.txt"), 2);
    EXPECT_EQ(run(base + "--content " + d.path() + "/content --input " + d.path() + "/missing.txt"), 2);
    EXPECT_EQ(run(base + "--content " + d.path() + "/content --input " + d.path() + "/until.txt --trace " +
                  d.path() + "/u.jsonl"),
              0);
    EXPECT_EQ(run(base + "--content " + d.path() + "/content --input " + d.path() + "/never.txt"), 2);
    // Not a script file: a folder would run as an empty script, /dev/zero would be read for ever.
    EXPECT_EQ(run(base + "--content " + d.path() + "/content --input " + d.path()), 2);
    EXPECT_EQ(run(base + "--content " + d.path() + "/content --input /dev/zero"), 2);
    EXPECT_EQ(run(base + "--bogus"), 2);
    EXPECT_EQ(run(base + "--content " + d.path() + "/bad --frames 3"), 3);
    // The same bad content gives the same status whether it is run or only checked.
    EXPECT_EQ(run(base + "--content " + d.path() + "/bad --check-content"), 3);
    EXPECT_EQ(run("--help"), 0);
    // The trace of the scripted run: the scene, then the quit of the script.
    const std::string t = d.read("t.jsonl");
    // Searched as raw text, so the order of the keys and the lack of spaces in the trace matter
    // too.
    EXPECT_NE(t.find("\"event\":\"scene\",\"name\":\"Menu\""), std::string::npos) << t;
    EXPECT_NE(t.find("\"event\":\"quit\""), std::string::npos) << t;
    // An `until` that is met goes on at once; the checkpoint is recorded where it was reached.
    const std::string u = d.read("u.jsonl");
    EXPECT_NE(u.find("\"event\":\"checkpoint\",\"name\":\"loaded\""), std::string::npos) << u;
}

}  // namespace
