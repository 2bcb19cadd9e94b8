// The program itself, driven by input scripts on the headless backend: a first start into the film,
// quitting from the settings, which saves before the app ends, and the files such a run leaves.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell_support.h"

namespace {

struct ProgramRun {
    hhtest::TempDir dir;
    int status = -1;

    // `env`: variables set for the program ("NAME='value' ...").
    int play(const std::string& script, const std::string& env = "") {
        dir.write("play.txt", script);
        const std::string cmd = env + " '" + HH_APP_PATH + "' --headless --seed 3 --data-dir '" + dir.path() +
                                "/data' --input '" + dir.path() + "/play.txt' --trace '" + dir.path() +
                                "/trace.jsonl' >'" + dir.path() + "/out.txt' 2>&1";
        const int rc = std::system(cmd.c_str());
        status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        return status;
    }
    std::vector<std::string> events(const std::string& name) const {
        std::vector<std::string> out;
        std::ifstream in(dir.path() + "/trace.jsonl");
        for (std::string line; std::getline(in, line);)
            if (line.find("\"event\":\"" + name + "\"") != std::string::npos) out.push_back(line);
        return out;
    }
    std::shared_ptr<hhshell::PlayerData> save() const {
        const std::string text = dir.read("data/Resources/VLMR2/Data/PlayerData.xml");
        return text.empty() ? nullptr : hhshell::PlayerData::FromSaveFileText(text);
    }
};

TEST(Program, FirstStartNewGameIntoTheFilm) {
    ProgramRun r;
    // Continue is tapped first and given two seconds: had it led anywhere, the exact scene list
    // below would hold an extra entry.
    ASSERT_EQ(r.play("wait 2.5\n"
                     "tap @/MenuCanvas/SafeArea/UI/buContinue\n"
                     "wait 2\n"
                     "tap @/MenuCanvas/SafeArea/UI/buNewGame\n"
                     "wait 3\n"),
              0)
        << r.dir.read("out.txt");
    std::vector<std::string> names;
    // Cuts off everything before the name, such as the frame number, so that whole strings can be
    // compared.
    for (const std::string& l : r.events("scene")) names.push_back(l.substr(l.find("\"name\":")));
    EXPECT_EQ(names, (std::vector<std::string>{"\"name\":\"Menu\"}", "\"name\":\"Trailer\"}"}));
    auto saved = r.save();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->iPlayerGem, 2);
    EXPECT_TRUE(saved->IS_FIRSTTME());
}

TEST(Program, QuitFromTheSettingsSavesThenEnds) {
    ProgramRun r;
    ASSERT_EQ(r.play("wait 2.5\n"
                     "tap @/MenuCanvas/SafeArea/UI/buSetting\n"
                     "tap @/PopupCanvas/Setting/Panel/buMusic\n"
                     "tap @/PopupCanvas/Setting/Panel/buQuit\n"
                     "wait 5\n"
                     "tap @/MenuCanvas/SafeArea/UI/buNewGame\n"),
              0)
        << r.dir.read("out.txt");
    const auto saves = r.events("save"), quits = r.events("quit");
    ASSERT_FALSE(saves.empty());
    ASSERT_EQ(quits.size(), 1u);
    // Save is subtracted from quit, so a quit before the save gives a negative number and fails.
    const long saved = hhshell::Game::frameOf(saves.front()), quit = hhshell::Game::frameOf(quits[0]);
    // Half a second at 60 frames a second, give or take the frame the wait starts in.
    EXPECT_NEAR(quit - saved, 30, 2);
    // The script's new game never ran: the app had ended.
    for (const std::string& l : r.events("scene")) EXPECT_EQ(l.find("Trailer"), std::string::npos) << l;
    auto record = r.save();
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->bMusicMuted);
}

