// The program itself, driven by input scripts on the headless backend: a first start into the film,
// and quitting from the settings, which saves before the app ends.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "shell_support.h"

namespace {

// One run of the real program in a folder of its own. play() must come first: events() and save()
// only read the files that the finished process left in dir.
struct ProgramRun {
    hhtest::TempDir dir;
    int status = -1;

    // Blocks until the process has ended. Returns the exit code the shell reports, or -1 when the
    // shell itself did not exit normally, so neither can pass for the 0 the tests expect.
    int play(const std::string& script) {
        dir.write("play.txt", script);
        // The single quotes keep paths with spaces in one piece. Both output streams go to
        // out.txt, which the tests print when the exit code is wrong.
        const std::string cmd = std::string("'") + HH_APP_PATH + "' --headless --seed 3 --data-dir '" +
                                dir.path() + "/data' --input '" + dir.path() + "/play.txt' --trace '" +
                                dir.path() + "/trace.jsonl' >'" + dir.path() + "/out.txt' 2>&1";
        const int rc = std::system(cmd.c_str());
        status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        return status;
    }
    // Searches for the field as text instead of parsing JSON, so it depends on the trace writing
    // no space after the colon. Without a trace file the list is empty.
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

}  // namespace
