// What the price board keeps across starts: its last ten texts and the text
// it was open for at the close, in files of a temp folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "prices/board_memory.hpp"
#include "prices/recent_texts.hpp"
#include "support/bytes.hpp"
#include "support/temp_folder.hpp"
#include "support/ui_wait.hpp"

using namespace orvanta;
using orvanta::test::wait_until;

namespace {

bool load(BoardMemory& memory) {
    bool done = false;
    memory.load([&] { done = true; });
    return wait_until([&] { return done; });
}

}  // namespace

TEST(BoardMemory, KeepsTheLastTextsLastFirstAndTheTextTheBoardWasOpenForAtTheClose) {
    test::TempFolder folder;
    {
        BoardMemory memory(folder.path());
        ASSERT_TRUE(load(memory));
        EXPECT_TRUE(memory.texts().empty());
        EXPECT_FALSE(memory.open_at_close());
        memory.on_not_saved = [](const std::string& why) { ADD_FAILURE() << why; };
        memory.remember("Amberwatch");
        memory.remember("Argent Dawn");
        memory.remember("amberwatch ");  // the same text again: first, once
        EXPECT_EQ(memory.texts(), (std::vector<std::string>{"amberwatch", "Argent Dawn"}));
        memory.closing(std::string("Kazzak"));
    }  // written by now: the window closes after the files
    EXPECT_EQ(test::file_bytes(folder.path() / recent_texts_file_name),
              "\"Kazzak\"\r\n\"amberwatch\"\r\n\"Argent Dawn\"\r\n");
    {
        BoardMemory memory(folder.path());
        ASSERT_TRUE(load(memory));
        EXPECT_EQ(memory.texts(), (std::vector<std::string>{"Kazzak", "amberwatch", "Argent Dawn"}));
        EXPECT_EQ(memory.open_at_close(), "Kazzak");
        memory.closing(std::nullopt);  // closed this time
    }
    BoardMemory memory(folder.path());
    ASSERT_TRUE(load(memory));
    EXPECT_FALSE(memory.open_at_close());
    EXPECT_EQ(memory.texts().size(), 3u);
}

TEST(BoardMemory, ATextBeforeTheFilesAreReadIsKeptFirstAndNothingIsWrittenOverAFileNotRead) {
    test::TempFolder folder;
    std::ofstream(folder.path() / recent_texts_file_name, std::ios::binary) << "\"Kazzak\"\r\n";
    BoardMemory memory(folder.path());
    memory.remember("Draenor");  // not read yet: not saved yet
    test::pump_for(100);
    EXPECT_EQ(test::file_bytes(folder.path() / recent_texts_file_name), "\"Kazzak\"\r\n");
    ASSERT_TRUE(load(memory));
    EXPECT_EQ(memory.texts(), (std::vector<std::string>{"Draenor", "Kazzak"}));
    EXPECT_TRUE(wait_until(
        [&] { return test::file_bytes(folder.path() / recent_texts_file_name) == "\"Draenor\"\r\n\"Kazzak\"\r\n"; }));
}

namespace {

// Writes that find the disk full.
struct DiskFull : SaveFileOps {
    ssize_t write(int, const void*, std::size_t) const override {
        errno = ENOSPC;
        return -1;
    }
};

}  // namespace

// The status bar shows it: one line, whatever the folder's name holds.
TEST(BoardMemory, ATextThatCannotBeSavedSaysWhyInOneLine) {
    test::TempFolder top;
    const auto folder = top / "lists\nand\xE2\x80\xA8more";
    std::filesystem::create_directories(folder);
    BoardMemory memory(folder, std::make_shared<DiskFull>());
    std::vector<std::string> told;
    memory.on_not_saved = [&](const std::string& why) { told.push_back(why); };
    ASSERT_TRUE(load(memory));
    memory.remember("Amberwatch");
    ASSERT_TRUE(wait_until([&] { return !told.empty(); }));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "The list of recent texts could not be saved to " + top.path().string() +
                           "/lists and more/recent.dtt: No space left on device.");
    EXPECT_EQ(memory.texts(), (std::vector<std::string>{"Amberwatch"}));  // kept for this run
}

// A file that cannot be read (a loop of links) is told of once, where the
// texts are used, and never saved over; the board's other file still is.
TEST(BoardMemory, AFileThatCannotBeReadIsToldOnceWhereTheTextsAreUsedAndNeverSavedOver) {
    test::TempFolder folder;
    const auto recent = folder / recent_texts_file_name;
    std::filesystem::create_symlink("loop.dtt", recent);
    std::filesystem::create_symlink(recent_texts_file_name, folder / "loop.dtt");
    BoardMemory memory(folder.path());
    std::vector<std::string> told;
    memory.on_not_saved = [&](const std::string& why) { told.push_back(why); };
    ASSERT_TRUE(load(memory));
    EXPECT_TRUE(told.empty()) << "told before the texts are used";
    memory.tell_read_problems();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "The list of recent texts could not be read from " + recent.string() +
                           ": Too many levels of symbolic links; it is not saved over.");
    memory.remember("Amberwatch");
    memory.closing(std::string("Kazzak"));
    EXPECT_TRUE(wait_until([&] { return test::file_bytes(folder / board_open_file_name) == "\"Kazzak\"\r\n"; }));
    memory.remember("Duskmere");
    test::pump_for(200);
    memory.tell_read_problems();
    EXPECT_EQ(told.size(), 1u) << told.back();
    EXPECT_EQ(memory.texts(), (std::vector<std::string>{"Duskmere", "Kazzak", "Amberwatch"}));  // kept for this run
    EXPECT_EQ(std::filesystem::read_symlink(recent), "loop.dtt");
    EXPECT_EQ(std::filesystem::read_symlink(folder / "loop.dtt"), recent_texts_file_name);
}

