// The shipped house played by the program: every open and every close of a container plays one
// clip, never its open and close clips at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "support/temp_content.h"

namespace {

std::string field(const std::string& line, const std::string& key) {
    const std::string k = "\"" + key + "\":";
    const size_t at = line.find(k);
    if (at == std::string::npos) return {};
    size_t from = at + k.size();
    if (line[from] == '"') {
        const size_t end = line.find('"', from + 1);
        return line.substr(from + 1, end - from - 1);
    }
    const size_t end = line.find_first_of(",}", from);
    return line.substr(from, end - from);
}

TEST(ShippedHouse, EachOpenAndCloseOfAContainerPlaysOneClip) {
    hhtest::TempDir d;
    const std::string trace = d.path() + "/trace.jsonl";
    const std::string cmd = std::string("env -u HOLLOW_HOUSE_SAVE_KEY ") + HH_APP_PATH +
                            " --headless --data-dir " + d.path() + "/data --trace " + trace +
                            " --input " HH_SOURCE_DIR "/tests/content/scripts/containers.txt > " + d.path() +
                            "/out.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << d.read("out.txt");

    // The clips containers carry as open and close sounds.
    const std::set<std::string> containerClips{"room_drawer_open", "room_drawer_close", "room_cabinet_open",
                                               "room_door_open"};
    std::map<std::string, int> clipsInFrame;
    std::map<std::string, std::vector<std::string>> cabinetsInFrame;  // frame -> "id open"
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const std::string frame = field(line, "frame"), event = field(line, "event");
        if (event == "sound" && containerClips.count(field(line, "clip"))) ++clipsInFrame[frame];
        if (event == "cabinet" && field(line, "sound") == "true")
            cabinetsInFrame[frame].push_back(field(line, "id") +
                                             (field(line, "open") == "true" ? " opened" : " closed"));
    }
    std::set<std::string> seen;
    for (auto& [frame, cabinets] : cabinetsInFrame) {
        ASSERT_EQ(cabinets.size(), 1u) << "frame " << frame;
        EXPECT_EQ(clipsInFrame[frame], 1) << cabinets[0] << " in frame " << frame;
        seen.insert(cabinets[0]);
    }
    // The five containers that carried both clips, each both ways, and the rest of the house.
    for (const char* id : {"r1_drawer_top", "r1_drawer_bottom", "r2_cupboard", "r2_desk_drawer",
                           "r3_nightstand", "r2_cabinet", "r4_box"})
        for (const char* way : {" opened", " closed"})
            EXPECT_TRUE(seen.count(id + std::string(way))) << id << way;
    EXPECT_TRUE(seen.count("r3_door_closet opened"));
    EXPECT_TRUE(seen.count("r4_door_back opened"));
}

}  // namespace
