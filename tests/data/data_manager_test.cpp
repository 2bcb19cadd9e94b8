// The data manager: where the save file lives, start-up with no, a good, a damaged or an unreadable
// file, the save points, the events around a save, the connection check and the debug log switch.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data_support.h"
#include "engine/loader.h"

namespace {

using hhdata::DataManagerFixture;
using ThePlayerData = TheDataManager::ThePlayerData;

// Includes the padding sign, since find_first_not_of must accept the end of the text as well.
const char* const kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";

TEST(DataManager, AFirstStartMakesAFreshRecordAndWritesNothingUntilASave) {
    DataManagerFixture f;
    f.startEngine();
    // Counters have to be in place before addManager, because the reset event is raised while the
    // manager starts up.
    hhdata::EventCounter resets(TheEventManager::OnResetGame);
    TheDataManager* dm = f.addManager();
    ASSERT_EQ(TheDataManager::GetInstance(), dm);
    ASSERT_TRUE(dm->PLAYER_DATA);
    EXPECT_EQ(dm->PLAYER_DATA->iPlayerGem, 2);
    EXPECT_TRUE(dm->PLAYER_DATA->IS_FIRSTTME());
    EXPECT_EQ(resets.count, 1);
    EXPECT_EQ(dm->SavePath(), f.savePath());
    EXPECT_FALSE(dm->isPlayerDataExits());
    // Thirty frames pass without a save point, so a file appearing here would mean that starting
    // or running alone writes one.
    f.frames(30);
    EXPECT_FALSE(hhdata::exists(f.savePath()));
    EXPECT_TRUE(f.openedScenes.empty());
    EXPECT_TRUE(hhdata::errorLines(*f.engine).empty());
    EXPECT_TRUE(hhdata::logged(*f.engine, "INIT PLAYER DATA"));
    EXPECT_TRUE(hhdata::logged(*f.engine, "INIT PLAYER DATA FOR FISRT TIME"));
    // The manager keeps the screen awake and survives scene loads.
    EXPECT_EQ(eng::Screen::sleepTimeout(), eng::Screen::NeverSleep);
    EXPECT_TRUE(dm->gameObject()->survivesLoads());

    ASSERT_TRUE(dm->SaveHard());
    EXPECT_TRUE(dm->isPlayerDataExits());
    EXPECT_TRUE(hhdata::logged(*f.engine, "SERIALZER: SAVE DONE!!!!"));
    EXPECT_EQ(f.engine->trace.count("save"), 1u);
}

// Takes the file apart in the reverse order of its making: the Base64 alphabet first, then
// DecryptData, then the document's opening, and last a comparison with ToXml of the live record.
TEST(DataManager, TheSaveFileIsBase64OfTheEncipheredDocumentAndTheSameRecordGivesTheSameBytes) {
    DataManagerFixture f;
    TheDataManager* dm = f.start();
    ASSERT_TRUE(dm->SaveHard());
    const std::string first = hhdata::readFile(f.savePath());
    EXPECT_EQ(first.find_first_not_of(kBase64), std::string::npos);
    auto plain = TheEncryptionManager::DecryptData(first);
    ASSERT_TRUE(plain);
    // With a start position of 0, rfind can only match at the very beginning, so this is a prefix
    // test.
    EXPECT_EQ(plain->rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ThePlayerData ", 0), 0u);
    EXPECT_EQ(*plain, dm->PLAYER_DATA->ToXml());
    ASSERT_TRUE(dm->SaveDataPlayer());
    EXPECT_EQ(hhdata::readFile(f.savePath()), first);
    EXPECT_TRUE(hhdata::besideTheSave(f.savePath()).empty());
}

// A save may skip the write only when both the bytes and the file are unchanged. Overwriting with
// as many other characters shows that the size alone is not enough to go by. Replacing the file
// with a copy of itself must lead to a write too, so equal contents do not suffice either.
TEST(DataManager, ASaveOfTheBytesTheFileHoldsWritesNothingUnlessTheFileWasTouched) {
    struct Case {
        const char* between;  // what happens between two saves
        bool writes;
        std::function<void(TheDataManager&, const std::string& path)> act;
    };
    const Case cases[] = {
        {"nothing", false, [](TheDataManager&, const std::string&) {}},
        {"a change to the record", true,
         [](TheDataManager& dm, const std::string&) { dm.PLAYER_DATA->iPlayerGem++; }},
        {"the file removed", true,
         [](TheDataManager&, const std::string& path) { std::filesystem::remove(path); }},
        {"the file written over with other bytes of its length", true,
         [](TheDataManager&, const std::string& path) {
             hhdata::writeFile(path, std::string(hhdata::readFile(path).size(), 'A'));
         }},
        {"the file replaced by a copy of itself", true,
         [](TheDataManager&, const std::string& path) {
             const std::string bytes = hhdata::readFile(path);
             hhdata::writeFile(path + ".copy", bytes);
             std::filesystem::rename(path + ".copy", path);
         }},
    };
    // Runs each case twice, because the manager can know the file in two ways: from having saved
    // it in this run, or from having read it at start.
    for (bool fromTheLastRun : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.between) + (fromTheLastRun ? ", file read at start" : ", file saved"));
            DataManagerFixture f;
            TheDataManager* dm = f.start();
            ASSERT_TRUE(dm->SaveHard());
            if (fromTheLastRun) {
                f.stop();
                // The stop ends the old manager, so dm must be taken anew before the case acts on
                // it.
                dm = f.start();
            }
            c.act(*dm, f.savePath());
            int writes = 0;
            // The injector is called for the steps of a write, and returning 0 lets each one go
            // ahead. Counting the Open steps alone gives one per written file.
            eng::SetFileFaultInjector([&](eng::FileStep s) {
                writes += s == eng::FileStep::Open;
                return 0;
            });
            const size_t saves = f.engine->trace.count("save");
            EXPECT_TRUE(dm->SaveHard());
            // The injector holds a reference to the local counter, so it must be removed before
            // that goes out of scope.
            eng::SetFileFaultInjector({});
            EXPECT_EQ(writes, c.writes ? 1 : 0);
            // Skipping the write is invisible to the caller: SaveHard still returns true and the
            // save is still traced.
            EXPECT_EQ(f.engine->trace.count("save"), saves + 1);  // a save point all the same
            auto onDisk = ThePlayerData::FromSaveFileText(hhdata::readFile(f.savePath()));
            ASSERT_TRUE(onDisk);
            EXPECT_TRUE(*onDisk == *dm->PLAYER_DATA);
        }
    }
}

