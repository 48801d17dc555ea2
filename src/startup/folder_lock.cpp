#include "startup/folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace orvanta {

FolderLock::FolderLock(const std::filesystem::path& folder) {
    fd_ = ::open((folder / ".orvanta.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) return;
    state_ = ::flock(fd_, LOCK_EX | LOCK_NB) == 0 ? State::held : State::taken;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace orvanta