namespace {

// Writes that wait, as on a network folder that stopped answering, until let
// go; one asked on the window thread is noted and not held, so that a test
// of a window held fails at once rather than hanging.
class HangingWrites : public SaveFileOps {
public:
    ssize_t write(int fd, const void* data, std::size_t size) const override {
        std::unique_lock lock(mutex_);
        if (std::this_thread::get_id() == window_) {
            on_window_thread_ = true;
        } else {
            ++held_;
            changed_.notify_all();
            changed_.wait(lock, [&] { return let_go_; });
        }
        lock.unlock();
        return ::write(fd, data, size);
    }
    void let_go() {
        std::lock_guard lock(mutex_);
        let_go_ = true;
        changed_.notify_all();
    }
    int held() const {
        std::lock_guard lock(mutex_);
        return held_;
    }
    bool on_window_thread() const {
        std::lock_guard lock(mutex_);
        return on_window_thread_;
    }

private:
    std::thread::id window_ = std::this_thread::get_id();
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    mutable bool let_go_ = false, on_window_thread_ = false;
    mutable int held_ = 0;
};

}  // namespace

TEST(BoardMemory, AWriteThatHangsHoldsNeitherTheWindowNorTheTextsTakenMeanwhile) {
    test::TempFolder folder;
    const auto writes = std::make_shared<HangingWrites>();
    const auto recent = folder / recent_texts_file_name;
    const auto open = folder / board_open_file_name;
    {
        BoardMemory memory(folder, writes);
        ASSERT_TRUE(load(memory));
        memory.remember("Amberwatch");
        ASSERT_FALSE(writes->on_window_thread());
        ASSERT_TRUE(wait_until([&] { return writes->held() == 1 || writes->on_window_thread(); }));
        EXPECT_FALSE(writes->on_window_thread());
        // The window goes on with the file's write held: what it shows, and
        // offers in the find bar, changes at once; the newest of the texts
        // waiting is written after the one under way, and the board's state
        // beside them.
        memory.remember("Duskmere");
        memory.remember("Kazzak");
        memory.closing(std::string("Kazzak"));
        EXPECT_EQ(memory.texts(), (std::vector<std::string>{"Kazzak", "Duskmere", "Amberwatch"}));
        ASSERT_TRUE(wait_until([&] { return writes->held() == 2; }));  // the board's state
        EXPECT_FALSE(writes->on_window_thread());
        EXPECT_FALSE(std::filesystem::exists(recent));
        EXPECT_FALSE(std::filesystem::exists(open));
        writes->let_go();
        EXPECT_TRUE(wait_until([&] {
            return test::file_bytes(recent) == "\"Kazzak\"\r\n\"Duskmere\"\r\n\"Amberwatch\"\r\n";
        })) << test::file_bytes(recent);
        EXPECT_TRUE(wait_until([&] { return test::file_bytes(open) == "\"Kazzak\"\r\n"; }));
    }
    EXPECT_EQ(writes->held(), 3);  // Amberwatch's, Kazzak's and the board's state; Duskmere's was needless
    EXPECT_FALSE(writes->on_window_thread());
}

// Both files hang at the close: the board waits for them together, for the
// deadline it is given (none here), not five seconds each.
TEST(BoardMemory, ItsFilesWaitForTheDeadlineTheyShare) {
    test::TempFolder folder;
    const auto writes = std::make_shared<HangingWrites>();
    std::chrono::steady_clock::duration waited{};
    {
        auto memory =
            std::make_unique<BoardMemory>(folder, writes, std::make_shared<FilesDeadline>(std::chrono::seconds(0)));
        ASSERT_TRUE(load(*memory));
        memory->remember("Amberwatch");
        memory->closing(std::string("Kazzak"));
        ASSERT_TRUE(wait_until([&] { return writes->held() == 2; }));
        const auto before = std::chrono::steady_clock::now();
        memory.reset();
        waited = std::chrono::steady_clock::now() - before;
    }
    EXPECT_LT(waited, std::chrono::seconds(3));
    // Their threads finish what they began, after the memory is gone.
    writes->let_go();
    EXPECT_TRUE(wait_until([&] { return test::file_bytes(folder / board_open_file_name) == "\"Kazzak\"\r\n"; }));
    EXPECT_TRUE(wait_until(
        [&] { return test::file_bytes(folder / recent_texts_file_name) == "\"Kazzak\"\r\n\"Amberwatch\"\r\n"; }));
}
