// The free-gem loop played by the program from an input script: the trace shows the video and the
// save file the gems.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/data/TheDataManager.h"
#include "support/temp_content.h"

namespace {

// Keeps the trace lines that contain one of four quoted names, in file order. Each is cut to start
// at its "event" key, so whatever precedes the key stays out of the comparison. The popup's name
// catches both its shown and its hidden line. A trace that cannot be opened gives an empty list.
std::vector<std::string> events(const std::string& trace) {
    std::vector<std::string> out;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);)
        for (const char* e : {"\"ad_show\"", "\"ad_reward\"", "\"ad_closed\"", "\"get_free_gold\""})
            if (line.find(e) != std::string::npos) out.push_back(line.substr(line.find("\"event\"")));
    return out;
}

// Text that yields no record gives -1, so a failed read is not mistaken for a save with 0 gems.
int savedGems(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    auto record = TheDataManager::ThePlayerData::FromSaveFileText(text);
    return record ? record->iPlayerGem : -1;
}

TEST(FreeGemScript, AWatchedVideoBringsTheGemsToTheSaveFile) {
    hhtest::TempDir d;
    const std::string trace = d.path() + "/trace.jsonl";
    // The program runs without any HOLLOW_HOUSE_SAVE_KEY set in the shell that started the tests.
    // Both of its output streams go to out.txt, which the assertion below prints on failure.
    const std::string cmd = std::string("env -u HOLLOW_HOUSE_SAVE_KEY ") + HH_APP_PATH +
                            " --headless --data-dir " + d.path() + "/data --trace " + trace +
                            " --input " HH_SOURCE_DIR "/tests/ads/scripts/free_gems.txt > " + d.path() +
                            "/out.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << d.read("out.txt");
    const std::vector<std::string> seen = events(trace);
    const std::vector<std::string> expected{
        R"("event":"ad_show","network":"primary","ok":true})",
        R"("event":"ad_reward","network":"primary"})",
        R"("event":"ad_closed","network":"primary","finished":true})",
        R"("event":"popup_shown","popup":"get_free_gold"})",
        R"("event":"popup_hidden","popup":"get_free_gold"})",
    };
    // Comparing the whole list checks the order and rules out extras: the reward must come before
    // the close, and a second ad_show would fail the test.
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(savedGems(d.path() + "/data/Resources/VLMR2/Data/PlayerData.xml"), 4);  // 2 to start, 2 earned
}

// A script cannot close a video that is not there.
TEST(FreeGemScript, ClosingNoVideoFailsTheScript) {
    hhtest::TempDir d;
    d.write("s.txt", "wait 1\nad close\n");
    const std::string cmd = std::string(HH_APP_PATH) + " --headless --data-dir " + d.path() +
                            "/data --input " + d.path() + "/s.txt > " + d.path() + "/out.txt 2>&1";
    EXPECT_NE(std::system(cmd.c_str()), 0);
    // A non-zero exit alone could have another cause, such as a program that does not start, so
    // the message is checked too.
    EXPECT_NE(d.read("out.txt").find("'ad close' with no video on screen"), std::string::npos)
        << d.read("out.txt");
}

}  // namespace
