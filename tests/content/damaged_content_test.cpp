// A damaged copy of the shipped content is refused with the file, the JSON path and the reason: the
// faults a new content author makes, and one for each check of meaning the classes declare.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/loader.h"
#include "engine/registry.h"
#include "game/rooms/UnitCabinet.h"
#include "support/temp_content.h"

namespace {

namespace fs = std::filesystem;

// One edit of the copied content. The edits of a case run in order and each reads the file as the
// one before left it, so several may work on one file: the case with the second room makes
// room_4b.json in one edit and changes its eRoom in the next.
struct Change {
    std::string file;  // below content/
    // Because a text found twice stops the test, the cases quote a neighbour along with the part
    // they change, such as "/Room3", "/Room4" to reach a single place in LIST_ROOM.
    std::string from;  // text that must be there once; empty: `to` is the whole new file
    std::string to;
    // The copy is made before `from` is looked for. Give it only in the first edit of a new file,
    // since copying again would wipe out the edits made in between. The default lets the other
    // edits name just three strings.
    std::string copyOf = {};  // the file starts as a copy of this one
};

struct DamageCase {
    const char* what;
    std::vector<Change> changes;
    // Matched as a part of a problem line, so an entry may leave out the file at the front or the
    // end of the reason. Further problems do not fail the case.
    std::vector<std::string> expected;  // each a problem line that must appear ("file: path: reason")
    // False means only that the load is not tried; it does not say that the scene would load.
    bool refusedAtLoad;                 // loading the gameplay scene alone already refuses it
};

// GoogleTest prints the parameter of a failed case with this operator. Without it the report would
// show the bytes of the struct instead of the case's description.
std::ostream& operator<<(std::ostream& os, const DamageCase& c) {
    return os << c.what;
}

// Only the TEST_P below uses this fixture, and its runs are registered as Cases/DamagedContent.
// The plain TESTs further down share the name but not the class, so they have no parameter.
class DamagedContent : public ::testing::TestWithParam<DamageCase> {};

// Damages a private copy of the content, checks all of it, then looks for each expected problem.
// Where the case asks for it, the same engine then loads the gameplay scene, which shows that the
// fault is also caught without the full check.
TEST_P(DamagedContent, IsRefusedWithFilePathAndReason) {
    hhtest::TempDir d;
    fs::copy(HH_SOURCE_DIR "/content", d.path() + "/content", fs::copy_options::recursive);
    for (const Change& c : GetParam().changes) {
        if (!c.copyOf.empty()) d.write("content/" + c.file, d.read("content/" + c.copyOf));
        // A whole new file needs no search. Going on would fail as well: an empty text is found at
        // 0 and again at 1, which the test for a single match refuses.
        if (c.from.empty()) {
            d.write("content/" + c.file, c.to);
            continue;
        }
        std::string text = d.read("content/" + c.file);
        const size_t at = text.find(c.from);
        // If the shipped content is reworded, the case stops here and names the text it lost,
        // rather than failing later with a problem that never appears.
        ASSERT_NE(at, std::string::npos) << c.file << " has no " << c.from;
        // The second search starts one character after the first match, so even an overlapping
        // repeat counts. With two matches the edit would change the first one, which may not be
        // the place the expected path points to.
        ASSERT_EQ(text.find(c.from, at + 1), std::string::npos)
            << c.file << " has " << c.from << " more than once";
        d.write("content/" + c.file, text.replace(at, c.from.size(), c.to));
    }
    eng::EngineConfig cfg;
    cfg.contentDir = d.path() + "/content";
    // The data folder lies beside the copied content in the temporary directory, so each case
    // starts with one of its own.
    cfg.dataDir = d.path() + "/data";
    eng::Engine e(cfg);
    const auto report = eng::checkContentReport(e);
    // Gathered for the failure message only: a reworded reason or a shifted index is easiest to
    // see next to the problems that were really reported.
    std::string all;
    for (auto& p : report.problems) all += "\n  " + p;
    for (const std::string& want : GetParam().expected) {
        bool found = false;
        for (auto& p : report.problems) found = found || p.find(want) != std::string::npos;
        EXPECT_TRUE(found) << "missing: " << want << "\nproblems:" << all;
    }
    if (GetParam().refusedAtLoad) {
        // Stays empty if LoadScene returns normally, which the first expectation below reports. An
        // exception of another type is not caught here and fails the test by itself.
        std::string msg;
        try {
            e.LoadScene("Gameplay");
        } catch (const eng::FatalContentError& err) {
            msg = err.message;
        }
        EXPECT_FALSE(msg.empty()) << "the gameplay scene loaded";
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the message begins with the file's path, in the same form as the problem lines.
        EXPECT_EQ(msg.rfind("content/", 0), 0u) << msg;
    }
}

const char* kDrawerTop = R"("set": {"UnitCabinet": {"strId": "r1_drawer_top"}})";
// File and JSON path of the top drawer in room_1, the start of a problem line. A case appends the
// rest, such as "/set/UnitCabinet/auClose: ...". The numbers count from 0, so this is the first
// child of the second child of Group.
const std::string kDresserTop =
    "content/scenes/Gameplay/room_1.json: /objects/0/edit/Group/children/1/children/0";
// Kept without a file name because room_4b.json is a copy of room_4.json: the box has the same
// path in both, and the case with the repeated status id needs it once for each.
const std::string kRoom4Box = "/objects/0/edit/Group/children/1";

// The numbers in the expected paths are positions counted from 0, so reordering the shipped lists
// means updating them here. For example, the room listed twice turns the start of LIST_ROOM into
// Room1, Room2, Room3, Room3, Room4, and the repeat is reported at LIST_ROOM/3. Faults that show
// only against the item catalogue or the hint lists of Menu.json have refusedAtLoad false, as the
// gameplay scene is loaded alone there. The case with missing sprite and sound files has it false
// too.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedContent,
    ::testing::Values(
        // The faults a content author ran into.
        DamageCase{
            "a drawer writes UnitCabinet again to give it an id",
            {{"scenes/Gameplay/room_1.json", kDrawerTop,
              R"("components": [{"type": "UnitCabinet", "strId": "r1_drawer_top"}])"}},
            {kDresserTop + "/components/0: the prefab's object 'r1_drawer_top' already has a UnitCabinet"},
            true},
        DamageCase{
            "a room moved into a prefab keeps its paths from the scene's roots",
            {{"prefabs/house/Closet.json", "",
              R"({"prefab": "room/Shell", "name": "Room4", "set": {"Room": {"eRoom": "room_4", "thisPreRoom": "/Room3"}}})"},
             {"scenes/Gameplay/room_4.json", "", R"({"objects": [{"prefab": "house/Closet"}]})"}},
            {"content/prefabs/house/Closet.json: /set/Room/thisPreRoom: no object at '/Room3' (in a prefab "
             "'/' starts at "
             "the prefab's root; 'scene:/Room3' names an object of the scene)"},
            true},
        DamageCase{"a copy of room_4 as a second room: an unlisted room, a repeated status id and pick-up",
                   {{"scenes/Gameplay.json", R"("room_evil_gate", "mainbook")",
                     R"("room_evil_gate", "room_4b", "mainbook")"},
                    {"scenes/Gameplay/room_4b.json", R"("name": "Room4")", R"("name": "Room4b")",
                     "scenes/Gameplay/room_4.json"},
                    {"scenes/Gameplay/room_4b.json", R"("eRoom": "room_4")", R"("eRoom": "room_box_c")"}},
                   {"content/scenes/Gameplay/room_4b.json: /objects/0/set/Room: the room /Room4b is not in "
                    "LIST_ROOM of /RoomManager",
                    "content/scenes/Gameplay/room_4b.json: " + kRoom4Box +
                        "/set/UnitCabinet/strId: status id 'r4_box' is used twice; the first is at "
                        "content/scenes/Gameplay/room_4.json: " +
                        kRoom4Box + "/set/UnitCabinet/strId",
                    "content/scenes/Gameplay/room_4b.json: " + kRoom4Box +
                        "/edit/Open/Inside/children/0/set/CollectedItem/strId: placed pick-up "
                        "'r4_handle_door' is used twice"},
                   true},
        // One for each check.
        DamageCase{
            "a status id twice in the scene",
            {{"scenes/Gameplay/room_2.json", R"({"strId": "r2_cupboard"})", R"({"strId": "r2_cabinet"})"}},
            {"content/scenes/Gameplay/room_2.json: /objects/0/edit/Group/children/1/set/UnitCabinet/strId: "
             "status id "
             "'r2_cabinet' is used twice"},
            true},
        DamageCase{"a container with both clips",
                   {{"prefabs/room/Drawer.json", R"("auOpen": "room_drawer_open")",
                     R"("auOpen": "room_drawer_open", "auClose": "room_drawer_close")"}},
                   {kDresserTop + "/set/UnitCabinet/auClose: both auOpen and auClose are set"},
                   true},
        DamageCase{
            "a room left out of LIST_ROOM, which a door still leads to",
            {{"scenes/Gameplay/house.json", R"("/Room3", "/Room4")", R"("/Room3")"}},
            {"content/scenes/Gameplay/room_4.json: /objects/0/set/Room: the room /Room4 is not in LIST_ROOM",
             "content/scenes/Gameplay/room_3.json: /objects/0/edit/Group/children/3/set/Door/GoToRoom: the "
             "door leads to "
             "/Room4, which is not in the room list"},
            true},
        DamageCase{
            "a room listed twice",
            {{"scenes/Gameplay/house.json", R"("/Room3", "/Room4")", R"("/Room3", "/Room3", "/Room4")"}},
            {"content/scenes/Gameplay/house.json: /objects/0/components/0/LIST_ROOM/3: the room /Room3 is "
             "listed twice"},
            true},
        DamageCase{"the first room is not room_1",
                   {{"scenes/Gameplay/house.json", R"(["/Room1", "/Room2")", R"(["/Room2", "/Room1")"}},
                   {"content/scenes/Gameplay/house.json: /objects/0/components/0/LIST_ROOM/0: the first room "
                    "is where a new game "
                    "starts: it must be room_1, not room_2"},
                   true},
        DamageCase{"two rooms of one value",
                   {{"scenes/Gameplay/room_4.json", R"("eRoom": "room_4")", R"("eRoom": "room_3")"}},
                   {"content/scenes/Gameplay/room_4.json: /objects/0/set/Room/eRoom: a second room of value "
                    "room_3 (the first "
                    "is /Room3)"},
                   true},
        DamageCase{"no room of a value the game looks up",
                   {{"scenes/Gameplay/room_1.json", R"("eRoom": "room_1")", R"("eRoom": "room_5")"}},
                   {"content/scenes/Gameplay/hud.json: /objects/0/components/1: the gameplay screen starts "
                    "in room_1, and the room "
                    "list has no room of that value"},
                   true},
        DamageCase{
            "a room link that leads nowhere",
            {{"scenes/Gameplay/room_1.json", R"("thisNextRoom": "/Room2")", R"("thisNextRoom": "/Room9")"}},
            {"content/scenes/Gameplay/room_1.json: /objects/0/set/Room/thisNextRoom: no object at '/Room9'"},
            true},
        DamageCase{
            "a catalogue item placed nowhere",
            {{"scenes/Gameplay/room_4.json", R"({ "prefab": "r4_handle_door", "position": [0.4, 0.1] },)",
              ""}},
            {"/thisGameCollectedItemManager/_list/11: the catalogue item 'r4_handle_door' is placed in "
             "no scene"},
            false},
        DamageCase{
            "a pick-up and a lock's item missing from the catalogue",
            {{"scenes/Menu.json", R"( "prefab:r4_handle_door",)", ""}},
            {"content/scenes/Gameplay/room_4.json: " + kRoom4Box +
                 "/edit/Open/Inside/children/0/set/CollectedItem/strId: the pick-up 'r4_handle_door' is not "
                 "in the item "
                 "catalogue",
             "content/scenes/Gameplay/room_4.json: "
             "/objects/0/edit/Group/children/3/set/ItemElementManager/ListElement/1/"
             "thisCollectionItem: the lock accepts 'r4_handle_door', which is not in the item catalogue"},
            false},
        DamageCase{"an unknown sprite name",
                   {{"scenes/Gameplay/room_1.json", R"("room_wall_hall")", R"("room_wall_hal")"}},
                   {"content/scenes/Gameplay/room_1.json: "
                    "/objects/0/edit/Group/Wall/set/SpriteRenderer/sprite: no sprite named "
                    "'room_wall_hal'"},
                   true},
        DamageCase{
            "an unknown sound name",
            {{"prefabs/room/Drawer.json", R"("auOpen": "room_drawer_open")",
              R"("auOpen": "room_drawer_opn")"}},
            {"content/prefabs/room/Drawer.json: /components/1/auOpen: no sound named 'room_drawer_opn'"},
            true},
        // Hints that would be sold at the wrong moment, or never.
        DamageCase{"a hint on where to use an item put among the other hints",
                   {{"scenes/Menu.json", R"("LIST_FINDING_HINT": [ "hint_solve_pic_peach")",
                     R"("LIST_FINDING_HINT": [ "hint_use_r1_main_door")"}},
                   {"content/scenes/Menu.json: /objects/8/components/0/LIST_FINDING_HINT/0: the hint "
                    "'hint_use_r1_main_door' is of another kind than its list",
                    "LIST_USING_ITEM/13: hint 'hint_use_r1_main_door' is used twice"},
                   false},
        DamageCase{
            "a hint about an item that is in no catalogue",
            {{"prefabs/r9_ghost.json", R"("strId": "r1_animal_cat")", R"("strId": "r9_ghost")",
              "prefabs/r1_animal_cat.json"},
             {"records/hint_find_r1_animal_cat.json", R"("prefab:r1_animal_cat")", R"("prefab:r9_ghost")"}},
            {"content/scenes/Menu.json: /objects/8/components/0/LIST_FINDING_ITEM/0: the hint "
             "'hint_find_r1_animal_cat' is about 'r9_ghost', which is in no catalogue"},
            false},
        // A machine that could never be finished.
        DamageCase{
            "the machine's lever too slow to be on when the machine looks, its film never finishing it, and "
            "two of its places for one gear",
            {{"scenes/Gameplay/room_reborn.json", R"("fSpeed": 4, "auMove")", R"("fSpeed": 0.5, "auMove")"},
             {"scenes/Gameplay/room_reborn.json",
              R"({"target": "/RoomReborn/Group/reborn_machine", "component": "Machine", "op": "Finish"},)",
              ""},
             {"scenes/Gameplay/room_reborn.json", R"("thisCollectedItem": "prefab:r5_gear_mid")",
              R"("thisCollectedItem": "prefab:r3_gear_small")"}},
            {"content/scenes/Gameplay/room_reborn.json: /objects/0/edit/Group/children/2/components/2/"
             "thisButtonStart: the lever is too slow to reach its on end before the machine looks",
             "content/scenes/Gameplay/room_reborn.json: "
             "/objects/0/edit/Group/children/2/components/2/tlFilm: "
             "the machine's film never calls Finish, so the machine is never done",
             "content/scenes/Gameplay/room_reborn.json: /objects/0/edit/Group/children/2/components/2/"
             "thisMidGear: two parts of the machine take 'r3_gear_small'"},
            true},
        DamageCase{"sprite and sound files that are not there",
                   {{"sprites.json", R"("comment":)",
                     R"("ghost": {"shape": "file", "file": "art/ghost.svg"}, "comment":)"},
                    {"sounds.json", R"("comment":)",
                     R"("moan": {"wave": "file", "file": "../moan.wav"}, "comment":)"}},
                   {"content/sprites.json: /ghost/file: no file 'art/ghost.svg'",
                    "content/sounds.json: /moan/file: '../moan.wav' is not a file below the content folder"},
                   false}));