TEST(DataManager, TheNextRunReadsTheRecordTheLastOneSavedWhenItEnded) {
    DataManagerFixture f;
    TheDataManager* dm = f.start();
    dm->PLAYER_DATA->iPlayerGem = 11;
    dm->PLAYER_DATA->SetStatus("drawer_1", true);
    dm->PLAYER_DATA->AddToListCollectionItem("key_1");
    // A copy by value, since the record belongs to a manager that the next stop ends.
    const ThePlayerData expected = *dm->PLAYER_DATA;
    f.stop();  // the end of the app saves once more

    f.startEngine();
    hhdata::EventCounter resets(TheEventManager::OnResetGame);
    dm = f.addManager();
    ASSERT_TRUE(dm->PLAYER_DATA);
    EXPECT_TRUE(*dm->PLAYER_DATA == expected);
    // No reset event and no opened scene set a good file apart from a missing or damaged one.
    EXPECT_EQ(resets.count, 0);
    EXPECT_TRUE(f.openedScenes.empty());
    EXPECT_TRUE(hhdata::logged(*f.engine, "SERIALZER: GET PLAYER DATA DONE!"));
}

// Pins the order around a save: Begin is posted before the saving flag is set and before the file
// exists, Done once the file is there but with the flag still up. The flag drops only after the
// Done handlers have run, so a handler for Done still sees a save in progress.
TEST(DataManager, SavingPostsBeginAndDoneAroundTheWrite) {
    DataManagerFixture f;
    TheDataManager* dm = f.start();
    struct Watcher {
        TheDataManager* dm;
        std::string path;
        std::vector<std::string> seen;
        void Begin() {
            seen.push_back(std::string("begin saving=") + (dm->IS_SAVING() ? "true" : "false") +
                           " file=" + (hhdata::exists(path) ? "yes" : "no"));
        }
        void Done() {
            seen.push_back(std::string("done saving=") + (dm->IS_SAVING() ? "true" : "false") +
                           " file=" + (hhdata::exists(path) ? "yes" : "no"));
        }
    } w{dm, f.savePath(), {}};
    TheEventManager::OnSavingDataBegin += {&w, &Watcher::Begin};
    TheEventManager::OnSavingDataDone += {&w, &Watcher::Done};
    dm->SaveDataPlayer();
    // The events outlive this test and hold the address of the local watcher, so both handlers
    // must be taken off before it is destroyed.
    TheEventManager::OnSavingDataBegin -= {&w, &Watcher::Begin};
    TheEventManager::OnSavingDataDone -= {&w, &Watcher::Done};
    EXPECT_EQ(w.seen, (std::vector<std::string>{"begin saving=false file=no", "done saving=true file=yes"}));
    EXPECT_FALSE(dm->IS_SAVING());
}

