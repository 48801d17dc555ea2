// The board's last ten texts: the last one first, kept in a file of the
// lists' folder that is written as SAVE writes and read as hostile input.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "prices/recent_texts.hpp"
#include "support/failing_reads.hpp"
#include "support/temp_folder.hpp"

using namespace orvanta;
using namespace std::string_literals;
using Texts = std::vector<std::string>;

namespace {

// The temporary stream is destroyed at the end of the statement, which flushes and closes the
// file, so the next call in a test sees every byte. Binary mode keeps "\r\n" and odd bytes as
// given. An existing file is truncated and rewritten in place, not replaced by another.
void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that can't be opened gives an empty string, not an error, so compare the result with
// bytes that aren't empty.
std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(RecentTexts, TheLastTextComesFirstAndOnlyTenStay) {
    struct Case {
        const char* what;
        Texts before;
        std::string text;
        Texts after;
    };
    // A full list, newest first: t0 is the oldest and the one to fall off when t10 comes in.
    const Texts ten = {"t9", "t8", "t7", "t6", "t5", "t4", "t3", "t2", "t1", "t0"};
    // Each row goes from `before` and `text` to `after`. A text that is refused must leave the
    // list as it was, so those rows start with Duskmere to show that nothing is lost. The DEL
    // literal is split in two because a hex escape takes every hex digit after it, and the "b"
    // would become part of it; the rows with z need no split, as z is no hex digit.
    const Case cases[] = {
        {"the first", {}, "Amberwatch", {"Amberwatch"}},
        {"a new one goes first", {"Duskmere"}, "Amberwatch", {"Amberwatch", "Duskmere"}},
        {"the eleventh pushes out the oldest",
         ten,
         "t10",
         {"t10", "t9", "t8", "t7", "t6", "t5", "t4", "t3", "t2", "t1"}},
        {"one used again moves to the front", ten, "t3", {"t3", "t9", "t8", "t7", "t6", "t5", "t4", "t2", "t1", "t0"}},
        {"case and spaces at the ends do not make another",
         {"Duskmere", "Amberwatch"},
         "  amberWATCH ",
         {"amberWATCH", "Duskmere"}},
        {"case beyond ASCII", {"ÄRGER"}, "ärger", {"ärger"}},
        {"blank is not kept", {"Duskmere"}, "   ", {"Duskmere"}},
        {"a control character is not kept", {"Duskmere"}, "a\nb", {"Duskmere"}},
        {"nor a DEL",
         {"Duskmere"},
         "a\x7F"
         "b",
         {"Duskmere"}},
        {"nor a C1 control, U+009F", {"Duskmere"}, "a\xC2\x9Fz", {"Duskmere"}},
        {"U+00A0, just past them, is kept", {}, "a\xC2\xA0z", {"a\xC2\xA0z"}},
        {"so is a NUL symbol typed as such", {}, "a\xE2\x90\x80z", {"a\xE2\x90\x80z"}},
        {"1,000 bytes are kept", {}, std::string(1000, 'a'), {std::string(1000, 'a')}},
        {"1,001 bytes are not", {"Duskmere"}, std::string(1001, 'a'), {"Duskmere"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(with_recent_text(c.before, c.text), c.after);
    }
}

TEST(RecentTexts, SavedTextsComeBackAsTheyWere) {
    test::TempFolder dir;
    const auto file = dir / recent_texts_file_name;
    // Chosen to strain the format: a space, quotes and a comma inside a quoted line, letters of
    // more than one byte, and the three-byte NUL symbol, which must not be taken for a real NUL.
    const Texts texts = {"Amberwatch", "Brightwater Reach", "say \"hi\", ok", "Ünïcødé €", "a\xE2\x90\x80z"};
    KeptFile kept(file);
    ASSERT_TRUE(save_recent_texts(kept, texts).saved());
    const RecentTextsFile read = read_recent_texts(file);
    EXPECT_EQ(read.texts, texts);
    EXPECT_FALSE(read.read.unread);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{recent_texts_file_name}));  // nothing left beside it
    // A list file, as a person can read it.
    EXPECT_EQ(read_bytes(file).substr(0, 14), "\"Amberwatch\"\r\n");
    // A missing file has no texts.
    EXPECT_EQ(read_recent_texts(dir / "none").texts, Texts{});
    // An empty list must be written too, replacing the five texts, or cleared texts would come
    // back at the next read.
    ASSERT_TRUE(save_recent_texts(kept, {}).saved());  // its own file since: no question
    EXPECT_EQ(read_recent_texts(file).texts, Texts{});
}

TEST(RecentTexts, AHostileFileGivesWhatCanBeKeptAndNeverBlocks) {
    test::TempFolder dir;
    const auto file = dir / recent_texts_file_name;
    struct Case {
        const char* what;
        std::string bytes;
        Texts texts;
    };
    std::string twelve;
    // Lines t0 to t11 in file order. The first line is the newest, so reading keeps t0 to t9 and
    // drops the last two.
    for (int k = 0; k < 12; ++k) twelve += "\"t" + std::to_string(k) + "\"\r\n";
    // Rows with a real NUL need the `s` suffix: without it the string would be built from a char
    // pointer and end at the first NUL. The last row is exactly at the limit: "x" with its quotes
    // and line end is 5 bytes, and 65,536 - 5 newlines fill the rest.
    const Case cases[] = {
        {"more than ten lines", twelve, {"t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8", "t9"}},
        {"cut in a line", "\"Amberwatch\"\r\n\"Dusk", {"Amberwatch", "Dusk"}},
        {"not UTF-8: read as Windows-1252, the others as they are",
         "\"Caf\xe9\"\r\n\"Amberwatch\"\r\n",
         {"Café", "Amberwatch"}},
        {"blank, repeated and control lines go",
         "\"\"\r\n\"  \"\r\n\"a\tb\"\r\n\"Dusk\"\r\n\"DUSK\"\r\n\"x\"\r\n",
         {"Dusk", "x"}},
        {"a line too long goes", "\"" + std::string(1001, 'a') + "\"\r\n\"x\"\r\n", {"x"}},
        // No find bar holds a NUL: not the text typed, though a NUL symbol may be.
        {"a line with a NUL goes, one with the NUL symbol stays",
         "\"a\0b\"\r\n\"a\xE2\x90\x80z\"\r\n\"c\0\"\r\n"s,
         {"a\xE2\x90\x80z"}},
        {"a NUL in a line not UTF-8 too", "\"\xe9\0\"\r\n\"x\"\r\n"s, {"x"}},
        {"a C1 control in UTF-8 or Windows-1252 goes", "\"a\xC2\x85z\"\r\n\"\xe9\x81\"\r\n\"x\"\r\n", {"x"}},
        {"64 KB are read", "\"x\"\r\n" + std::string(64 * 1024 - 5, '\n'), {"x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_bytes(file, c.bytes);
        const RecentTextsFile read = read_recent_texts(file);
        EXPECT_EQ(read.texts, c.texts);
        // Dropping lines is not a failed read: `unread` stays unset even when some of the file's
        // lines are refused.
        EXPECT_FALSE(read.read.unread);
    }

    // One byte more than 64 KB: not read, and never written over.
    const std::string too_large = "\"x\"\r\n" + std::string(64 * 1024 - 4, '\n');
    // 5 bytes and 65,532 newlines make 65,537, the number the message must show.
    write_bytes(file, too_large);
    RecentTextsFile read = read_recent_texts(file);
    EXPECT_EQ(read.texts, Texts{});
    // An ASSERT, since the next line dereferences `unread`.
    ASSERT_TRUE(read.read.unread);
    EXPECT_NE(read.read.unread->find("65,537 bytes"), std::string::npos) << *read.read.unread;
    KeptFile kept(file);
    // Handing the read's outcome to `kept` is what links the two: the save below is declined
    // because the file held something that was not read.
    kept.remember(read.read);
    EXPECT_EQ(save_recent_texts(kept, {"Amberwatch"}).outcome, SaveResult::Outcome::declined);
    EXPECT_EQ(read_bytes(file), too_large);

    // A read that fails part way keeps the lines read, says so, and the file stays.
    write_bytes(file, "\"a\"\r\n\"b\"\r\n\"c\"\r\n");
    // The first line with its quotes and CR LF is 5 bytes, which agrees with the 5 given here and
    // the one text expected back.
    read = read_recent_texts(file, test::ReadsFailingAt(5, EIO));
    EXPECT_EQ(read.texts, Texts{"a"});
    ASSERT_TRUE(read.read.unread);
    kept.remember(read.read);
    EXPECT_EQ(save_recent_texts(kept, {"Amberwatch"}).outcome, SaveResult::Outcome::declined);
    EXPECT_EQ(read_bytes(file), "\"a\"\r\n\"b\"\r\n\"c\"\r\n");

    // Nor one put there since it was read.
    read = read_recent_texts(file);
    // This read succeeded, so the decline below can't come from an unread file, only from the swap
    // that follows.
    kept.remember(read.read);
    write_bytes(dir / "other", "\"new\"\r\n");
    // The rename puts a different file at the same path, as another program's save would; writing
    // to `file` directly would only have changed the one already read.
    std::filesystem::rename(dir / "other", file);
    EXPECT_EQ(save_recent_texts(kept, {"Amberwatch"}).outcome, SaveResult::Outcome::declined);
    EXPECT_EQ(read_recent_texts(file).texts, Texts{"new"});

    // A FIFO with no writer: no texts, at once, and it says what it is.
    std::filesystem::remove(file);
    // Opening a FIFO for reading normally waits until a writer opens it, and none ever does here,
    // so a plain blocking open would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    read = read_recent_texts(file);
    EXPECT_EQ(read.texts, Texts{});
    EXPECT_EQ(read.read.unread, "it is a named pipe (FIFO), not a file");
}

TEST(RecentTexts, AFailedSaveLeavesTheOldFile) {
    test::TempFolder dir;
    const auto file = dir / recent_texts_file_name;
    KeptFile kept(file);
    ASSERT_TRUE(save_recent_texts(kept, {"Amberwatch"}).saved());
    // Only `write` is replaced; the other operations are inherited. It fails as the system call
    // does, with -1 and the cause in errno, from which the reason checked below is made.
    struct FailingWrite : SaveFileOps {
        ssize_t write(int, const void*, std::size_t) const override {
            errno = ENOSPC;
            return -1;
        }
    };
    // The new list differs from the saved one, so the read below can tell whether the old file
    // survived.
    const SaveResult result = save_recent_texts(kept, {"Duskmere", "Amberwatch"}, FailingWrite{});
    EXPECT_EQ(result.outcome, SaveResult::Outcome::failed);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->reason, "No space left on device");
    EXPECT_EQ(read_recent_texts(file).texts, Texts{"Amberwatch"});
    // The failed save must also clear up after itself: no partly written file may stay in the
    // folder.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{recent_texts_file_name}));
}

TEST(RecentTexts, WhatAKilledSaveLeftIsClearedWithTheListsOwn) {
    test::TempFolder dir;
    // A leftover's name is a dot, the list file's name, eight hex digits and ".tmp".
    write_bytes(dir / ".recent.dtt.0123abcd.tmp", "x");
    write_bytes(dir / ".file3.dtt.0123abcd.tmp", "x");
    write_bytes(dir / ".other.dtt.0123abcd.tmp", "x");
    // Clearing goes by the names passed in, not by the pattern alone: .other.dtt has the same form
    // but belongs to no list named here, so it must stay.
    remove_abandoned_save_files(dir, {trade_list_file_name, wish_list_file_name, recent_texts_file_name});
    EXPECT_EQ(dir.names(), (std::vector<std::string>{".other.dtt.0123abcd.tmp"}));
}
