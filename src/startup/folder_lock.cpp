#include "startup/folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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
      lock_folder([](int fd, int operation) { return ::flock(fd, operation); }) {}

FolderLock::FolderLock(const fs::path& folder, const fs::path& runtime_folder, const FolderLockOps& ops) {
    // A folder this user cannot write holds no saves of this user's to
    // protect; a lock taken there would only turn away the user who can.
    if (!ops.writable(folder)) return;

    // The folder itself.
    std::string folder_why;
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (dir < 0) {
        folder_why = "the folder cannot be opened: " + system_reason(errno);
    } else if (ops.lock_folder(dir, LOCK_EX | LOCK_NB) == 0) {
        fd_ = dir;
        state_ = State::held;
        return;
    } else if (errno == EWOULDBLOCK) {
        ::close(dir);
        state_ = State::taken;
        return;
    } else {
        folder_why = "the folder cannot be locked: " + system_reason(errno);
        ::close(dir);
    }

    // A lock file in it: never through a link, and a FIFO or device is not
    // even opened.
    const fs::path file = folder / lock_file_name;
    struct stat st {};
    const bool not_a_file = ::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    const int fd = not_a_file ? -1 : ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    std::string file_why;
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        if (try_lock(fd)) return;
        file_why = system_reason(errno);
    } else {
        file_why = what_stands_at(file, fd >= 0 ? EINVAL : errno);
        if (fd >= 0) ::close(fd);
    }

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
    state_ = State::unguarded;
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
}

}  // namespace orvanta