TEST(DataManager, SaveAutoFollowsTheRecordsSwitch) {
    DataManagerFixture f;
    TheDataManager* dm = f.start();
    dm->PLAYER_DATA->isAutoSave = false;
    // With the switch off, SaveAuto must leave no file; the same call then writes one once the
    // switch is on, so the record decides at each call.
    dm->SaveAuto();
    EXPECT_FALSE(hhdata::exists(f.savePath()));
    dm->PLAYER_DATA->isAutoSave = true;
    dm->SaveAuto();
    EXPECT_TRUE(hhdata::exists(f.savePath()));
}

TEST(DataManager, ResetAllDataSavesAFreshRecordAndOpensTheMenu) {
    DataManagerFixture f;
    TheDataManager* dm = f.start();
    dm->PLAYER_DATA->iPlayerGem = 30;
    // Keeps hold of the old record, so the test can tell a replaced record from one whose fields
    // were merely set back.
    auto old = dm->PLAYER_DATA;
    dm->ResetAllData();
    EXPECT_NE(dm->PLAYER_DATA, old);
    EXPECT_EQ(old->iPlayerGem, 30);  // whoever still holds the old record keeps it intact
    EXPECT_EQ(dm->PLAYER_DATA->iPlayerGem, 2);
    EXPECT_EQ(f.openedScenes, (std::vector<std::string>{"Menu"}));
    auto saved = ThePlayerData::FromSaveFileText(hhdata::readFile(f.savePath()));
    ASSERT_TRUE(saved);
    EXPECT_TRUE(*saved == *dm->PLAYER_DATA);

    // Without a popup manager there is no scene to open, and nothing fails.
    TheDataManager::popupManager = {};
    // The scene count stays at 1, which is the one opened by the first reset.
    dm->ResetAllData();
    EXPECT_EQ(f.openedScenes.size(), 1u);
}

// The make function turns the text of a good save into the bytes to plant. It is a plain function
// pointer, so the lambdas in the table cannot capture anything.
struct DamagedCase {
    const char* what;
    std::string (*make)(const std::string& goodFile);
};

// Returns a copy with one bit toggled; flipping bit 1 of 'A' (0x41) gives 'C' (0x43). The position
// must lie inside the string.
std::string flipBit(const std::string& s, size_t at, int bit) {
    std::string out = s;
    out[at] = static_cast<char>(out[at] ^ (1 << bit));
    return out;
}

// Each case makes a good save with 50 gems, ends the run, plants the damaged bytes and starts
// again. Finding 2 gems then proves that nothing of the old record got through. The last case has
// 1048576 + 8 characters, all valid Base64 and a multiple of four, so only its size speaks against
// it.
TEST(DataManager, ADamagedFileIsKeptAsideAndReplacedByAFreshSavedRecord) {
    const DamagedCase cases[] = {
        {"truncated in the middle", [](const std::string& g) { return g.substr(0, g.size() / 2); }},
        {"truncated by one character", [](const std::string& g) { return g.substr(0, g.size() - 1); }},
        {"a bit flipped near the start", [](const std::string& g) { return flipBit(g, 40, 1); }},
        {"a bit flipped in the middle", [](const std::string& g) { return flipBit(g, g.size() / 2, 0); }},
        {"a bit flipped in the last block", [](const std::string& g) { return flipBit(g, g.size() - 6, 2); }},
        {"not Base64", [](const std::string&) { return std::string("this is not a save file\n"); }},
        {"empty", [](const std::string&) { return std::string(); }},
        {"binary", [](const std::string&) { return std::string("\x00\xff\x10\x80", 4); }},
        {"another key",
         [](const std::string&) {
             // The key is shared by the whole program, so it has to be reset right after this one
             // encryption, or the later cases would use it too.
             TheEncryptionManager::SetKeyText("another-key-0123456789");
             std::string t = TheEncryptionManager::EncryptData(ThePlayerData().ToXml());
             TheEncryptionManager::ResetKeyText();
             return t;
         }},
        {"enciphered text that is no document",
         [](const std::string&) { return TheEncryptionManager::EncryptData("just words"); }},
        {"a document of something else",
         [](const std::string&) {
             // Deciphers to a well-formed document with a familiar field but another root element.
             // A loader that looked only for known fields would come up with 9 gems.
             return TheEncryptionManager::EncryptData("<Other><iPlayerGem>9</iPlayerGem></Other>");
         }},
        {"larger than 1 MiB", [](const std::string&) { return std::string((1u << 20) + 8, 'A'); }},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.what);
        DataManagerFixture f;
        TheDataManager* dm = f.start();
        dm->PLAYER_DATA->iPlayerGem = 50;
        ASSERT_TRUE(dm->SaveHard());
        const std::string good = hhdata::readFile(f.savePath());
        f.stop();
        const std::string bad = c.make(good);
        hhdata::writeFile(f.savePath(), bad);

        f.startEngine();
        hhdata::EventCounter resets(TheEventManager::OnResetGame);
        dm = f.addManager();
        ASSERT_TRUE(dm->PLAYER_DATA);
        EXPECT_EQ(dm->PLAYER_DATA->iPlayerGem, 2);
        EXPECT_EQ(dm->PLAYER_DATA->iPlayingTime, 1);
        EXPECT_EQ(resets.count, 1);
        // Unlike a first start, which opens no scene, replacing a damaged record sends the player
        // to the menu.
        EXPECT_EQ(f.openedScenes, (std::vector<std::string>{"Menu"}));
        // The damaged file is kept as it was, and the fresh record is saved in its place.
        EXPECT_EQ(hhdata::readFile(f.savePath() + ".unreadable"), bad);
        auto saved = ThePlayerData::FromSaveFileText(hhdata::readFile(f.savePath()));
        ASSERT_TRUE(saved);
        EXPECT_TRUE(*saved == *dm->PLAYER_DATA);
        const auto errors = hhdata::errorLines(*f.engine);
        // Exactly one error line is expected, so the quiet save of the fresh record must not
        // report anything as an error.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("UNREADABLE SAVE FILE " + f.savePath()), std::string::npos) << errors[0];
        EXPECT_EQ(f.engine->trace.count("save_unreadable"), 1u);
    }
}

