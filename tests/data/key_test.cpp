// The save key setting, the save file against the openssl command line, and the key staying out of
// every log and trace.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data_support.h"

namespace {

using hhdata::DataManagerFixture;
using ThePlayerData = TheDataManager::ThePlayerData;

// Gives two lower-case digits per byte, high half first, so 'k' (0x6b) becomes "6b". The bytes are
// read as unsigned char because a negative char would shift to a negative index into the digit
// table.
std::string hex(const std::string& bytes) {
    static const char* d = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

// Runs a shell command and gives its standard output; `ok` tells whether it exited with 0.
std::string run(const std::string& command, bool& ok) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        ok = false;
        return out;
    }
    char buf[4096];
    // Appends exactly the n bytes read, so output holding zero bytes is kept whole. The pipe is
    // read to its end before pclose; closing it early could make a command that is still writing
    // fail.
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // pclose gives the wait status, which is 0 only for a normal exit with code 0; a command ended
    // by a signal also counts as failed.
    ok = pclose(p) == 0;
    return out;
}

// A save document as another writer of the format might make it: other indentation, fields left out.
std::string handWrittenDocument() {
    // The id list and the value list are matched by position: "door" is the first id and true the
    // first value, so GetStatus("door") is expected to be true. The self-closed string element is
    // an empty item, not a missing one.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<ThePlayerData xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
           "\t<iPlayingTime>3</iPlayingTime>\n"
           "\t<strPLAYER_NAME>Ghost &amp; &lt;Co&gt;</strPLAYER_NAME>\n"
           "\t<iPlayerGem>123</iPlayerGem>\n"
           "\t<ListPlayerCollectionItemID><string>key_1</string><string /></ListPlayerCollectionItemID>\n"
           "\t<HANOI_TOWER_PUZZLE>true</HANOI_TOWER_PUZZLE>\n"
           "\t<LIST_ID_SATUS><string>door</string></LIST_ID_SATUS>\n"
           "\t<LIST_VALUE_STATUS><boolean>true</boolean></LIST_VALUE_STATUS>\n"
           "</ThePlayerData>";
}

bool haveOpenssl() {
    return std::system("command -v openssl >/dev/null 2>&1") == 0;
}

// -K wants the key in hex: the first 16 bytes of the text give 32 digits, the 128 bits of the
// cipher. ECB takes no IV, and -A reads the base64 as one line. The path sits in single quotes in
// a shell command, so it must not contain one itself.
std::string opensslDecrypt(const std::string& file, const std::string& keyText, bool& ok) {
    return run(
        "openssl enc -d -aes-128-ecb -K " + hex(keyText.substr(0, 16)) + " -base64 -A -in '" + file + "'",
        ok);
}

TEST(SaveKey, TheDefaultIs21LowerCaseLettersAndDigits) {
    const std::string key = TheEncryptionManager::DefaultKeyText();
    EXPECT_EQ(key.size(), 21u);
    EXPECT_EQ(key.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos);
}

