#include "engine/persist/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

namespace eng {
namespace {

// Held while the injector runs as well as while it is replaced. The mutex is not recursive, so an
// injector must not call SetFileFaultInjector or start a write itself.
std::mutex gInjectorMutex;
FileFaultInjector gInjector;

int injected(FileStep s) {
    std::lock_guard<std::mutex> lock(gInjectorMutex);
    return gInjector ? gInjector(s) : 0;
}

std::string describe(int err) {
    return std::error_code(err, std::generic_category()).message();
}

// A bare name such as "a.xml" has an empty parent path; "." stands in for it because the result is
// opened and listed as a folder.
std::string folderOf(const std::string& path) {
    std::filesystem::path p(path);
    std::filesystem::path parent = p.parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// Takes the error number by value, so callers pass errno straight in, before building the message
// can change it.
FileWriteResult failed(FileStep step, int err) {
    FileWriteResult r;
    r.ok = false;
    r.failedStep = step;
    r.errorNumber = err;
    r.error = std::string(fileStepName(step)) + ": " + describe(err);
    return r;
}

// Writes everything, retrying after signals and short writes.
int writeAll(int fd, std::string_view data) {
    // Asked once for the whole write, not once per chunk.
    if (int e = injected(FileStep::Write)) return e;
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // No progress on a non-empty request would repeat for ever, so it counts as an I/O error.
        if (n == 0) return EIO;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return 0;
}

}  // namespace

const char* fileStepName(FileStep s) {
    switch (s) {
        case FileStep::CreateFolder:
            return "create folder";
        case FileStep::Open:
            return "create temporary file";
        case FileStep::Write:
            return "write";
        case FileStep::Sync:
            return "fsync";
        case FileStep::Close:
            return "close";
        case FileStep::Rename:
            return "rename";
        case FileStep::SyncFolder:
            return "fsync folder";
    }
    return "?";
}

void SetFileFaultInjector(FileFaultInjector injector) {
    std::lock_guard<std::mutex> lock(gInjectorMutex);
    gInjector = std::move(injector);
}

std::string TemporaryFilePrefix(const std::string& path) {
    return path + ".tmp.";
}

FileWriteResult WriteFileAtomically(const std::string& path, std::string_view data) {
    const std::string folder = folderOf(path);
    {
        if (int e = injected(FileStep::CreateFolder)) return failed(FileStep::CreateFolder, e);
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        // A folder that already exists is no error here.
        if (ec) return failed(FileStep::CreateFolder, ec.value());
    }

    const std::string tmpName = TemporaryFilePrefix(path) + "XXXXXX";
    std::vector<char> tmp;
    int fd = -1;
    int lockFd = -1;
    if (int e = injected(FileStep::Open)) return failed(FileStep::Open, e);
    // The temporary file stays locked until it is renamed, so that another program's clean-up of
    // stale temporaries (RemoveStaleTemporaryFiles) passes it by. A clean-up that took the file
    // between its creation and the lock has unlinked it: start again under a new name.
    for (int attempt = 0;; ++attempt) {
        // mkostemp overwrites the six X's in place, so each attempt needs a fresh copy of the
        // template.
        tmp.assign(tmpName.begin(), tmpName.end());
        tmp.push_back('\0');
        fd = ::mkostemp(tmp.data(), O_CLOEXEC);
        if (fd < 0) return failed(FileStep::Open, errno);
        // A duplicate shares the open file description, and an flock belongs to that description.
        // Closing fd therefore keeps the lock, which lasts until lockFd is closed too.
        lockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        struct stat st {};
        // A link count of zero means the file was unlinked before the lock was won; writing on
        // would leave nothing to rename.
        if (lockFd >= 0 && ::flock(lockFd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) break;
        const int err = lockFd < 0 ? errno : EAGAIN;
        if (lockFd >= 0) ::close(lockFd);
        ::close(fd);
        // Attempts 0 to 8 make nine tries at most. Failing to duplicate the descriptor ends the
        // loop at once.
        if (lockFd < 0 || attempt >= 8) return failed(FileStep::Open, err);
    }

    // closeFirst is false once close has been called on fd: its number may already belong to a
    // file another thread opened. The unlink comes before the lock is released.
    auto abandon = [&](FileStep step, int err, bool closeFirst) {
        if (closeFirst) ::close(fd);
        ::unlink(tmp.data());
        ::close(lockFd);
        return failed(step, err);
    };

    if (int e = writeAll(fd, data)) return abandon(FileStep::Write, e, true);
    if (int e = injected(FileStep::Sync)) return abandon(FileStep::Sync, e, true);
    // The data must reach the disk before the rename does, or a power cut could leave the final
    // name on incomplete content.
    if (::fsync(fd) != 0) return abandon(FileStep::Sync, errno, true);
    if (int e = injected(FileStep::Close)) return abandon(FileStep::Close, e, true);
    // Linux releases the descriptor even when close reports an error, so it is never retried.
    if (::close(fd) != 0) return abandon(FileStep::Close, errno, false);
    if (int e = injected(FileStep::Rename)) return abandon(FileStep::Rename, e, false);
    if (::rename(tmp.data(), path.c_str()) != 0) return abandon(FileStep::Rename, errno, false);
    ::close(lockFd);

    FileWriteResult r;
    r.ok = true;
    // The new content is already under its final name, so a failure from here on sets only the
    // warning and ok stays true.
    int err = injected(FileStep::SyncFolder);
    if (err == 0) {
        int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd < 0) {
            err = errno;
        } else {
            // Some file systems cannot sync a folder at all (EINVAL); nothing more can be done there.
            if (::fsync(dfd) != 0 && errno != EINVAL) err = errno;
            ::close(dfd);
        }
    }
    if (err != 0) r.warning = std::string(fileStepName(FileStep::SyncFolder)) + ": " + describe(err);
    return r;
}

size_t RemoveStaleTemporaryFiles(const std::string& path) {
    // Directory entries are compared by bare name, so "saves/a.xml" gives "a.xml.tmp." here.
    const std::string prefix = std::filesystem::path(TemporaryFilePrefix(path)).filename().string();
    std::error_code ec;
    std::filesystem::directory_iterator it(folderOf(path), ec), end;
    size_t removed = 0;
    // A folder that cannot be opened sets ec, and the result is 0.
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc)) continue;
        // A temporary file that is locked is being written by a running program right now.
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
        if (fd < 0) continue;
        // Unlinking under the lock is what lets a writer waiting in flock find a link count of
        // zero and start again.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(it->path().c_str()) == 0) ++removed;
        ::close(fd);
    }
    return removed;
}