// The first kept copy has no number and the next one ends in .2. The start after the first damage
// saves a fresh file in its place, so the second round again damages a file that was in order.
TEST(DataManager, ASecondDamagedFileKeepsTheFirstKeptCopy) {
    DataManagerFixture f;
    f.start();
    f.stop();
    hhdata::writeFile(f.savePath(), "first damage");
    f.startEngine();
    f.addManager();
    f.stop();
    hhdata::writeFile(f.savePath(), "second damage");
    f.startEngine();
    f.addManager();
    EXPECT_EQ(hhdata::readFile(f.savePath() + ".unreadable"), "first damage");
    EXPECT_EQ(hhdata::readFile(f.savePath() + ".unreadable.2"), "second damage");
}

TEST(DataManager, WhenEveryNameForAKeptCopyIsTakenTheDamagedFileStaysWhereItIs) {
    DataManagerFixture f;
    f.start();
    f.stop();
    hhdata::writeFile(f.savePath() + ".unreadable", "kept 1");
    // Numbering begins at 2 because the plain .unreadable name counts as the first. The names
    // checked below assume a limit of 1000 and have to change along with the constant.
    for (int n = 2; n <= TheDataManager::kMaxKeptUnreadableFiles; ++n)
        hhdata::writeFile(f.savePath() + ".unreadable." + std::to_string(n), "kept " + std::to_string(n));
    hhdata::writeFile(f.savePath(), "new damage");
    f.startEngine();
    TheDataManager* dm = f.addManager();
    ASSERT_TRUE(dm->PLAYER_DATA);
    EXPECT_FALSE(dm->CanSave());
    // Ending the run gives the closing save its chance to overwrite the file, so the damage is
    // looked for only afterwards.
    f.stop();
    EXPECT_EQ(hhdata::readFile(f.savePath()), "new damage");
    EXPECT_EQ(hhdata::readFile(f.savePath() + ".unreadable.1000"), "kept 1000");
    EXPECT_FALSE(hhdata::exists(f.savePath() + ".unreadable.1001"));
}

