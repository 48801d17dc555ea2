#include "startup/folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "text/system_reason.hpp"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

// What stands at the lock file's name, when it is not a lock file this user can open.
std::string what_stands_at(const fs::path& name, int open_error) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0) return system_reason(open_error);
    if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    if (!S_ISREG(st.st_mode)) return "it is not a plain file";
    if (st.st_uid != ::geteuid()) return "it belongs to another user";
    return system_reason(open_error);
}

}  // namespace

FolderLockOps::FolderLockOps()
    : writable([](const fs::path& folder) { return ::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) == 0; }),
      lock_folder([](int fd, int operation) { return ::flock(fd, operation); }),
      lock_file([](int fd) {
          struct flock whole {};
          whole.l_type = F_WRLCK;
          whole.l_whence = SEEK_SET;  // from 0, to the end whatever it becomes
          return ::fcntl(fd, F_OFD_SETLK, &whole);
      }) {}

FolderLock::State FolderLock::combined(LockTry folder, LockTry file) {
    if (folder == LockTry::taken || file == LockTry::taken) return State::taken;
    if (folder == LockTry::held || file == LockTry::held) return State::held;
    return State::unguarded;
}

FolderLock::FolderLock(const fs::path& folder, const fs::path& runtime_folder, const FolderLockOps& ops) {
    // A folder this user cannot write holds no saves of this user's to
    // protect; a lock taken there would only turn away the user who can.
    if (!ops.writable(folder)) return;

    // The folder itself.
    LockTry folder_lock = LockTry::failed;
    std::string folder_why;
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (dir < 0) {
        folder_why = "the folder cannot be opened: " + system_reason(errno);
    } else if (ops.lock_folder(dir, LOCK_EX | LOCK_NB) == 0) {
        fd_ = dir;
        folder_lock = LockTry::held;
    } else if (errno == EWOULDBLOCK) {
        ::close(dir);
        state_ = State::taken;  // nothing more to look at
        return;
    } else {
        folder_why = "the folder cannot be locked: " + system_reason(errno);
        ::close(dir);
    }

    // A lock file in it: never through a link, and a FIFO or device is not
    // even opened.
    LockTry file_lock = LockTry::failed;
    std::string file_why;
    const fs::path file = folder / lock_file_name;
    struct stat st {};
    const bool not_a_file = ::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    const int fd = not_a_file ? -1 : ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        if (ops.lock_file(fd) == 0) {
            file_fd_ = fd;
            file_lock = LockTry::held;
        } else {
            const int err = errno;
            ::close(fd);
            if (err == EAGAIN || err == EACCES || err == EWOULDBLOCK)
                file_lock = LockTry::taken;
            else
                file_why = system_reason(err);
        }
    } else {
        file_why = what_stands_at(file, fd >= 0 ? EINVAL : errno);
        if (fd >= 0) ::close(fd);
    }

    state_ = combined(folder_lock, file_lock);
    if (state_ == State::taken) {
        // The other program's lock stands; this one's goes with it.
        for (int* held : {&fd_, &file_fd_})
            if (*held >= 0) ::close(std::exchange(*held, -1));
        return;
    }
    if (state_ == State::held) return;

    line_ = "orvanta: cannot lock the lists in " + folder.string() + " (" + folder_why + "; " + lock_file_name + ": " +
            file_why + ")";
    // A lock of this user's, named after the folder's identity, not its path.
    struct stat folder_st {};
    if (runtime_folder.is_absolute() && ::stat(folder.c_str(), &folder_st) == 0) {
        char name[64];
        std::snprintf(name, sizeof name, "orvanta-%llx-%llx.lock", static_cast<unsigned long long>(folder_st.st_dev),
                      static_cast<unsigned long long>(folder_st.st_ino));
        const int rfd =
            ::open((runtime_folder / name).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (rfd >= 0 && ::fstat(rfd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
            if (try_lock(rfd)) {
                line_ += "; only this user's other programs are kept off them";
                return;
            }
        } else if (rfd >= 0) {
            ::close(rfd);
        }
    }
    line_ += "; a second program on them is not turned away";
}

// Held, or taken by another program; false when the call itself failed.
bool FolderLock::try_lock(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        fd_ = fd;
        state_ = State::held;
        return true;
    }
    const int err = errno;
    ::close(fd);
    errno = err;
    if (err == EWOULDBLOCK) state_ = State::taken;
    return err == EWOULDBLOCK;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
    if (file_fd_ >= 0) ::close(file_fd_);
}

}  // namespace orvanta
