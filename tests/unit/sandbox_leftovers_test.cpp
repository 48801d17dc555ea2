// The folders the engine's sandbox leaves per web process: this run's and
// those of runs that are gone are removed; a running program's, other names,
// links and other users' folders stay.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "startup/sandbox_leftovers.hpp"
#include "support/temp_folder.hpp"

namespace fs = std::filesystem;
using orvanta::remove_sandbox_leftovers;
using orvanta::test::TempFolder;

namespace {

constexpr pid_t this_run = 4242, gone = 1717, running = 3131;
bool runs(pid_t pid) { return pid == running; }

void engine_folder(const fs::path& folder) {
    fs::create_directories(folder);
    std::ofstream(folder / "bwrapinfo.json") << "{\"child-pid\": 12}\n";
}

}  // namespace

TEST(SandboxLeftovers, OnlyTheFoldersOfThisRunAndOfRunsThatAreGone) {
    struct Case {
        const char* name;
        std::function<bool(const fs::path& at, const fs::path& outside)> make;  // false: cannot be set up here
        bool removed;
    };
    const auto folder = [](const fs::path& at, const fs::path&) { return engine_folder(at), true; };
    const Case cases[] = {
        {"webkit-4242-1", folder, true},
        {"webkit-4242-12", folder, true},
        {"webkit-1717-3", folder, true},
        {"webkit-3131-2", folder, false},  // that program still runs
        {"webkit-1717-", folder, false},
        {"webkit--1717-1", folder, false},
        {"webkit-17x7-1", folder, false},
        {"webkit-1717-1b", folder, false},
        {"webkitx-1717-1", folder, false},
        {"other-1717-1", folder, false},
        {"webkit-1717-4",  // a link to a folder elsewhere: neither it nor what it leads to is touched
         [](const fs::path& at, const fs::path& outside) {
             engine_folder(outside / "target");
             fs::create_directory_symlink(outside / "target", at);
             return true;
         },
         false},
        {"webkit-1717-5",  // a link inside goes, what it leads to stays
         [](const fs::path& at, const fs::path& outside) {
             engine_folder(at);
             std::ofstream(outside / "precious") << "keep";
             fs::create_symlink(outside / "precious", at / "link");
             return true;
         },
         true},
        {"webkit-1717-6",  // a folder inside: not the engine's, left as it is
         [](const fs::path& at, const fs::path&) {
             engine_folder(at / "deeper");
             return true;
         },
         false},
        {"webkit-1717-7",  // a file of that name
         [](const fs::path& at, const fs::path&) {
             std::ofstream(at) << "";
             return true;
         },
         false},
        {"webkit-1717-8",  // another user's
         [](const fs::path& at, const fs::path&) {
             engine_folder(at);
             return ::chown(at.c_str(), ::geteuid() + 1, ::getegid()) == 0;
         },
         false},
    };
    const TempFolder runtime, outside;
    const fs::path flatpak = runtime / ".flatpak";
    fs::create_directory(flatpak);
    std::vector<const Case*> made;
    int expected_removed = 0;
    for (const Case& c : cases) {
        if (!c.make(flatpak / c.name, outside)) continue;
        made.push_back(&c);
        expected_removed += c.removed;
    }
    EXPECT_EQ(remove_sandbox_leftovers(runtime, this_run, runs), expected_removed);
    for (const Case* c : made) {
        SCOPED_TRACE(c->name);
        EXPECT_EQ(fs::exists(fs::symlink_status(flatpak / c->name)), !c->removed);
    }
    EXPECT_TRUE(fs::exists(outside / "target" / "bwrapinfo.json"));
    EXPECT_TRUE(fs::exists(outside / "precious"));
    EXPECT_TRUE(fs::exists(flatpak));  // the engine's own folder stays
}

TEST(SandboxLeftovers, NothingIsRemovedThroughALinkedOrForeignFolder) {
    const TempFolder runtime, elsewhere;
    engine_folder(elsewhere / "webkit-1717-1");
    // .flatpak a link to another folder: left alone.
    fs::create_directory_symlink(elsewhere, runtime / ".flatpak");
    EXPECT_EQ(remove_sandbox_leftovers(runtime, this_run, runs), 0);
    EXPECT_TRUE(fs::exists(elsewhere / "webkit-1717-1" / "bwrapinfo.json"));
    // A relative runtime folder means none.
    EXPECT_EQ(remove_sandbox_leftovers("relative", this_run, runs), 0);
    EXPECT_EQ(remove_sandbox_leftovers("", this_run, runs), 0);
}

TEST(SandboxLeftovers, AProcessThatRunsIsSeen) {
    EXPECT_TRUE(orvanta::process_runs(::getpid()));
    EXPECT_TRUE(orvanta::process_runs(1));
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    EXPECT_FALSE(orvanta::process_runs(child));
}
