#pragma once
// One running game per data folder. Two instances on one folder would each write the save file over
// the other's; the second is told so and stops instead.
//
// The lock is an advisory lock (flock) on FOLDER/hollow-house.lock, held for as long as the object
// lives. The operating system drops it when the process ends in any way, so a file left behind by a
// crash never blocks the next start.
#include <string>

namespace eng {

class FolderLock {
  public:
    enum class Result { Taken, Busy, Unavailable };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Busy: another process holds the folder (`holder` is its process id when it wrote one, else 0).
    // Unavailable: the lock file cannot be made at all (`error` says why); nothing can be saved there
    // either, so the caller may run on.
    Result take(const std::string& folder, long* holder = nullptr, std::string* error = nullptr);
    bool held() const { return fd_ >= 0; }

    static constexpr const char* kFileName = "hollow-house.lock";

  private:
    int fd_ = -1;
};

}  // namespace eng
