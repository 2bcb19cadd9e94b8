/*
 * Pins how a setting is looked up: a non-empty environment variable wins, then the JSON file, then
 * the caller's default. Settings come either from text, with a name to use in messages, or from
 * settings.json in a folder. Trouble with the file does not throw; it is collected in errors(),
 * which must name the file but not show its values. Unsettled() marks a key for which the file
 * gives no usable answer, so that callers can tell this from a key that is simply not set. EnvVar
 * objects hold the variables in a known state while a test runs.
 */
#include "engine/persist/settings.h"
#include "support/scoped_env.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using EnvVar = hhtest::ScopedEnv;

// The key is put in upper case behind a fixed prefix, and both '.' and '-' become '_'. Two keys
// that differ only in those characters share one variable.
TEST(Settings, NamesTheEnvironmentVariableAfterTheKey) {
    EXPECT_EQ(eng::Settings::EnvironmentName("save_key"), "HOLLOW_HOUSE_SAVE_KEY");
    EXPECT_EQ(eng::Settings::EnvironmentName("smtp.host-name"), "HOLLOW_HOUSE_SMTP_HOST_NAME");
}

TEST(Settings, TheEnvironmentOverridesTheFileAndTheFileTheDefault) {
    // A null value stands for a variable that is not set, as opposed to the empty one below.
    EnvVar unsetA("HOLLOW_HOUSE_TEST_A", nullptr);
    EnvVar setB("HOLLOW_HOUSE_TEST_B", "from env");
    EnvVar emptyC("HOLLOW_HOUSE_TEST_C", "");
    eng::Settings s = eng::Settings::FromText(
        R"({"test_a": "file a", "test_b": "file b", "test_c": "file c"})", "settings.json");
    EXPECT_TRUE(s.errors().empty());
    EXPECT_EQ(s.Get("test_a"), "file a");
    EXPECT_EQ(s.Get("test_b"), "from env");
    EXPECT_EQ(s.Get("test_c"), "file c");  // an empty variable counts as not set
    EXPECT_EQ(s.Get("test_d"), std::nullopt);
    EXPECT_EQ(s.Get("test_d", "fallback"), "fallback");
    // The source is the name given to FromText, the variable's full name, or the word "default"
    // when neither has the key.
    EXPECT_EQ(s.SourceOf("test_a"), "settings.json");
    EXPECT_EQ(s.SourceOf("test_b"), "environment HOLLOW_HOUSE_TEST_B");
    EXPECT_EQ(s.SourceOf("test_d"), "default");
}

TEST(Settings, ABadFileIsReportedWithoutItsValues) {
    const std::string secret = "SENTINEL-SECRET-VALUE";
    const std::string texts[] = {
        "{\"save_key\": \"" + secret + "\",",                 // cut short
        "{\"save_key\": \"" + secret + "\" junk}",            // garbage after a value
        "[\"" + secret + "\"]",                               // not an object
        "{\"save_key\": 12, \"other\": \"" + secret + "\"}",  // a value that is not a string
    };
    // Each text must give at least one error, and every error is checked, since a parser message
    // that quotes its input would carry the value into a log.
    for (const std::string& text : texts) {
        eng::Settings s = eng::Settings::FromText(text, "settings.json");
        ASSERT_FALSE(s.errors().empty()) << text;
        for (const std::string& e : s.errors()) {
            EXPECT_EQ(e.find("SENTINEL"), std::string::npos) << e;
            EXPECT_NE(e.find("settings.json"), std::string::npos) << e;
        }
        // In the first text the value is complete before the text breaks off, yet it is not used:
        // a file that does not parse supplies nothing for the key.
        EXPECT_EQ(s.Get("save_key"), std::nullopt) << text;
    }
}

