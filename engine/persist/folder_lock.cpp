/*
 * Opens a file in the data folder, makes sure it is a regular file and takes an exclusive flock on
 * it without waiting. The open descriptor is the lock: fd_ changes only once the lock is won, a
 * move hands it over and leaves -1 behind, and closing it lets the folder go. When the lock is
 * taken already, the file's text supplies the holder's process id.
 */
#include "engine/persist/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

namespace eng {

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FolderLock::Result FolderLock::take(const std::string& folder, long* holder, std::string* error) {
    if (holder) *holder = 0;
    const std::string path = folder + "/" + kFileName;
    // O_NONBLOCK and the type check: a FIFO in its place must not hang the start.
    const int fd =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY, 0644);
    if (fd < 0) {
        if (error) *error = path + ": " + std::error_code(errno, std::generic_category()).message();
        return Result::Unavailable;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error) *error = path + ": not a regular file";
        ::close(fd);
        return Result::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Copied at once, since later calls may overwrite errno.
        const int e = errno;
        if (e == EWOULDBLOCK) {
            if (holder) {
                char text[32] = {};
                // At most 31 bytes are read, so the zeroed buffer stays terminated for strtol.
                const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
                if (n > 0) *holder = std::strtol(text, nullptr, 10);
            }
            ::close(fd);
            return Result::Busy;
        }
        if (error) *error = path + ": " + std::error_code(e, std::generic_category()).message();
        ::close(fd);
        return Result::Unavailable;
    }
    // Our process id, for the message the next instance gives.
    const std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
    // Emptied first, or a shorter id would keep the tail of a longer old one.
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    // An earlier lock goes only now, so a failed take leaves it held.
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    return Result::Taken;
}

}  // namespace eng