int OpenFileForAppend(const std::string& path, std::string* error) {
    // O_NONBLOCK: opening a FIFO for writing would otherwise wait for a reader for ever.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) {
        const int e = errno;
        // ENXIO is what a non-blocking open for writing gives on a FIFO without a reader.
        if (error) *error = e == ENXIO ? std::string("not a regular file") : describe(e);
        return -1;
    }
    struct stat st {};
    // A FIFO that does have a reader opens without error, so the type is checked on the descriptor
    // itself.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error) *error = "not a regular file";
        ::close(fd);
        return -1;
    }
    // The flag was needed only for the open; the caller gets a descriptor with ordinary blocking
    // writes.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

FileReadResult ReadFileLimited(const std::string& path, size_t maxBytes) {
    FileReadResult r;
    // O_NONBLOCK so a FIFO put in place of the file cannot hang the game; regular files ignore it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        int e = errno;
        r.status = (e == ENOENT) ? FileReadResult::Missing : FileReadResult::Failed;
        r.error = "open: " + describe(e);
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        r.error = "stat: " + describe(errno);
        ::close(fd);
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.error = S_ISDIR(st.st_mode) ? "read: " + describe(EISDIR) : std::string("read: not a regular file");
        ::close(fd);
        return r;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        r.status = FileReadResult::TooLarge;
        r.error =
            "the file is " + std::to_string(st.st_size) + " bytes, more than " + std::to_string(maxBytes);
        ::close(fd);
        return r;
    }
    // One byte more than the file holds: a file that grew since fstat fills it, and is read on.
    const auto size = static_cast<size_t>(st.st_size);
    std::string data(size + 1, '\0');
    size_t have = 0;
    for (;;) {
        if (have == data.size()) {
            // The file may have grown since fstat; read on, still within the limit.
            if (data.size() > maxBytes) break;
            data.resize(std::min(maxBytes + 1, data.size() + 4096));
        }
        ssize_t n = ::read(fd, data.data() + have, data.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            r.error = "read: " + describe(errno);
            ::close(fd);
            return r;
        }
        if (n == 0) break;
        have += static_cast<size_t>(n);
        // As long as fstat said: the file is whole, and no read is spent to find its end (one per
        // file, hundreds at a start). A file that turned out longer is read on to its end.
        if (have == size) break;
    }
    ::close(fd);
    data.resize(have);
    if (have > maxBytes) {
        r.status = FileReadResult::TooLarge;
        r.error = "the file is more than " + std::to_string(maxBytes) + " bytes";
        return r;
    }
    r.status = FileReadResult::Ok;
    r.data = std::move(data);
    return r;
}

FileStamp StampOfFile(const std::string& path) {
    struct stat st {};
    FileStamp stamp;
    // stat follows symbolic links, so a link is stamped as its target. All missing files share the
    // default stamp and compare equal.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return stamp;
    stamp.exists = true;
    stamp.device = static_cast<unsigned long long>(st.st_dev);
    stamp.inode = static_cast<unsigned long long>(st.st_ino);
    stamp.size = static_cast<unsigned long long>(st.st_size);
    stamp.modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    // The change time also moves on a rename or when the modification time is set by hand, which
    // modifiedNs alone would not show.
    stamp.changedNs = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
    return stamp;
}

}  // namespace eng
