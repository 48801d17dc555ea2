#pragma once
// One running program per list folder: two would overwrite each other's saved
// lists. Two locks are taken, wherever each can be: one on the folder itself,
// so that nothing put at a name in it (a link, a folder, another user's
// file) can make it fail and a link to the folder leads to the same lock,
// and one on a lock file in it, which a file system that locks only files
// (a network folder) still honours. A second program is turned away when
// either is held by another: a program on a network client, which can lock
// only the file, and one on the server's own disk, which can lock both, then
// meet at the file. The lock file's lock is a lock of the kind a network
// folder passes on to the server (an open file description lock, fcntl(2)),
// so that the server's programs see it. Where neither can be held, a lock in
// the user's runtime folder keeps this user's programs apart. Held for the
// whole run; the kernel drops them when the process ends.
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
    // The lock file's lock, exclusive and without waiting: 0, or -1 and errno
    // (EAGAIN or EACCES where another holds it).
    std::function<int(int fd)> lock_file;
    FolderLockOps();
};

// What became of one of the two locks.
enum class LockTry {
    held,    // this program's now
    taken,   // another program's
    failed,  // not to be had here (the file system refuses it, or nothing lockable stands there)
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

    // The two locks' outcome as one: taken where either is another
    // program's, held where one is this program's (and neither another's),
    // unguarded where neither could be had.
    static State combined(LockTry folder, LockTry file);

private:
    bool try_lock(int fd);  // held or taken: true

    int fd_ = -1;       // the folder's lock, or the runtime folder's
    int file_fd_ = -1;  // the lock file's
    State state_ = State::no_lock;
    std::string line_;
};

}  // namespace orvanta
