// One program per list folder, whatever stands at the lock file's name: the
// first program holds the lock, a second finds it taken, and nothing at the
// name is followed, changed or removed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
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
        if (what == AtName::nothing) {
            EXPECT_TRUE(fs::is_regular_file(name));  // the lock file, made where nothing stood
        } else {
            EXPECT_EQ(stands_at(name), before);
        }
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
        // A reader of a FIFO there sees a hang-up once anything has opened it to write and let go.
        const int reader = c.what == AtName::fifo ? ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        const FolderLock first(folder, runtime, ops);
        EXPECT_EQ(first.state(), c.first);
        if (reader >= 0) {
            pollfd p{reader, POLLIN, 0};
            EXPECT_EQ(::poll(&p, 1, 0), 0) << "the FIFO was opened";
            ::close(reader);
        }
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
    EXPECT_TRUE(folder.names().empty());
    EXPECT_EQ(FolderLock(folder, "").state(), State::held);  // the user who can save is not turned away
}

TEST(FolderLock, EitherLockHeldByAnotherProgramTurnsASecondAway) {
    using L = orvanta::LockTry;
    struct Case {
        L folder, file;
        State state;
    };
    const Case cases[] = {
        {L::held, L::held, State::held},          {L::held, L::failed, State::held},
        {L::failed, L::held, State::held},        {L::held, L::taken, State::taken},
        {L::taken, L::held, State::taken},        {L::failed, L::taken, State::taken},
        {L::taken, L::failed, State::taken},      {L::taken, L::taken, State::taken},
        {L::failed, L::failed, State::unguarded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "folder " << static_cast<int>(c.folder) << ", file "
                                        << static_cast<int>(c.file));
        EXPECT_EQ(FolderLock::combined(c.folder, c.file), c.state);
    }
}

// Both locks are taken where both can be: a program that can lock only the
// lock file (a network folder's client) and one that can lock both (on the
// server's own disk) meet at the file, whichever starts first.
TEST(FolderLock, BothLocksAreTakenWhereBothCanBe) {
    FolderLockOps normal;
    const FolderLockOps folder_fails = folder_cannot_be_locked();
    FolderLockOps file_fails;
    file_fails.lock_file = [](int) {
        errno = ENOLCK;
        return -1;
    };
    struct Case {
        const char* what;
        const FolderLockOps& first;
        const FolderLockOps& second;
        State second_state;
    };
    const Case cases[] = {
        {"the first locks only the file, the second both", folder_fails, normal, State::taken},
        {"the first locks both, the second only the file", normal, folder_fails, State::taken},
        {"the first locks only the folder, the second both", file_fails, normal, State::taken},
        {"the first locks both, the second only the folder", normal, file_fails, State::taken},
        {"both lock only the file", folder_fails, folder_fails, State::taken},
        {"both lock only the folder", file_fails, file_fails, State::taken},
        // No lock that both can take: nothing to meet at.
        {"one only the file, the other only the folder", folder_fails, file_fails, State::held},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempFolder folder;
        auto first = std::make_unique<FolderLock>(folder, "", c.first);
        ASSERT_EQ(first->state(), State::held);
        EXPECT_EQ(first->line(), "");
        EXPECT_TRUE(first->guards_every_user());
        const FolderLock second(folder, "", c.second);
        EXPECT_EQ(second.state(), c.second_state);
        first.reset();
        // Turned away, the second keeps neither lock: once the first has
        // ended, another start is let in.
        if (c.second_state == State::taken) {
            EXPECT_EQ(FolderLock(folder, "", normal).state(), State::held);
        }
        EXPECT_TRUE(fs::is_regular_file(folder / ".orvanta.lock"));
    }
}

// A lock file held by another program is refused with EAGAIN or EACCES,
// whichever the system says (fcntl(2)): either way a second program is
// turned away. Any other refusal is no lock at all.
TEST(FolderLock, ALockFileHeldElsewhereIsTakenWhicheverWayTheSystemSaysSo) {
    struct Case {
        int error;
        State state;
    };
    for (const Case& c : {Case{EAGAIN, State::taken}, Case{EACCES, State::taken}, Case{ENOLCK, State::unguarded}}) {
        SCOPED_TRACE(c.error);
        const TempFolder folder;
        FolderLockOps ops = folder_cannot_be_locked();
        ops.lock_file = [&c](int) {
            errno = c.error;
            return -1;
        };
        EXPECT_EQ(FolderLock(folder, "", ops).state(), c.state);
    }
}
