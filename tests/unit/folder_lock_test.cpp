// One program per list folder: the lock a second start finds taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "startup/folder_lock.hpp"
#include "support/temp_folder.hpp"

using orvanta::FolderLock;
using orvanta::test::TempFolder;

TEST(FolderLock, ASecondProgramFindsTheLockTaken) {
    const TempFolder folder;
    std::optional<FolderLock> first(std::in_place, folder.path());
    EXPECT_EQ(first->state(), FolderLock::State::held);
    EXPECT_EQ(FolderLock(folder.path()).state(), FolderLock::State::taken);
    first.reset();  // the first program ends
    EXPECT_EQ(FolderLock(folder.path()).state(), FolderLock::State::held);
}
