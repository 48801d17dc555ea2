#pragma once
// One running program per list folder: two would overwrite each other's saved
// lists. Held for the whole run; the kernel drops it when the process ends.
// Plain C++: no toolkit types.
#include <filesystem>

namespace orvanta {

class FolderLock {
public:
    enum class State {
        held,
        taken,    // another program runs with these lists
        no_lock,  // a folder nobody can write to holds no saves to protect
    };
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return state_; }

private:
    int fd_ = -1;
    State state_ = State::no_lock;
};

}  // namespace orvanta