// The room that broke as a prefab works once its links name the scene's rooms.
TEST(DamagedContent, ARoomInAPrefabNamesTheScenesRoomsWithScenePaths) {
    hhtest::TempDir d;
    fs::copy(HH_SOURCE_DIR "/content", d.path() + "/content", fs::copy_options::recursive);
    // The prefab is cut from the shipped room rather than written out here, so the test follows
    // the room as it changes.
    std::string room4 = d.read("content/scenes/Gameplay/room_4.json");
    const size_t from = room4.find(R"({ "prefab": "room/Shell")");
    // The last bracket at this indent closes the list of objects. Cutting just before it leaves
    // the room as one JSON object, which is what a prefab file holds, provided that the room is
    // the last object in the list.
    const size_t to = room4.rfind("\n  ]");
    ASSERT_NE(from, std::string::npos);
    std::string object = room4.substr(from, to - from);
    // Turns "/Room3" into "scene:/Room3" wherever a quoted path starts with /Room. The two
    // characters replaced are the quote and the slash, and the text put in is 8 long, so the
    // search goes on right behind it.
    for (size_t at = object.find(R"("/Room)"); at != std::string::npos; at = object.find(R"("/Room)", at + 8))
        object.replace(at, 2, R"("scene:/)");
    d.write("content/prefabs/house/Closet.json", object);
    // The scene's file keeps nothing but the instance, so the room's name, values and edits all
    // have to come from the prefab.
    d.write("content/scenes/Gameplay/room_4.json", R"({"objects": [{"prefab": "house/Closet"}]})");
    eng::EngineConfig cfg;
    cfg.contentDir = d.path() + "/content";
    cfg.dataDir = d.path() + "/data";
    eng::Engine e(cfg);
    const auto problems = eng::checkContent(e);
    for (auto& p : problems) ADD_FAILURE() << p;
}