// Neither the first nor the last value wins, because picking one would hide the conflict. The key
// reads as missing, is marked unsettled and gives one error, while other keys of the same file
// stay usable.
TEST(Settings, AKeyGivenTwiceTakesNeitherValue) {
    EnvVar unset("HOLLOW_HOUSE_SAVE_KEY", nullptr);
    eng::Settings s = eng::Settings::FromText(
        R"({"save_key": "SENTINEL-first-value", "other": "kept", "save_key": "SENTINEL-second-value"})",
        "settings.json");
    EXPECT_EQ(s.Get("save_key"), std::nullopt);
    EXPECT_TRUE(s.Unsettled("save_key"));
    EXPECT_EQ(s.Get("other"), "kept");
    EXPECT_FALSE(s.Unsettled("other"));
    ASSERT_EQ(s.errors().size(), 1u);
    EXPECT_EQ(s.errors()[0], "settings.json: setting \"save_key\" is given more than once; it is ignored");
    // A nested object may repeat its own keys without touching the top level's.
    eng::Settings nested = eng::Settings::FromText(R"({"a": {"x": 1, "x": 2}, "b": "v"})", "settings.json");
    // The value of "a" is an object and not a string, but that and its repeated "x" must leave "b"
    // alone.
    EXPECT_FALSE(nested.Unsettled("b"));
    EXPECT_EQ(nested.Get("b"), "v");
    // The environment settles it.
    EnvVar set("HOLLOW_HOUSE_SAVE_KEY", "from the environment");
    // The variable was set after s was built, so the environment is read at each call and not once
    // at loading.
    EXPECT_FALSE(s.Unsettled("save_key"));
    EXPECT_EQ(s.Get("save_key"), "from the environment");
}

// A plain open of a FIFO for reading blocks until a writer appears, so Load has to avoid that or
// this test would hang. With no readable file there is no telling which keys it would have set,
// which is why a key counts as unsettled and not as absent.
TEST(Settings, AFileThatCannotBeReadIsIgnoredWithoutWaitingAndLeavesEveryKeyUnsettled) {
    EnvVar unset("HOLLOW_HOUSE_SAVE_KEY", nullptr);
    // make puts something at the path where the settings file belongs; error is a part of the one
    // message that must follow.
    struct Case {
        const char* what;
        std::function<void(const std::string& file)> make;
        const char* error;
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string& f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); }, "not a regular file"},
        {"a folder", [](const std::string& f) { std::filesystem::create_directories(f); }, "Is a directory"},
        {"larger than the limit",
         [](const std::string& f) {
             // The text around the value adds 16 bytes, so the file is that much over the limit.
             // It is valid JSON otherwise, so only its size can get it refused.
             std::ofstream(f) << "{\"save_key\": \"" << std::string(eng::Settings::kMaxFileBytes, 'k')
                              << "\"}";
         },
         "more than 65536"},
        {"not JSON", [](const std::string& f) { std::ofstream(f) << "{\"save_key\": "; }, "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string tmpl = (std::filesystem::temp_directory_path() / "hh-settings-XXXXXX").string();
        // mkdtemp replaces the X's in place, so tmpl holds the real folder name from here on.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        c.make(tmpl + "/settings.json");
        eng::Settings s = eng::Settings::Load(tmpl);
        EXPECT_EQ(s.Get("save_key"), std::nullopt);
        EXPECT_TRUE(s.Unsettled("save_key"));
        ASSERT_EQ(s.errors().size(), 1u);
        EXPECT_NE(s.errors()[0].find(c.error), std::string::npos) << s.errors()[0];
        std::filesystem::remove_all(tmpl);
    }
}

// A missing file is normal and gives no error, unlike one that is there but cannot be read.
TEST(Settings, LoadsTheFileOfAFolderAndToleratesItsAbsence) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "hh-settings-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    EnvVar unset("HOLLOW_HOUSE_COLOUR", nullptr);
    eng::Settings none = eng::Settings::Load(tmpl);
    EXPECT_TRUE(none.errors().empty());
    EXPECT_EQ(none.Get("colour"), std::nullopt);
    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // Load reads it.
    std::ofstream(tmpl + "/settings.json") << R"({"colour": "blue"})";
    eng::Settings some = eng::Settings::Load(tmpl);
    EXPECT_EQ(some.Get("colour"), "blue");
    EXPECT_EQ(some.file(), tmpl + "/settings.json");
    std::filesystem::remove_all(tmpl);
}

}  // namespace