// The headless program leaves without tearing its objects down once the game has ended: whatever the
// last frames and the shutdown wrote must be on disk whole, as a full teardown would leave it.
TEST(Program, TheFilesAreWholeWhenTheProgramHasEnded) {
    ProgramRun r;
    ASSERT_EQ(r.play("until @/MenuCanvas/SafeArea/UI/buNewGame\n"
                     "tap @/MenuCanvas/SafeArea/UI/buNewGame\n"
                     "until scene name=Trailer\n"
                     "until popup_hidden popup=loading\n"
                     "tap @/FilmCanvas/SafeArea/buSkip\n"
                     "until scene name=Gameplay\n"
                     "until popup_hidden popup=loading\n"
                     "until popup_shown popup=tutorial\n"
                     "tap @/PopupCanvas/Tutorial/Panel/buBack\n"
                     "until popup_hidden popup=tutorial\n"
                     // A hint bought with the two gems, then paged back to: a save and the preferences.
                     "tap @/HUD/Panel/buHint\n"
                     "until popup_shown popup=hint\n"
                     "tap @/PopupCanvas/Hint/Panel/buWatchHint\n"
                     "frames 10\n"
                     "tap @/PopupCanvas/Hint/Panel/buShowPreviuosHint\n"
                     "frames 10\n"
                     "tap @/PopupCanvas/Hint/Panel/buBack\n"
                     "until popup_hidden popup=hint\n"
                     "tap @/HUD/Panel/buSetting\n"
                     "until popup_shown popup=setting\n"
                     "tap @/PopupCanvas/Setting/Panel/buQuit\n"
                     "wait 5\n"),
              0)
        << r.dir.read("out.txt");
    auto record = r.save();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->iPlayerGem, 0);
    EXPECT_EQ(record->LIST_HINT_SHOWS.size(), 1u);
    EXPECT_EQ(r.dir.read("data/prefs.json"), "{\n  \"ShowedHintIndex\": 0\n}\n");
    // Every save was renamed into place: no temporary file is left beside the save.
    for (const auto& e : std::filesystem::directory_iterator(r.dir.path() + "/data/Resources/VLMR2/Data"))
        EXPECT_EQ(e.path().filename(), "PlayerData.xml");
    // The trace ends with the save of the shutdown, after the quit, on a line of its own.
    const std::string trace = r.dir.read("trace.jsonl");
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), '\n');
    const auto quits = r.events("quit"), saves = r.events("save");
    ASSERT_EQ(quits.size(), 1u);
    ASSERT_FALSE(saves.empty());
    EXPECT_GE(hhshell::Game::frameOf(saves.back()), hhshell::Game::frameOf(quits[0]));
    EXPECT_EQ(trace.substr(trace.rfind('\n', trace.size() - 2) + 1), saves.back() + "\n");
    const std::string log = r.dir.read("data/hollow-house.log");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), '\n');
    EXPECT_NE(log.find("Rewarded ad loaded"), std::string::npos) << log;
}

// The cipher's library is loaded when the save is first read or written. Where it cannot be (here a
// broken file stands in its place), no save can be read or written: the player's file is left as it
// is, not put aside as damaged, and no empty file takes a save's place.
TEST(Program, WithoutItsCipherLibraryTheSaveIsLeftAsItIs) {
    ProgramRun r;
    r.dir.write("broken/libcrypto.so.3", "");
    const std::string broken = "LD_LIBRARY_PATH='" + r.dir.path() + "/broken'";
    const std::string saveFile = "data/Resources/VLMR2/Data/PlayerData.xml";

    // A first start: the save at the end fails, and says so.
    ASSERT_EQ(r.play("frames 3\n", broken), 0) << r.dir.read("out.txt");
    EXPECT_FALSE(std::filesystem::exists(r.dir.path() + "/" + saveFile));
    ASSERT_FALSE(r.events("save_failed").empty());
    EXPECT_NE(r.events("save_failed").back().find("cipher library"), std::string::npos);
    EXPECT_TRUE(r.events("save").empty());

    // A player's save, then a start without the library: the file stays, byte for byte.
    ASSERT_EQ(r.play("frames 3\n"), 0) << r.dir.read("out.txt");
    const std::string saved = r.dir.read(saveFile);
    ASSERT_NE(r.save(), nullptr);
    ASSERT_EQ(r.play("frames 3\n", broken), 0) << r.dir.read("out.txt");
    EXPECT_EQ(r.dir.read(saveFile), saved);
    EXPECT_FALSE(std::filesystem::exists(r.dir.path() + "/" + saveFile + ".unreadable"));
    ASSERT_EQ(r.events("save_unreadable").size(), 1u);
    EXPECT_NE(r.events("save_unreadable")[0].find("cipher library"), std::string::npos);
    EXPECT_TRUE(r.events("save").empty());
    EXPECT_TRUE(r.events("save_failed").empty());
}

}  // namespace