// Adding a drawer to a room is one prefab instance in that room's file.
TEST(DamagedContent, ADrawerIsOneInstanceInOneRoomFile) {
    hhtest::TempDir d;
    fs::copy(HH_SOURCE_DIR "/content", d.path() + "/content", fs::copy_options::recursive);
    std::string room1 = d.read("content/scenes/Gameplay/room_1.json");
    // The start of the existing drawer's entry marks the place in the Dresser's list of children
    // where the new one goes.
    const std::string top = R"({ "prefab": "room/Drawer", "name": "r1_drawer_top")";
    ASSERT_NE(room1.find(top), std::string::npos);
    // The new entry goes in front of the old one and brings its own comma, which keeps the list
    // valid JSON. Its strId has to be new, because a status id used twice is refused.
    room1.insert(room1.find(top),
                 R"({ "prefab": "room/Drawer", "name": "r1_drawer_mid", "position": [0, 0.05], )"
                 R"("set": {"UnitCabinet": {"strId": "r1_drawer_mid"}} },
                )");
    d.write("content/scenes/Gameplay/room_1.json", room1);
    eng::EngineConfig cfg;
    cfg.contentDir = d.path() + "/content";
    cfg.dataDir = d.path() + "/data";
    eng::Engine e(cfg);
    for (auto& p : eng::checkContent(e)) ADD_FAILURE() << p;
    // The check passing is not enough: the scene is loaded to see that the instance became an
    // object with the values given to it.
    e.LoadScene("Gameplay");
    eng::GameObject* drawer = e.Find("/Room1/Group/Dresser/r1_drawer_mid");
    ASSERT_TRUE(drawer);
    // Counted over all components, since GetComponent hands back a single one and would not show a
    // second. The prefab brings the UnitCabinet, and "set" must change that one instead of adding
    // another.
    int cabinets = 0;
    for (auto& c : drawer->components()) cabinets += eng::classNameOf(*c) == "UnitCabinet";
    EXPECT_EQ(cabinets, 1);
    EXPECT_EQ(drawer->GetComponent<UnitCabinet>()->strId, "r1_drawer_mid");
    // The new entry mentions neither Open nor Inside, so finding them shows that the prefab's
    // children were built too.
    EXPECT_TRUE(e.Find("/Room1/Group/Dresser/r1_drawer_mid/Open/Inside"));
}

}  // namespace