TEST(SaveKey, ComesFromTheSettingsFileAndTheEnvironmentOverridesIt) {
    if (!haveOpenssl()) GTEST_SKIP() << "no openssl command";
    struct Case {
        const char* fileKey;  // nullptr: no settings file
        const char* envKey;   // nullptr: not set
        std::string used;
    };
    // The four combinations of the two sources: neither, file only, both, environment only.
    const Case cases[] = {
        {nullptr, nullptr, TheEncryptionManager::DefaultKeyText()},
        {"fromthesettingsfile01", nullptr, "fromthesettingsfile01"},
        {"fromthesettingsfile01", "fromtheenvironment002", "fromtheenvironment002"},
        {nullptr, "fromtheenvironment002", "fromtheenvironment002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.used);
        DataManagerFixture f;
        if (c.fileKey)
            hhdata::writeFile(f.dataDir() + "/settings.json",
                              std::string(R"({"save_key": ")") + c.fileKey + "\"}");
        // Declared after the fixture, whose own member has already cleared the variable, and
        // before start(), so the manager is created with this case's key in place.
        hhdata::ScopedEnv env("HOLLOW_HOUSE_SAVE_KEY", c.envKey);
        TheDataManager* dm = f.start();
        ASSERT_TRUE(dm->SaveHard());
        bool ok = false;
        const std::string plain = opensslDecrypt(f.savePath(), c.used, ok);
        EXPECT_TRUE(ok);
        // Nothing touches the record between the save and this line, so ToXml() must match the
        // deciphered text byte for byte.
        EXPECT_EQ(plain, dm->PLAYER_DATA->ToXml());
        EXPECT_TRUE(hhdata::errorLines(*f.engine).empty());
    }
}

// Both texts begin with "0123456789abcdef", exactly 16 bytes, and differ only after it. The second
// run must therefore read the first run's file and not put it aside as unreadable.
TEST(SaveKey, OnlyTheFirst16BytesOfTheKeyTextCount) {
    DataManagerFixture f;
    hhdata::ScopedEnv env("HOLLOW_HOUSE_SAVE_KEY", "0123456789abcdefTAIL-ONE");
    f.start()->SaveHard();
    f.stop();
    hhdata::ScopedEnv other("HOLLOW_HOUSE_SAVE_KEY", "0123456789abcdefANOTHER-TAIL");
    TheDataManager* dm = f.start();
    EXPECT_TRUE(f.openedScenes.empty());
    EXPECT_TRUE(hhdata::errorLines(*f.engine).empty());
    EXPECT_EQ(dm->PLAYER_DATA->iPlayingTime, 1);
    EXPECT_FALSE(hhdata::exists(f.savePath() + ".unreadable"));
}

TEST(SaveKey, AKeyThatCannotBeToldFromTheSettingsFileLeavesTheSaveFileAlone) {
    // Guessing (the last value, or the default) would read the player's file as damaged and put it
    // aside for a fresh game.
    const char* const settingsTexts[] = {
        R"({"save_key": "SENTINEL-the-right-key", "save_key": "SENTINEL-another-key"})",
        R"({"save_key": 12345678901234567890})",
        R"({"save_key": "SENTINEL-the-right-key")",
    };
    for (const char* text : settingsTexts) {
        SCOPED_TRACE(text);
        DataManagerFixture f;
        hhdata::writeFile(f.dataDir() + "/settings.json", R"({"save_key": "SENTINEL-the-right-key"})");
        TheDataManager* dm = f.start();
        dm->PLAYER_DATA->iPlayerGem = 77;
        ASSERT_TRUE(dm->SaveHard());
        f.stop();
        // Read only after stop(), because ending the run saves once more; this is the file as the
        // first run finally left it.
        const std::string saved = hhdata::readFile(f.savePath());
        hhdata::writeFile(f.dataDir() + "/settings.json", text);
        dm = f.start();
        EXPECT_FALSE(dm->CanSave());
        EXPECT_FALSE(dm->SaveHard());
        bool said = false;
        for (const std::string& e : hhdata::errorLines(*f.engine)) {
            EXPECT_EQ(e.find("SENTINEL"), std::string::npos) << e;
            said = said || e.find("save_key") != std::string::npos;
        }
        EXPECT_TRUE(said);
        f.stop();
        // Compared after the second stop(), so the save at the end of a run is covered as well as
        // the refused SaveHard().
        EXPECT_EQ(hhdata::readFile(f.savePath()), saved);
        EXPECT_TRUE(hhdata::besideTheSave(f.savePath()).empty());
    }
}

TEST(SaveKey, AKeyShorterThan16BytesTurnsSavingOffAndSaysSoWithoutTheKey) {
    DataManagerFixture f;
    // 13 bytes, three too few.
    hhdata::writeFile(f.dataDir() + "/settings.json", R"({"save_key": "SENTINELshort"})");
    TheDataManager* dm = f.start();
    ASSERT_TRUE(dm->PLAYER_DATA);
    EXPECT_FALSE(dm->CanSave());
    EXPECT_FALSE(dm->SaveHard());
    // The start, a refused save and two frames together must still log just one error.
    f.frames(2);
    const auto errors = hhdata::errorLines(*f.engine);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("save_key"), std::string::npos) << errors[0];
    EXPECT_EQ(errors[0].find("SENTINEL"), std::string::npos) << errors[0];
    f.stop();
    EXPECT_FALSE(hhdata::exists(f.savePath()));
}

