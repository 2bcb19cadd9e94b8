// The shipped walkthrough played by the program itself, headless (the program records its
// checkpoints and leaves their expectations to the runner): menu, film, every room of the house and
// the ending, checked in the trace and the save file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "game/data/TheDataManager.h"
#include "game/data/TheEncryptionManager.h"
#include "support/temp_content.h"

namespace {

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Program, TheWalkthroughPlaysFromTheMenuToTheEnding) {
    hhtest::TempDir d;
    const std::string trace = d.path() + "/trace.jsonl";
    const std::string cmd = std::string("env -u HOLLOW_HOUSE_SAVE_KEY ") + HH_APP_PATH +
                            " --headless --data-dir " + d.path() + "/data --trace " + trace +
                            " --input " HH_SOURCE_DIR "/content/walkthrough.txt > " + d.path() +
                            "/out.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << read(d.path() + "/out.txt");
    const std::string t = read(trace);
    size_t at = 0;
    // In this order: the house, every room, the main door's key used, the ending.
    for (const char* step :
         {R"("event":"scene","name":"Gameplay")", R"("checkpoint","name":"house")", R"("room":"room_2")",
          R"("room":"room_3")", R"("room":"room_4")", R"("room":"room_5")", R"("room":"room_6")",
          R"("room":"room_7")", R"("room":"room_8")", R"("room":"room_reborn")", R"("room":"room_evil_gate")",
          R"("action":"use","id":"gate_key_main")", R"("event":"cabinet","id":"r1_main_door","open":true)",
          R"("event":"scene","name":"End")", R"("checkpoint","name":"ending")"}) {
        const size_t next = t.find(step, at);
        ASSERT_NE(next, std::string::npos) << "missing after offset " << at << ": " << step;
        at = next;
    }
    TheEncryptionManager::ResetKeyText();
    auto saved = TheDataManager::ThePlayerData::FromSaveFileText(
        read(d.path() + "/data/Resources/VLMR2/Data/PlayerData.xml"));
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->GetStatus("r1_main_door"));
    EXPECT_EQ(saved->ListPlayerCollectionItemID, (std::vector<std::string>{"r6_mainbook"}));
    EXPECT_EQ(saved->ListPlayerUsedCollectionItemID.size(), 39u);
}

}  // namespace