namespace {

// --check-content: a summary, the rooms still to build listed apart, and status 3 for problems.
TEST(CheckContentCommand, SummarisesAndListsTheRoomsNotBuiltYet) {
    // Runs the program three times: on the shipped content, on a house without one room, which
    // still passes, and on a house with a real fault, which does not.
    hhtest::TempDir d;
    // Each run overwrites out.txt and err.txt, so they must be read before the next run. The
    // summary is expected in the first and the problems in the second.
    auto run = [&](const std::string& content) {
        const std::string cmd = std::string(HH_APP_PATH) + " --check-content --content " + content + " > " +
                                d.path() + "/out.txt 2> " + d.path() + "/err.txt";
        const int status = std::system(cmd.c_str());
        // std::system returns a wait status, not the exit code, which has to be unpacked first.
        // The -1 for an abnormal end equals none of the statuses expected below.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(run(HH_SOURCE_DIR "/content"), 0) << d.read("err.txt");
    std::string out = d.read("out.txt");
    EXPECT_NE(out.find("prefabs: content OK\n"), std::string::npos) << out;
    // The two spaces in front and the one behind are those of a line in the list of rooms still to
    // build, so a room's name elsewhere in the output does not count.
    for (const char* built : {"  room_1 ", "  room_2 ", "  room_3 ", "  room_secret_cabin "})
        EXPECT_EQ(out.find(built), std::string::npos) << out;
    EXPECT_TRUE(d.read("err.txt").empty());

    // The house without the piano's room: its opener still looks for it, which is listed, not refused.
    fs::copy(HH_SOURCE_DIR "/content", d.path() + "/content", fs::copy_options::recursive);
    // The room has to go from three places: the scene's list of parts, its own file and LIST_ROOM.
    // An entry left in LIST_ROOM would name an object that no longer exists.
    std::string parts = d.read("content/scenes/Gameplay.json");
    // 16 is the length of the text searched for, with its comma, space and both quotes. The 14 and
    // the 10 further down are counted in the same way and must change with their texts.
    parts.replace(parts.find(R"(, "music_puzzle")"), 16, "");
    d.write("content/scenes/Gameplay.json", parts);
    fs::remove(d.path() + "/content/scenes/Gameplay/music_puzzle.json");
    std::string rooms = d.read("content/scenes/Gameplay/house.json");
    rooms.replace(rooms.find(R"(, "/RoomMusic")"), 14, "");
    d.write("content/scenes/Gameplay/house.json", rooms);
    ASSERT_EQ(run(d.path() + "/content"), 0) << d.read("err.txt");
    out = d.read("out.txt");
    // The searches below start at this heading, so they look at the list of rooms still to build
    // and not at the summary before it.
    const size_t list = out.find("not built yet");
    ASSERT_NE(list, std::string::npos) << out;
    EXPECT_NE(out.find("  music_puzzle (the piano, its opener)\n", list), std::string::npos) << out;
    EXPECT_EQ(out.find("  room_2 ", list), std::string::npos) << out;

    // The next part needs an undamaged copy. The old one is removed first because fs::copy,
    // without an option to overwrite, reports an error for a file that already exists.
    fs::remove_all(d.path() + "/content");
    fs::copy(HH_SOURCE_DIR "/content", d.path() + "/content", fs::copy_options::recursive);
    std::string house = d.read("content/scenes/Gameplay/house.json");
    // Without Room1 the list begins with Room2, so position 0 breaks the rule that a new game
    // starts in room_1.
    house.replace(house.find(R"("/Room1", )"), 10, "");
    d.write("content/scenes/Gameplay/house.json", house);
    EXPECT_EQ(run(d.path() + "/content"), 3);
    EXPECT_NE(d.read("out.txt").find(" problems\n"), std::string::npos) << d.read("out.txt");
    EXPECT_NE(d.read("err.txt").find(
                  "content/scenes/Gameplay/house.json: /objects/0/components/0/LIST_ROOM/0: the first room"),
              std::string::npos)
        << d.read("err.txt");
}

}  // namespace
