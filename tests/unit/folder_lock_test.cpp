// One program per list folder, whatever stands at the lock file's name: the
// first program holds the lock, a second finds it taken, and nothing at the
// name is followed, changed or removed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "startup/folder_lock.hpp"
#include "support/temp_folder.hpp"

namespace fs = std::filesystem;
using orvanta::FolderLock;
using orvanta::FolderLockOps;
using orvanta::test::TempFolder;
using State = FolderLock::State;

namespace {

enum class AtName { nothing, own_file, link_to_dev_null, dangling_link, folder, fifo, others_file };

// Puts the thing at the lock file's name; false when this user cannot make it.
bool put(AtName what, const fs::path& name) {
    switch (what) {
        case AtName::nothing:
            return true;
        case AtName::own_file:
            std::ofstream(name) << "";
            return true;
        case AtName::link_to_dev_null:
            fs::create_symlink("/dev/null", name);
            return true;
        case AtName::dangling_link:
            fs::create_symlink(name.parent_path() / "not-there", name);
            return true;
        case AtName::folder:
            fs::create_directory(name);
            return true;
        case AtName::fifo:
            return ::mkfifo(name.c_str(), 0600) == 0;
        case AtName::others_file:  // root's 0600 lock, as a start with sudo leaves it: here owned by another
            std::ofstream(name) << "";
            ::chmod(name.c_str(), 0600);
            return ::chown(name.c_str(), ::geteuid() + 1, ::getegid()) == 0;
    }
    return false;
}

// Type, mode and owner of what stands at the name; "" for nothing.
std::string stands_at(const fs::path& name) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0) return "";
    return std::to_string(st.st_mode) + "/" + std::to_string(st.st_uid) + "/" + std::to_string(st.st_size);
}

FolderLockOps folder_cannot_be_locked() {
    FolderLockOps ops;
    ops.lock_folder = [](int, int) {
        errno = EBADF;  // as NFS answers an exclusive lock on a folder opened for reading
        return -1;
    };
    return ops;
}

}  // namespace

TEST(FolderLock, WhateverStandsAtTheLockNameTheFolderItselfIsLocked) {
    const AtName cases[] = {AtName::nothing, AtName::own_file, AtName::link_to_dev_null, AtName::dangling_link,
                            AtName::folder,  AtName::fifo,     AtName::others_file};
    for (const AtName what : cases) {
        SCOPED_TRACE(static_cast<int>(what));
        const TempFolder folder;
        const fs::path name = folder / ".orvanta.lock";
        if (!put(what, name)) continue;  // only root can give a file away
        const std::string before = stands_at(name);
        {
            const FolderLock first(folder, "");
            EXPECT_EQ(first.state(), State::held);
            EXPECT_TRUE(first.guards_every_user());
            EXPECT_EQ(first.line(), "");
            const FolderLock second(folder, "");
            EXPECT_EQ(second.state(), State::taken);
        }
        EXPECT_EQ(FolderLock(folder, "").state(), State::held);  // the first program has ended
        EXPECT_EQ(stands_at(name), before);
        EXPECT_FALSE(fs::exists(folder / "not-there"));
    }
}

TEST(FolderLock, ALinkToTheFolderLeadsToTheSameLock) {
    const TempFolder root;
    fs::create_directory(root / "lists");
    fs::create_directory_symlink(root / "lists", root / "link");
    const FolderLock first(root / "lists", "");
    EXPECT_EQ(first.state(), State::held);
    EXPECT_EQ(FolderLock(root / "link", "").state(), State::taken);
}

TEST(FolderLock, WhereTheFolderCannotBeLockedALockFileOrTheRuntimeFolderKeepsTheRule) {
    struct Case {
        AtName what;
        bool runtime;  // $XDG_RUNTIME_DIR is there
        State first;
        const char* line;  // "" : no line
    };
    const std::string where = " (the folder cannot be locked: Bad file descriptor; .orvanta.lock: ";
    const std::string runtime_kept = "; only this user's other programs are kept off them";
    const std::string not_kept = "; a second program on them is not turned away";
    const Case cases[] = {
        {AtName::nothing, true, State::held, ""},
        {AtName::own_file, false, State::held, ""},
        {AtName::others_file, false, State::held, ""},  // root opens any file
        {AtName::link_to_dev_null, true, State::held, "it is a symbolic link)"},
        {AtName::dangling_link, true, State::held, "it is a symbolic link)"},
        {AtName::folder, true, State::held, "it is a folder)"},
        {AtName::fifo, true, State::held, "it is not a plain file)"},
        {AtName::link_to_dev_null, false, State::unguarded, "it is a symbolic link)"},
        {AtName::folder, false, State::unguarded, "it is a folder)"},
    };
    const FolderLockOps ops = folder_cannot_be_locked();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.what)) + (c.runtime ? " with a runtime folder" : ""));
        const TempFolder folder, runtime_folder;
        const fs::path runtime = c.runtime ? runtime_folder.path() : fs::path();
        const fs::path name = folder / ".orvanta.lock";
        if (!put(c.what, name)) continue;
        const std::string before = stands_at(name);
        const FolderLock first(folder, runtime, ops);
        EXPECT_EQ(first.state(), c.first);
        const std::string line = *c.line == '\0'
                                     ? ""
                                     : "orvanta: cannot lock the lists in " + folder.path().string() + where + c.line +
                                           (c.first == State::held ? runtime_kept : not_kept);
        EXPECT_EQ(first.line(), line);
        EXPECT_EQ(first.guards_every_user(), line.empty());
        if (*c.line != '\0') {
            EXPECT_EQ(stands_at(name), before);  // followed, changed or removed: never
        }
        EXPECT_FALSE(fs::exists(folder / "not-there"));
        const FolderLock second(folder, runtime, ops);
        EXPECT_EQ(second.state(), c.first == State::held ? State::taken : State::unguarded);
    }
}

TEST(FolderLock, AFolderThisUserCannotWriteIsNotLocked) {
    // Two users running one read-only copy of the program: neither can save
    // there, so neither turns the other away.
    const TempFolder folder;
    FolderLockOps ops;
    ops.writable = [](const fs::path&) { return false; };
    const FolderLock first(folder, "", ops);
    EXPECT_EQ(first.state(), State::no_lock);
    EXPECT_EQ(FolderLock(folder, "", ops).state(), State::no_lock);
    EXPECT_EQ(FolderLock(folder, "").state(), State::held);  // the user who can save is not turned away
    EXPECT_TRUE(folder.names().empty());
}