// A save larger than the reader accepts would be lost at the next start, so it must be refused
// while the old file is still intact. The ids alone come to 708,890 characters; the tags around
// each one and Base64, which turns 3 bytes into 4 characters, carry the text past 1,048,576.
TEST(DataManager, ARecordTooLargeForTheNextStartToReadIsNotSaved) {
    DataManagerFixture f;
    TheDataManager* dm = f.start();
    ASSERT_TRUE(dm->SaveHard());
    const std::string old = hhdata::readFile(f.savePath());
    // What a compact file near the cap holds comes out larger in the writer's indented form.
    for (int i = 0; i < 20000; ++i)
        dm->PLAYER_DATA->ListPlayerCollectionItemID.push_back("an_item_id_of_forty_characters_" +
                                                              std::to_string(i));
    EXPECT_FALSE(dm->SaveHard());
    EXPECT_EQ(hhdata::readFile(f.savePath()), old);
    // No temporary file may remain either.
    EXPECT_TRUE(hhdata::besideTheSave(f.savePath()).empty());
    const auto errors = hhdata::errorLines(*f.engine);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("SAVE FAILED: " + f.savePath() + ": the save would be "), std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find("more than the 1048576 a save file may hold"), std::string::npos) << errors[0];
    EXPECT_EQ(f.engine->trace.count("save_failed"), 1u);
    // The record itself gives no text when it is over the limit, so any other caller of
    // ToSaveFileText has to handle an empty result.
    EXPECT_FALSE(dm->PLAYER_DATA->ToSaveFileText());
}

// A file that cannot be read may still hold good data, so it is neither moved aside nor replaced.
// The game runs on a fresh record, saving stays off for the whole run, and no scene is opened.
TEST(DataManager, AFileThatCannotBeReadAtAllIsNeverWrittenOver) {
    DataManagerFixture f;
    // A folder where the file should be: it is there, but reading it fails (as with a permission or an
    // I/O error, which root cannot be given otherwise).
    std::filesystem::create_directories(f.savePath());
    // The file inside would reveal it if the folder were emptied or replaced.
    hhdata::writeFile(f.savePath() + "/inside", "kept");
    TheDataManager* dm = f.start();
    ASSERT_TRUE(dm->PLAYER_DATA);
    EXPECT_EQ(dm->PLAYER_DATA->iPlayerGem, 2);
    EXPECT_FALSE(dm->CanSave());
    EXPECT_TRUE(f.openedScenes.empty());
    EXPECT_FALSE(dm->SaveHard());
    // A reset normally saves, so this is one more attempt that must leave the path alone and log
    // nothing further.
    dm->ResetAllData();
    f.frames(5);
    auto errors = hhdata::errorLines(*f.engine);
    ASSERT_EQ(errors.size(), 1u);  // logged once, not at every save
    EXPECT_NE(errors[0].find("CANNOT READ " + f.savePath()), std::string::npos) << errors[0];
    EXPECT_FALSE(hhdata::logged(*f.engine, "SERIALZER: SAVE DONE!!!!"));
    f.stop();
    EXPECT_TRUE(std::filesystem::is_directory(f.savePath()));
    EXPECT_EQ(hhdata::readFile(f.savePath() + "/inside"), "kept");
    EXPECT_FALSE(hhdata::exists(f.savePath() + ".unreadable"));
}

// Fails each step of a write in turn with an I/O error and expects the same result every time:
// false returned, the flag cleared, the old bytes kept, no leftovers and one error naming the
// step. CreateFolder is expected to fail although the folder exists, so that step runs on every
// write.
TEST(DataManager, AFailedSaveIsReportedWithThePathAndLeavesTheOldFile) {
    const eng::FileStep steps[] = {eng::FileStep::CreateFolder, eng::FileStep::Open,  eng::FileStep::Write,
                                   eng::FileStep::Sync,         eng::FileStep::Close, eng::FileStep::Rename};
    DataManagerFixture f;
    TheDataManager* dm = f.start();
    ASSERT_TRUE(dm->SaveHard());
    const std::string old = hhdata::readFile(f.savePath());
    // The change has to come before the loop: with the record equal to the file, the write would
    // be skipped and no step would be reached to fail. As every attempt fails, the difference
    // lasts through all the rounds.
    dm->PLAYER_DATA->iPlayerGem = 99;
    for (eng::FileStep step : steps) {
        SCOPED_TRACE(eng::fileStepName(step));
        eng::SetFileFaultInjector([step](eng::FileStep s) { return s == step ? EIO : 0; });
        const size_t errorsBefore = hhdata::errorLines(*f.engine).size();
        // The log already holds the success line of the first save, so the search below starts
        // from this position.
        const size_t doneBefore = f.engine->logLines().size();
        const size_t failedBefore = f.engine->trace.count("save_failed");
        EXPECT_FALSE(dm->SaveHard());
        EXPECT_FALSE(dm->IS_SAVING());
        EXPECT_EQ(hhdata::readFile(f.savePath()), old);
        EXPECT_TRUE(hhdata::besideTheSave(f.savePath()).empty());
        const auto errors = hhdata::errorLines(*f.engine);
        ASSERT_EQ(errors.size(), errorsBefore + 1);
        EXPECT_EQ(errors.back(), "error: SERIALZER: SAVE FAILED: " + f.savePath() + ": " +
                                     eng::fileStepName(step) +
                                     ": Input/output error (the previous save is unchanged)");
        for (size_t i = doneBefore; i < f.engine->logLines().size(); ++i)
            EXPECT_NE(f.engine->logLines()[i], "SERIALZER: SAVE DONE!!!!");
        EXPECT_EQ(f.engine->trace.count("save_failed"), failedBefore + 1);
    }
    eng::SetFileFaultInjector({});
    // Saving works again as soon as the fault is gone, and the 99 gems that failed six times reach
    // the file.
    EXPECT_TRUE(dm->SaveHard());
    EXPECT_EQ(ThePlayerData::FromSaveFileText(hhdata::readFile(f.savePath()))->iPlayerGem, 99);
}

