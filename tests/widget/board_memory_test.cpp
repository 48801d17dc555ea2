// What the price board keeps across starts: its last ten texts and the text
// it was open for at the close, in files of a temp folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
        EXPECT_FALSE(memory.remember("Amberwatch"));
        EXPECT_FALSE(memory.remember("Argent Dawn"));
        EXPECT_FALSE(memory.remember("amberwatch "));  // the same text again: first, once
        EXPECT_EQ(memory.texts(), (std::vector<std::string>{"amberwatch", "Argent Dawn"}));
        EXPECT_FALSE(memory.closing(std::string("Kazzak")));
    }
    EXPECT_EQ(test::file_bytes(folder.path() / recent_texts_file_name),
              "\"Kazzak\"\r\n\"amberwatch\"\r\n\"Argent Dawn\"\r\n");
    {
        BoardMemory memory(folder.path());
        ASSERT_TRUE(load(memory));
        EXPECT_EQ(memory.texts(), (std::vector<std::string>{"Kazzak", "amberwatch", "Argent Dawn"}));
        EXPECT_EQ(memory.open_at_close(), "Kazzak");
        EXPECT_FALSE(memory.closing(std::nullopt));  // closed this time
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
    EXPECT_FALSE(memory.remember("Draenor"));  // not read yet: not saved yet
    EXPECT_EQ(test::file_bytes(folder.path() / recent_texts_file_name), "\"Kazzak\"\r\n");
    ASSERT_TRUE(load(memory));
    EXPECT_EQ(memory.texts(), (std::vector<std::string>{"Draenor", "Kazzak"}));
    EXPECT_EQ(test::file_bytes(folder.path() / recent_texts_file_name), "\"Draenor\"\r\n\"Kazzak\"\r\n");
}

// The status bar shows it: one line, whatever the folder's name holds.
TEST(BoardMemory, ATextThatCannotBeSavedSaysWhyInOneLine) {
    test::TempFolder top;
    const auto folder = top / "lists\nand\xE2\x80\xA8more";
    std::filesystem::create_directories(folder / recent_texts_file_name);  // a folder where the file should be
    BoardMemory memory(folder);
    ASSERT_TRUE(load(memory));
    const auto why = memory.remember("Amberwatch");
    ASSERT_TRUE(why);
    EXPECT_EQ(*why, "The list of recent texts could not be saved to " + top.path().string() +
                        "/lists and more/recent.dtt: Is a directory.");
    EXPECT_EQ(memory.texts(), (std::vector<std::string>{"Amberwatch"}));  // kept for this run
}
