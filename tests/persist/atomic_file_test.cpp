/*
 * Exercises the atomic writer, the cleaner of stale temporaries and the size-limited reader
 * against real files in a temporary folder made for each test. The fixture names a save file in a
 * subfolder that does not exist yet, so a test either lets the writer create that folder or makes
 * it itself. Failures come from a fault injector that is called with a step and returns an errno
 * value, or 0 to let the step go on. The injector outlives a test body, so teardown clears it
 * before the folder is removed.
 */
#include "engine/persist/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "hh-persist-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so it needs the string's own writable buffer,
        // and tmpl holds the real folder name afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        file_ = dir_ + "/save/PlayerData.xml";
    }
    void TearDown() override {
        eng::SetFileFaultInjector({});
        // With an error code passed in, remove_all reports a failure through it instead of
        // throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Lists whatever lies beside the save file, which is how a forgotten temporary shows up. The
    // folder must exist by then, since directory_iterator throws on a missing one.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(fs::path(file_).parent_path()))
            if (e.path().filename() != "PlayerData.xml") out.push_back(e.path().filename().string());
        return out;
    }

    std::string dir_, file_;
};

TEST_F(AtomicFileTest, CreatesTheFolderAndReplacesTheFileWhole) {
    eng::FileWriteResult r = eng::WriteFileAtomically(file_, "first");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(read(file_), "first");
    r = eng::WriteFileAtomically(file_, "second, longer than the first");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(read(file_), "second, longer than the first");
    // Going from 29 characters down to 1 would expose an overwrite in place, which leaves the tail
    // of the longer text behind.
    r = eng::WriteFileAtomically(file_, "3");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(read(file_), "3");
    EXPECT_TRUE(r.warning.empty()) << r.warning;
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(AtomicFileTest, EveryFailingStepKeepsTheOldFileAndLeavesNoTemporary) {
    ASSERT_TRUE(eng::WriteFileAtomically(file_, "old content"));
    // SyncFolder is left out because its failure is a warning and not a failed write; the next
    // test covers it.
    const eng::FileStep steps[] = {eng::FileStep::CreateFolder, eng::FileStep::Open,  eng::FileStep::Write,
                                   eng::FileStep::Sync,         eng::FileStep::Close, eng::FileStep::Rename};
    for (eng::FileStep step : steps) {
        // Each pass replaces the injector of the pass before, so exactly one step fails at a time.
        eng::SetFileFaultInjector([step](eng::FileStep s) { return s == step ? ENOSPC : 0; });
        eng::FileWriteResult r = eng::WriteFileAtomically(file_, "new content that must not appear");
        EXPECT_FALSE(r) << eng::fileStepName(step);
        EXPECT_EQ(r.failedStep, step);
        EXPECT_EQ(r.errorNumber, ENOSPC);
        EXPECT_EQ(r.error, std::string(eng::fileStepName(step)) + ": No space left on device");
        EXPECT_EQ(read(file_), "old content") << eng::fileStepName(step);
        EXPECT_TRUE(leftovers().empty()) << eng::fileStepName(step);
    }
}

TEST_F(AtomicFileTest, AFolderThatCannotBeSyncedStillHasTheNewFile) {
    ASSERT_TRUE(eng::WriteFileAtomically(file_, "old"));
    eng::SetFileFaultInjector([](eng::FileStep s) { return s == eng::FileStep::SyncFolder ? EIO : 0; });
    eng::FileWriteResult r = eng::WriteFileAtomically(file_, "new");
    EXPECT_TRUE(r);
    EXPECT_EQ(r.warning, "fsync folder: Input/output error");
    EXPECT_EQ(read(file_), "new");
}

TEST_F(AtomicFileTest, AFolderInTheWayIsAFailureNotAnException) {
    fs::create_directories(fs::path(file_).parent_path());
    fs::create_directories(file_);  // a folder where the file should be
    // A file cannot be renamed over a folder, so the write gets as far as its last replacing step
    // and must then clean up its temporary.
    eng::FileWriteResult r = eng::WriteFileAtomically(file_, "x");
    EXPECT_FALSE(r);
    EXPECT_EQ(r.failedStep, eng::FileStep::Rename);
    EXPECT_TRUE(fs::is_directory(file_));
    EXPECT_EQ(leftovers().size(), 0u);
}

TEST_F(AtomicFileTest, RemovesOnlyItsOwnStaleTemporaries) {
    fs::create_directories(fs::path(file_).parent_path());
    const std::string folder = fs::path(file_).parent_path().string();
    for (const char* name : {"PlayerData.xml.tmp.abc123", "PlayerData.xml.tmp.zzzzzz", "PlayerData.xml.tmp.",
                             "PlayerData.xml.unreadable", "Other.xml.tmp.abc123", "PlayerData.xml"})
        std::ofstream(folder + "/" + name) << "x";
    fs::create_directories(folder + "/PlayerData.xml.tmp.folder");
    // Only the abc123 and zzzzzz files count. An empty suffix, another file's prefix, a different
    // ending and a folder with a matching name all stay.
    EXPECT_EQ(eng::RemoveStaleTemporaryFiles(file_), 2u);
    std::vector<std::string> rest;
    for (auto& e : fs::directory_iterator(folder)) rest.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted before the comparison.
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ(rest, (std::vector<std::string>{"Other.xml.tmp.abc123", "PlayerData.xml", "PlayerData.xml.tmp.",
                                              "PlayerData.xml.tmp.folder", "PlayerData.xml.unreadable"}));
    EXPECT_EQ(eng::RemoveStaleTemporaryFiles(dir_ + "/missing/PlayerData.xml"), 0u);
}

TEST_F(AtomicFileTest, TheCleanUpLeavesATemporaryThatAWriteIsStillUsing) {
    // Another instance starting up cleans the folder while this one is between its write and its
    // rename: the file being written must survive, and the write end as it should.
    ASSERT_TRUE(eng::WriteFileAtomically(file_, "old"));
    // Starts at a value the clean-up would not return here, so the check for 0 also proves that
    // the injector reached the rename step.
    size_t removedMidWrite = 99;
    size_t temporariesMidWrite = 0;
    eng::SetFileFaultInjector([&](eng::FileStep s) {
        // The injector runs before the step itself, so the finished temporary is still in the
        // folder under its own name.
        if (s == eng::FileStep::Rename) {
            temporariesMidWrite = leftovers().size();
            removedMidWrite = eng::RemoveStaleTemporaryFiles(file_);
        }
        return 0;
    });
    eng::FileWriteResult r = eng::WriteFileAtomically(file_, "new");
    // The injector refers to this test's local counters, so it is dropped as soon as the write is
    // over.
    eng::SetFileFaultInjector({});
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(temporariesMidWrite, 1u);
    EXPECT_EQ(removedMidWrite, 0u);
    EXPECT_EQ(read(file_), "new");
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(AtomicFileTest, ReadsWithinTheLimitAndTellsMissingFromUnreadable) {
    const std::string folder = dir_ + "/r";
    fs::create_directories(folder + "/a_folder");
    std::ofstream(folder + "/small") << "12345";
    std::ofstream(folder + "/empty");
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0600), 0);

    struct Case {
        std::string name;
        size_t limit;
        eng::FileReadResult::Status status;
        std::string data;
    };
    // The limit is inclusive: 5 bytes pass with a limit of 5, while a limit of 4 gives TooLarge
    // and no partial data.
    const Case cases[] = {
        {"small", 5, eng::FileReadResult::Ok, "12345"},
        {"small", 4, eng::FileReadResult::TooLarge, ""},
        {"empty", 4, eng::FileReadResult::Ok, ""},
        {"missing", 4, eng::FileReadResult::Missing, ""},
        {"a_folder", 4, eng::FileReadResult::Failed, ""},
        {"fifo", 4, eng::FileReadResult::Failed, ""},  // and it must not hang
    };
    for (const Case& c : cases) {
        eng::FileReadResult r = eng::ReadFileLimited(folder + "/" + c.name, c.limit);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.error;
        EXPECT_EQ(r.data, c.data) << c.name;
        if (c.status != eng::FileReadResult::Ok) {
            EXPECT_FALSE(r.error.empty()) << c.name;
        }
    }

    // A file longer than its size says (the kernel's own files give a size of 0) is read to its
    // end, and still only within the limit.
    const eng::FileReadResult whole = eng::ReadFileLimited("/proc/self/status", 1u << 20);
    ASSERT_EQ(whole.status, eng::FileReadResult::Ok) << whole.error;
    // The leading newline keeps the search from matching the PPid or TracerPid lines.
    EXPECT_NE(whole.data.find("\nPid:"), std::string::npos);
    EXPECT_EQ(whole.data.back(), '\n');
    // The reported size of 0 would pass a check made up front, so the limit has to hold for the
    // bytes actually read.
    EXPECT_EQ(eng::ReadFileLimited("/proc/self/status", 16).status, eng::FileReadResult::TooLarge);
}

}  // namespace