TEST(DataManager, PausingTheAppSavesSoAPhoneEndingItLosesNothing) {
    DataManagerFixture f;
    TheDataManager* dm = f.start();
    dm->PLAYER_DATA->iPlayerGem = 41;
    dm->PLAYER_DATA->SetStatus("r1_drawer", true);
    f.engine->pause(true);
    // Read without a tick in between: the save has to be finished when pause returns, as a phone
    // may run no further frame.
    auto saved = ThePlayerData::FromSaveFileText(hhdata::readFile(f.savePath()));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->iPlayerGem, 41);
    EXPECT_TRUE(saved->GetStatus("r1_drawer"));
    // Coming back saves nothing more.
    dm->PLAYER_DATA->iPlayerGem = 42;
    f.engine->pause(false);
    // The file still says 41 although the record says 42, so resuming made no save.
    EXPECT_EQ(ThePlayerData::FromSaveFileText(hhdata::readFile(f.savePath()))->iPlayerGem, 41);
    EXPECT_EQ(f.engine->trace.count("save"), 1u);
}

TEST(DataManager, LeftoverTemporaryFilesAreRemovedAtStartUp) {
    DataManagerFixture f;
    // Both names follow the pattern of a temporary file next to the save. One is empty, as it
    // would be after a stop between opening and writing.
    hhdata::writeFile(f.savePath() + ".tmp.x1Y2z3", "half a save");
    hhdata::writeFile(f.savePath() + ".tmp.Q9q9Q9", "");
    f.start();
    EXPECT_TRUE(hhdata::besideTheSave(f.savePath()).empty());
}

// Desktop puts the file in subfolders of the data folder, the phones directly in it. Saving on
// each platform also shows that missing folders are made on the way.
TEST(DataManager, TheSavePathFollowsThePlatform) {
    struct Case {
        eng::Platform platform;
        std::string tail;
    };
    const Case cases[] = {{eng::Platform::Desktop, "/Resources/VLMR2/Data/PlayerData.xml"},
                          {eng::Platform::Android, "/PlayerData.xml"},
                          {eng::Platform::IPhone, "/PlayerData.xml"}};
    for (const Case& c : cases) {
        DataManagerFixture f;
        TheDataManager* dm = f.start(true, c.platform);
        EXPECT_EQ(dm->SavePath(), f.dataDir() + c.tail) << eng::platformName(c.platform);
        ASSERT_TRUE(dm->SaveHard());
        EXPECT_TRUE(hhdata::exists(f.dataDir() + c.tail));
    }
}

// With no data folder the path stays empty, and a save is refused before the begin event is
// posted. This counts as a way to run rather than a fault, so nothing is logged as an error.
TEST(DataManager, WithoutADataFolderNothingIsEverWritten) {
    DataManagerFixture f;
    f.startEngine(eng::Platform::Desktop, {1280, 720}, "");
    hhdata::EventCounter begins(TheEventManager::OnSavingDataBegin);
    TheDataManager* dm = f.addManager();
    EXPECT_EQ(dm->SavePath(), "");
    EXPECT_FALSE(dm->isPlayerDataExits());
    EXPECT_EQ(dm->PLAYER_DATA->iPlayerGem, 2);
    EXPECT_FALSE(dm->SaveHard());
    EXPECT_EQ(begins.count, 0);
    // Appending the usual tail to an empty folder name would give this path at the root of the
    // file system.
    EXPECT_FALSE(hhdata::exists("/Resources/VLMR2/Data/PlayerData.xml"));
    EXPECT_TRUE(hhdata::errorLines(*f.engine).empty());
}

