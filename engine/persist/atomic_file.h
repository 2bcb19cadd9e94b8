#pragma once
// Whole-file writes that never leave a half-written file behind, bounded reads, and appends that
// cannot hang on something that is not a file.
//
// A write goes to a uniquely named temporary file in the same folder (NAME.tmp.XXXXXX), is checked at
// every step, synced and closed, and only then renamed over NAME; the folder is synced after the
// rename. On any failure the temporary file is removed and NAME is left as it was, so NAME always
// holds either the old or the new content.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

enum class FileStep { CreateFolder, Open, Write, Sync, Close, Rename, SyncFolder };
const char* fileStepName(FileStep s);

struct FileWriteResult {
    bool ok = false;
    FileStep failedStep = FileStep::Open;  // when !ok
    int errorNumber = 0;                   // errno of the failed step
    std::string error;                     // "write: No space left on device" (when !ok)
    // Set when the new content is in place but the folder could not be synced afterwards, so the
    // rename might not survive a power cut.
    std::string warning;
    explicit operator bool() const { return ok; }
};

// Creates the folder if it is missing.
FileWriteResult WriteFileAtomically(const std::string& path, std::string_view data);

// The name prefix of the temporary files of `path` ("PlayerData.xml.tmp.").
std::string TemporaryFilePrefix(const std::string& path);
// Removes temporary files that a write of `path` left when the program died mid-way; returns how many.
// One that a running write holds (another instance's, say) is left alone.
size_t RemoveStaleTemporaryFiles(const std::string& path);

// Test seam: called before each step; a non-zero result is taken as that step's errno and the step
// fails without being tried. Pass an empty function to run every step for real.
using FileFaultInjector = std::function<int(FileStep)>;
void SetFileFaultInjector(FileFaultInjector injector);

// A file as it is at one moment: which file it is and when it last changed. Two equal stamps of a
// path, taken apart in time, mean nothing wrote, replaced or removed the file in between.
struct FileStamp {
    bool exists = false;
    unsigned long long device = 0, inode = 0, size = 0;
    long long modifiedNs = 0, changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
// The stamp of `path` now; `exists` is false when there is no regular file there.
FileStamp StampOfFile(const std::string& path);

struct FileReadResult {
    enum Status { Ok, Missing, TooLarge, Failed } status = Failed;
    std::string data;   // when Ok
    std::string error;  // when TooLarge or Failed: what went wrong
};

// Opens a regular file for appending, creating it if it is missing: a descriptor, or -1 with the
// reason in `error`. Anything else in its place (a FIFO, a device, a folder) is refused without
// waiting on it.
int OpenFileForAppend(const std::string& path, std::string* error = nullptr);

// Reads a regular file whole, refusing one larger than `maxBytes` before reading it. A file that is
// there but cannot be read (a folder, a device, permission, an I/O error) gives Failed.
FileReadResult ReadFileLimited(const std::string& path, size_t maxBytes);

}  // namespace eng