TEST(SaveFileAndOpenssl, AGameFileDeciphersWithTheCommandLineAndAnOpensslFileReadsInTheGame) {
    if (!haveOpenssl()) GTEST_SKIP() << "no openssl command";
    DataManagerFixture f;
    TheDataManager* dm = f.start();
    // The angle brackets and the ampersand have to be escaped in the XML, and the country name
    // holds a three-byte UTF-8 letter.
    dm->PLAYER_DATA->SetStatus("cabinet_<1>", true);
    dm->PLAYER_DATA->strPlayerCountry = "Vi\xe1\xbb\x87t Nam & co";
    ASSERT_TRUE(dm->SaveHard());
    bool ok = false;
    const std::string plain = opensslDecrypt(f.savePath(), TheEncryptionManager::DefaultKeyText(), ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(plain, dm->PLAYER_DATA->ToXml());
    EXPECT_EQ(plain.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", 0), 0u);
    // The run must end before the file is replaced, or its closing save would write over the
    // openssl one.
    f.stop();

    // A document written by hand and enciphered by openssl, as another program would.
    const std::string doc = handWrittenDocument();
    hhdata::writeFile(f.dir.path() + "/doc.xml", doc);
    run("openssl enc -aes-128-ecb -K " +
            hex(std::string(TheEncryptionManager::DefaultKeyText()).substr(0, 16)) + " -base64 -A -in '" +
            f.dir.path() + "/doc.xml' -out '" + f.savePath() + "'",
        ok);
    ASSERT_TRUE(ok);
    dm = f.start();
    EXPECT_TRUE(f.openedScenes.empty());
    EXPECT_EQ(dm->PLAYER_DATA->iPlayerGem, 123);
    EXPECT_EQ(dm->PLAYER_DATA->strPLAYER_NAME, "Ghost & <Co>");
    EXPECT_TRUE(dm->PLAYER_DATA->HANOI_TOWER_PUZZLE);
    EXPECT_EQ(dm->PLAYER_DATA->ListPlayerCollectionItemID, (std::vector<std::string>{"key_1", ""}));
    EXPECT_TRUE(dm->PLAYER_DATA->GetStatus("door"));
    EXPECT_EQ(dm->PLAYER_DATA->iCorrectHour, 8);  // not in the document
}

TEST(SaveKey, NeverAppearsInALogOrATrace) {
    // Its first 16 bytes, "SENTINELKEYVALUE", are the part used as the key, so the hex searched
    // for below is that of those bytes alone.
    const std::string sentinel = "SENTINELKEYVALUE-42";  // longer than 16 bytes
    DataManagerFixture f;
    hhdata::ScopedEnv env("HOLLOW_HOUSE_SAVE_KEY", sentinel.c_str());
    hhdata::writeFile(f.dataDir() + "/settings.json", R"({"save_key": "SENTINEL-in-the-file", "bad": 1})");
    const std::string trace = f.dir.path() + "/trace.jsonl";
    std::vector<std::string> lines;
    // Copies the lines out of the engine, so it has to be called before stop() destroys it.
    auto collect = [&] {
        lines.insert(lines.end(), f.engine->logLines().begin(), f.engine->logLines().end());
        lines.insert(lines.end(), f.engine->trace.lines().begin(), f.engine->trace.lines().end());
    };

    // A run with saves, a failing save and a reset...
    f.startEngine(eng::Platform::Desktop, {1280, 720}, "<default>", trace);
    TheDataManager* dm = f.addManager(true);
    dm->SaveHard();
    dm->PLAYER_DATA->iPlayerGem += 1;  // a change, so the next save really writes (and fails)
    // Only the write step fails, as on a full disk; the other steps return 0 and go ahead. It is
    // cleared right after the save so the reset below can write.
    eng::SetFileFaultInjector([](eng::FileStep s) { return s == eng::FileStep::Write ? ENOSPC : 0; });
    dm->SaveHard();
    eng::SetFileFaultInjector({});
    dm->ResetAllData();
    collect();
    f.stop();
    // ... and one that meets a damaged file.
    hhdata::writeFile(f.savePath(), "damaged");
    f.startEngine(eng::Platform::Desktop, {1280, 720}, "<default>", trace);
    f.addManager(true);
    collect();
    f.stop();

    ASSERT_FALSE(lines.empty());
    lines.push_back(hhdata::readFile(trace));
    // Added last on purpose: the final check looks at lines.back() to find the failed save of the
    // first run, which proves the search covered a log with real content.
    lines.push_back(hhdata::readFile(f.dataDir() + "/hollow-house.log"));
    const std::string keyHex = hex(sentinel.substr(0, 16));
    for (const std::string& l : lines) {
        EXPECT_EQ(l.find("SENTINEL"), std::string::npos) << l;
        EXPECT_EQ(l.find(keyHex), std::string::npos) << l;
    }
    EXPECT_NE(lines.back().find("SAVE FAILED"), std::string::npos);  // the log file was looked at
}

}  // namespace