// The shape is width divided by height, held against 1.699, with the line itself counting as
// tablet: 1700/1000 is a phone, 1699/1000 is not. The sides are not swapped for portrait, so
// 720/1280, about 0.56, comes out as a tablet.
TEST(DataManager, ScreensUpToARatioOf1699AreTablets) {
    struct Case {
        int w, h;
        TheDataManager::PHONE shape;
    };
    const Case cases[] = {
        {1280, 720, TheDataManager::PHONE::phone},    // 16:9
        {2340, 1080, TheDataManager::PHONE::phone},   // 19.5:9
        {1700, 1000, TheDataManager::PHONE::phone},   // just past the line
        {1699, 1000, TheDataManager::PHONE::tablet},  // exactly on it
        {1024, 768, TheDataManager::PHONE::tablet},   // 4:3
        {1080, 720, TheDataManager::PHONE::tablet},   // 3:2
        {720, 1280, TheDataManager::PHONE::tablet},   // portrait
    };
    for (const Case& c : cases)
        EXPECT_EQ(TheDataManager::ClassifyScreen(c.w, c.h), c.shape) << c.w << "x" << c.h;

    DataManagerFixture f;
    f.startEngine(eng::Platform::Desktop, {1024, 768});
    // Checks that the manager classifies the engine's own screen at start, beyond the static
    // function tried above.
    EXPECT_EQ(f.addManager()->ePhone, TheDataManager::PHONE::tablet);
}

TEST(DataManager, WithoutNetworkTheNoInternetPopupComesAfter3sThenEvery10sAndAtEveryPause) {
    DataManagerFixture f;
    f.startEngine();
    // Set before the manager is added, so its very first check already finds no network.
    f.engine->setOfflineOverride(1);
    f.addManager();
    std::vector<int> shownAtSecond;
    size_t seen = 0;
    // At 60 frames a second this covers 24 seconds, enough for the popups at 3, 13 and 23 but not
    // for the next one at 33.
    for (int frame = 1; frame <= 60 * 24; ++frame) {
        f.engine->tick();
        // Only popups that came in this frame are stamped. The added 0.01 keeps a time summed from
        // many small steps, such as 2.9999, from being cut down to 2.
        for (; seen < f.shownPopups.size(); ++seen)
            shownAtSecond.push_back(static_cast<int>(eng::Time::time() + 0.01));
    }
    EXPECT_EQ(shownAtSecond, (std::vector<int>{3, 13, 23}));
    EXPECT_EQ(f.shownPopups, std::vector<std::string>(3, "no_internet"));
    f.engine->pause(true);
    EXPECT_EQ(f.shownPopups.size(), 4u);
    f.engine->pause(false);  // resuming does nothing here
    EXPECT_EQ(f.shownPopups.size(), 4u);

    // With the network there, nothing is shown.
    f.engine->setOfflineOverride(0);
    // Eleven seconds are longer than the ten between two checks, so at least one check falls
    // inside them.
    f.frames(60 * 11);
    f.engine->pause(true);
    EXPECT_EQ(f.shownPopups.size(), 4u);
}

TEST(DataManager, ASecondManagerInALaterSceneGoesAwayAndChangesNothing) {
    DataManagerFixture f;
    TheDataManager* dm = f.start();
    ASSERT_TRUE(dm->SaveHard());
    const std::string file = hhdata::readFile(f.savePath());
    auto record = dm->PLAYER_DATA;
    const size_t saves = f.engine->trace.count("save");
    f.frames(3);
    hhdata::EventCounter resets(TheEventManager::OnResetGame);
    // Held through a Ref, which reads as empty once the object is destroyed, so the check after
    // the next frame does not touch a dead pointer.
    eng::Ref<TheDataManager> second = f.addManager();
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->PLAYER_DATA);  // a duplicate loads nothing
    EXPECT_EQ(second->SavePath(), "");
    // Removal happens at the end of the frame, so for this short while two managers exist, and the
    // duplicate must stay without a record and a path.
    f.frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(TheDataManager::GetInstance(), dm);
    EXPECT_EQ(dm->PLAYER_DATA, record);
    EXPECT_EQ(resets.count, 0);
    // Ending the app saves, but the end of a duplicate must not, or a manager without a record
    // would reach the real file.
    EXPECT_EQ(f.engine->trace.count("save"), saves);
    EXPECT_EQ(hhdata::readFile(f.savePath()), file);
    // Runs past the three seconds after which a manager makes its first connection check.
    f.frames(60 * 4);
    EXPECT_EQ(f.shownPopups.size(), 0u);
}

