#pragma once
// One running program per list folder: two would overwrite each other's saved
// lists. The lock is taken on the folder itself, so that nothing put at a
// name in it (a link, a folder, another user's file) can make it fail, and a
// link to the folder leads to the same lock. Where the folder cannot be
// locked (a file system that locks only files), a lock file in it is used,
// and where that cannot be opened either, one in the user's runtime folder,
// which keeps this user's programs apart. Held for the whole run; the kernel
// drops it when the process ends.
// Plain C++: no toolkit types.
#include <filesystem>
#include <functional>
#include <string>

namespace orvanta {

inline constexpr const char* lock_file_name = ".orvanta.lock";

// The calls the lock makes that tests make fail.
struct FolderLockOps {
    // Whether this user can save into the folder at all.
    std::function<bool(const std::filesystem::path& folder)> writable;
    // flock(2) on the folder's own descriptor.
    std::function<int(int fd, int operation)> lock_folder;
    FolderLockOps();
};

class FolderLock {
public:
    enum class State {
        held,
        taken,      // another program runs with these lists
        no_lock,    // this user cannot save here: there is nothing to guard
        unguarded,  // nothing could be locked: line() says why
    };
    // runtime_folder: $XDG_RUNTIME_DIR, or empty.
    FolderLock(const std::filesystem::path& folder, const std::filesystem::path& runtime_folder,
               const FolderLockOps& ops = {});
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return state_; }
    // True when every user's program is kept off the folder, not only this user's.
    bool guards_every_user() const { return state_ == State::held && line_.empty(); }
    // The one line for standard error when the folder's own lock could not be held.
    const std::string& line() const { return line_; }

private:
    bool try_lock(int fd);  // held or taken: true

    int fd_ = -1;
    State state_ = State::no_lock;
    std::string line_;
};

}  // namespace orvanta