TEST(DataManager, TheDebugLogWritesOnlyThroughAnExistingManagerWithItsSwitchOn) {
    TheDataManager::DebugLog("no manager, no engine: nothing happens");
    DataManagerFixture f;
    // The argument is the debug log switch. With it off, even the manager's own messages about
    // start and save stay out of the log, while the save itself still runs.
    TheDataManager* dm = f.start(false);
    EXPECT_FALSE(hhdata::logged(*f.engine, "INIT PLAYER DATA"));
    dm->SaveHard();
    EXPECT_FALSE(hhdata::logged(*f.engine, "SERIALZER: SAVE DONE!!!!"));
    TheDataManager::DebugLog("switched off");
    EXPECT_FALSE(hhdata::logged(*f.engine, "switched off"));
    // The switch is looked at on each call, so turning it on during a run works at once.
    dm->bShowDebugLog = true;
    TheDataManager::DebugLog("switched on");
    EXPECT_TRUE(hhdata::logged(*f.engine, "switched on"));
}

// Desktop takes the Google Play record, as Android does. The Amazon record stands first in the
// list and is never expected, so the choice must go by the platform field and not by position. An
// iPhone without its own record gets none, and does not fall back to another store's.
TEST(DataManager, PicksTheGameInformationOfThePlatform) {
    struct Case {
        eng::Platform platform;
        const char* expected;  // NAME_GAME of the chosen record, "" for none
        bool withIos;
    };
    const Case cases[] = {{eng::Platform::Desktop, "on google play", true},
                          {eng::Platform::Android, "on google play", true},
                          {eng::Platform::IPhone, "on the app store", true},
                          {eng::Platform::IPhone, "", false}};
    for (const Case& c : cases) {
        DataManagerFixture f;
        f.dir.write("content/records/Info_play.json",
                    R"({"type": "InfoGame", "ePlatform": "google_play", "NAME_GAME": "on google play"})");
        f.dir.write("content/records/Info_amazon.json",
                    R"({"type": "InfoGame", "ePlatform": "amazon", "NAME_GAME": "on amazon"})");
        if (c.withIos)
            f.dir.write(
                "content/records/Info_ios.json",
                R"({"type": "InfoGame", "ePlatform": "appstore_ios", "NAME_GAME": "on the app store"})");
        std::string list =
            c.withIos ? R"(["Info_amazon", "Info_play", "Info_ios"])" : R"(["Info_amazon", "Info_play"])";
        // Here the manager comes from a scene, as in the game, so its fields are filled from JSON.
        // The names in _list refer to the record files written above.
        f.dir.write("content/scenes/Menu.json", R"({"objects": [{"name": "TheDataManager", "components": [
            {"type": "TheDataManager", "bShowDebugLog": true, "eMode": "debug",
             "INFO_GAME_MANAGER": {"_list": )" + list +
                                                    R"(}}]}]})");
        f.startEngine(c.platform);
        f.engine->LoadScene("Menu");
        TheDataManager* dm = TheDataManager::GetInstance();
        ASSERT_NE(dm, nullptr);
        EXPECT_EQ(dm->eMODE(), TheDataManager::MODE::debug);
        EXPECT_TRUE(dm->bShowDebugLog);
        EXPECT_EQ(dm->INFO_GAME_MANAGER.iTotalItem(), c.withIos ? 3 : 2);
        // Tests the first character: an empty string begins with the terminating zero, which
        // stands for no record expected.
        if (*c.expected) {
            ASSERT_NE(dm->CURRENT(), nullptr) << eng::platformName(c.platform);
            EXPECT_EQ(dm->CURRENT()->NAME_GAME, c.expected);
        } else {
            EXPECT_EQ(dm->CURRENT(), nullptr);
        }
    }
}

TEST(DataManager, TheGamesInformationRecordsLoad) {
    // The records shipped in content/: one per store platform. Only those are copied: other records
    // (the hints) name sprites and prefabs of the whole content.
    hhdata::DataManagerFixture f;
    // The copy does not create missing parent folders, so the target folder has to be there first.
    std::filesystem::create_directories(f.dir.path() + "/content/records");
    for (const char* name : {"InfoGame_google_play", "InfoGame_amazon", "InfoGame_appstore_ios"})
        std::filesystem::copy(std::string(HH_SOURCE_DIR) + "/content/records/" + name + ".json",
                              f.dir.path() + "/content/records/" + name + ".json");
    f.startEngine();
    // The lookup asks for the InfoGame type, so a shipped record that is missing or fails to load
    // shows up as null, and its name is printed.
    for (const char* name : {"InfoGame_google_play", "InfoGame_amazon", "InfoGame_appstore_ios"})
        EXPECT_NE(f.engine->records().get<InfoGame>(name), nullptr) << name;
}

}  // namespace
