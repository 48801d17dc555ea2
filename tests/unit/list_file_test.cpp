// The list file format: bytes written, entries read back, and saves that fail.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <random>
#include <sstream>

#include "lists/list_file.hpp"
#include "support/bytes.hpp"
#include "support/temp_folder.hpp"

namespace fs = std::filesystem;
using orvanta::ListKind;
using orvanta::list_file_bytes;
using orvanta::parse_list_file;
using Entries = std::vector<std::string>;
using orvanta::test::file_bytes;
using orvanta::test::same_bytes;
using orvanta::test::TempFolder;
using orvanta::test::write_bytes;

namespace {

std::string fixture(const char* name) { return file_bytes(fs::path(ORVANTA_FIXTURES) / "lists" / name); }

}  // namespace

TEST(ListFileWrite, OneQuotedLinePerEntryEndingInCrLf) {
    struct Case {
        Entries entries;
        std::string bytes;
    };
    const Case cases[] = {
        {{}, ""},
        {{"", "abc"}, fixture("empty_and_abc.dtt")},
        {{"abc", "", ", a, b "}, fixture("three_entries.dtt")},
        {{"Caf\xC3\xA9 \xE2\x82\xAC"}, "\"Caf\xC3\xA9 \xE2\x82\xAC\"\r\n"},  // UTF-8, no byte-order mark
        // Beyond the plain form: a mark is doubled, a line break stays inside.
        {{"say \"hi\""}, "\"say \"\"hi\"\"\"\r\n"},
        {{"\""}, "\"\"\"\"\r\n"},
        {{"two\nlines", "x\r\ny"}, "\"two\nlines\"\r\n\"x\r\ny\"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.entries));
        EXPECT_TRUE(same_bytes(c.bytes, list_file_bytes(c.entries)));
    }
}

TEST(ListFileRead, FieldsOfBothLists) {
    struct Case {
        const char* what;
        std::string bytes;
        Entries trade, wish;  // wish empty: same as trade
    };
    const Case cases[] = {
        {"an empty entry and abc", fixture("empty_and_abc.dtt"), {"", "abc"}, {}},
        {"commas and spaces inside quotes", fixture("three_entries.dtt"), {"abc", "", ", a, b "}, {}},
        {"empty data", "", {""}, {}},
        {"last line without CR LF", "\"a\"\r\n\"b\"", {"a", "b"}, {}},
        {"an extra empty line", "\"a\"\r\n\"b\"\r\n\r\n", {"a", "b", ""}, {}},
        {"two extra empty lines", "\"a\"\r\n\r\n\r\n", {"a", "", ""}, {}},
        {"a line a,b without quotes", "a,b\r\n", {"a", "b"}, {}},
        {"an unquoted number", "007\r\n", {"7"}, {"007"}},
        {"numbers in their plain form", "1.50,-0.0,+12.,.5,-007.250", {"1.5", "0", "12", "0.5", "-7.25"},
         {"1.50", "-0.0", "+12.", ".5", "-007.250"}},
        {"every digit of a long number kept", "000123456789012345678901234567890.10",
         {"123456789012345678901234567890.1"}, {"000123456789012345678901234567890.10"}},
        {"not plain numbers stay text", "1e3,#TRUE#,1.2.3,-,.,12a", {"1e3", "#TRUE#", "1.2.3", "-", ".", "12a"}, {}},
        {"a quoted number stays text", "\"007\"", {"007"}, {}},
        {"spaces before a field skipped", "   \"a\",   b,  007", {"a", "b", "7"}, {"a", "b", "007"}},
        {"spaces after an unquoted field kept", "a  ,007  \r\n", {"a  ", "7"}, {"a  ", "007  "}},
        {"spaces after a closing mark dropped", "\"a\"  ,\"b\"   \r\n", {"a", "b"}, {}},
        {"a line of spaces is an empty field", "\"a\"\r\n   \r\n\"b\"", {"a", "", "b"}, {}},
        {"comma at the end", "a,", {"a"}, {}},
        {"comma before a line end", "a,\r\nb", {"a", "", "b"}, {}},
        {"lone LF line ends", "\"a\"\n\"b\"\nc\n", {"a", "b", "c"}, {}},
        {"lone CR line ends", "\"a\"\r\"b\"\rc\r", {"a", "b", "c"}, {}},
        {"a tab is not a space", "\ta\t", {"\ta\t"}, {}},
        {"doubled marks", "\"say \"\"hi\"\"\"\r\n\"\"\"\"\r\n", {"say \"hi\"", "\""}, {}},
        {"line breaks inside quotes", "\"a\r\nb\"\r\n\"c\nd\rx\"\r\n", {"a\r\nb", "c\nd\rx"}, {}},
        {"a mark inside an unquoted field", "ab\"c,d", {"ab\"c", "d"}, {}},
        // Written without escapes: the whole file is read with plain marks.
        {"an entry with marks inside, unescaped", "\"say \"hi\" ok\"\r\n\"b\"", {"say \"hi\" ok", "b"}, {}},
        {"an entry ending in a mark, unescaped", "\"x\"\"\r\n\"y\"\r\n", {"x\"", "y"}, {}},
        {"characters after a closing mark", "\"ab\"cd\"\r\n\"e\"", {"ab\"cd", "e"}, {}},
        {"an unterminated mark on the last line", "\"a\"\r\n\"bc\r\n", {"a", "\"bc"}, {}},
        {"an unterminated mark in the middle", "\"bc\r\nd\r\n7", {"\"bc", "d", "7"}, {"\"bc", "d", "7"}},
        {"an unescaped entry across lines", "\"a \"q\r\nb\"\r\nc", {"a \"q\r\nb", "c"}, {}},
        {"hand-made file", fixture("hand_made.dtt"),
         {"a", "b", "7", "1.5", "x", "y", "say \"hi\" ok", "last"},
         {"a", "b", "007", "1.50  ", "x", "y", "say \"hi\" ok", "last"}},
        {"a leading byte-order mark skipped", "\xEF\xBB\xBF\"a\"", {"a"}, {}},
        {"a NUL byte shows as a symbol", std::string("\"a\0b\"", 5), {"a\xE2\x90\x80" "b"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parse_list_file(c.bytes, ListKind::trade), c.trade);
        EXPECT_EQ(parse_list_file(c.bytes, ListKind::wish), c.wish.empty() ? c.trade : c.wish);
    }
}

TEST(ListFileRead, TextThatIsNotUtf8IsWindows1252) {
    const Entries expected = {"Caf\xC3\xA9 \xE2\x82\xAC 5",                // é, €
                              "\xE2\x80\x9Cquoted\xE2\x80\x9D",           // curly quotes
                              "\xC2\x81\xC2\x8D", "\xC3\xBF"};            // undefined bytes kept, ÿ
    EXPECT_EQ(parse_list_file(fixture("windows1252.dtt"), ListKind::wish), expected);
    // UTF-8 is left as it is, even where it could be read as Windows-1252.
    EXPECT_EQ(parse_list_file("\"\xC3\xA9\"", ListKind::wish), Entries{"\xC3\xA9"});
    // Overlong forms and surrogates are not UTF-8.
    EXPECT_EQ(orvanta::decode_list_file_text("\xC0\xAF"), "\xC3\x80\xC2\xAF");
    EXPECT_EQ(orvanta::decode_list_file_text("\xED\xA0\x80"), "\xC3\xAD\xC2\xA0\xE2\x82\xAC");
}

TEST(ListFileRead, MissingOrUnreadableFileGivesOneEmptyEntry) {
    TempFolder dir;
    fs::create_directory(dir.path() / "folder.dtt");
    for (const char* name : {"missing.dtt", "folder.dtt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(orvanta::read_list_file(dir.path() / name, ListKind::trade), Entries{""});
    }
    write_bytes(dir.path() / "file4.dtt", fixture("three_entries.dtt"));
    EXPECT_EQ(orvanta::read_list_file(dir.path() / "file4.dtt", ListKind::wish), (Entries{"abc", "", ", a, b "}));
}

// Any list the user can make comes back from its file as it was.
TEST(ListFileRoundTrip, EveryTextComesBackAsWritten) {
    const std::vector<std::string> pieces = {"\"", "\"\"", ",", " ", "\r", "\n", "\r\n", "a", "Z", "007", "1.5",
                                             "-", "#", "\t", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                             "\xEF\xBB\xBF"};
    std::mt19937 random(20240611);
    for (int round = 0; round < 3000; ++round) {
        Entries entries(random() % 6);
        for (auto& e : entries)
            for (int n = static_cast<int>(random() % 7); n > 0; --n) e += pieces[random() % pieces.size()];
        SCOPED_TRACE(testing::PrintToString(entries));
        const std::string bytes = list_file_bytes(entries);
        const Entries expected = entries.empty() ? Entries{""} : entries;
        ASSERT_EQ(parse_list_file(bytes, ListKind::trade), expected);
        ASSERT_EQ(parse_list_file(bytes, ListKind::wish), expected);
    }
}

namespace {

// Fails one step of a save, the `nth` time it is called, with `err`.
struct FailingOps : orvanta::SaveFileOps {
    enum Step { open_new_step, write_step, fsync_step, close_step, rename_step };
    Step step;
    int err;
    int nth = 1;
    std::size_t short_write = 0;  // before failing, let writes through this many bytes at a time
    mutable int calls = 0;

    FailingOps(Step s, int e, int n = 1, std::size_t w = 0) : step(s), err(e), nth(n), short_write(w) {}

    bool fails(Step s) const { return s == step && ++calls == nth; }
    int open_new(const char* p) const override {
        if (fails(open_new_step)) return errno = err, -1;
        return SaveFileOps::open_new(p);
    }
    ssize_t write(int fd, const void* d, std::size_t n) const override {
        if (fails(write_step)) return err == 0 ? 0 : (errno = err, -1);
        return SaveFileOps::write(fd, d, short_write ? std::min(n, short_write) : n);
    }
    int fsync(int fd) const override {
        if (fails(fsync_step)) return errno = err, -1;
        return SaveFileOps::fsync(fd);
    }
    int close(int fd) const override {
        const int r = SaveFileOps::close(fd);  // closed either way, as the system does
        if (fails(close_step)) return errno = err, -1;
        return r;
    }
    int rename(const char* f, const char* t) const override {
        if (fails(rename_step)) return errno = err, -1;
        return SaveFileOps::rename(f, t);
    }
};

}  // namespace

TEST(ListFileSave, WritesTheWholeListAndLeavesNothingBeside) {
    TempFolder dir;
    const fs::path file = dir.path() / "file3.dtt";
    write_bytes(file, "\"old\"\r\n\"longer old list\"\r\n");
    ASSERT_FALSE(orvanta::save_list_file(file, {"", "abc"}));
    EXPECT_TRUE(same_bytes(fixture("empty_and_abc.dtt"), file_bytes(file)));
    ASSERT_FALSE(orvanta::save_list_file(file, {}));
    EXPECT_EQ(fs::file_size(file), 0u);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"file3.dtt"});
}

TEST(ListFileSave, AFailureLeavesTheOldFileAsItWasAndSaysWhy) {
    struct Case {
        const char* what;
        FailingOps ops;
        const char* reason;
    };
    const Case cases[] = {
        {"folder not writable", {FailingOps::open_new_step, EACCES}, "Permission denied"},
        {"disk full at once", {FailingOps::write_step, ENOSPC}, "No space left on device"},
        {"disk full half way", {FailingOps::write_step, ENOSPC, 3, 5}, "No space left on device"},
        {"a write that makes no progress", {FailingOps::write_step, 0, 2, 5}, "No space left on device"},
        {"flush fails", {FailingOps::fsync_step, EIO}, "Input/output error"},
        {"close reports a lost write", {FailingOps::close_step, EDQUOT}, "Disk quota exceeded"},
        {"rename fails", {FailingOps::rename_step, EXDEV}, "Invalid cross-device link"},
    };
    const std::string old_bytes = "\"keep me\"\r\n\"exactly\"\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const fs::path file = dir.path() / "file4.dtt";
        write_bytes(file, old_bytes);
        const auto error = orvanta::save_list_file(file, {"new", "entries", "of the wish list"}, c.ops);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->file, file);
        EXPECT_EQ(error->reason, c.reason);
        EXPECT_NE(error->message().find(file.string()), std::string::npos);
        EXPECT_NE(error->message().find(c.reason), std::string::npos);
        EXPECT_TRUE(same_bytes(old_bytes, file_bytes(file)));
        EXPECT_EQ(dir.names(), std::vector<std::string>{"file4.dtt"});
    }
}

TEST(ListFileSave, AnInterruptedWriteIsRetried) {
    TempFolder dir;
    const fs::path file = dir.path() / "file3.dtt";
    ASSERT_FALSE(orvanta::save_list_file(file, {"abc"}, FailingOps{FailingOps::write_step, EINTR, 2, 3}));
    EXPECT_TRUE(same_bytes("\"abc\"\r\n", file_bytes(file)));
}

TEST(ListFileSave, RealFailuresOfTheSystem) {
    TempFolder dir;
    // The program's folder is not a folder.
    write_bytes(dir.path() / "plain", "x");
    auto error = orvanta::save_list_file(dir.path() / "plain" / "file3.dtt", {"a"});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->reason, "Not a directory");

    // The list file's name is taken by a folder.
    fs::create_directories(dir.path() / "file3.dtt" / "inside");
    error = orvanta::save_list_file(dir.path() / "file3.dtt", {"a"});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->reason, "Is a directory");
    EXPECT_TRUE(fs::exists(dir.path() / "file3.dtt" / "inside"));
}

// A file-size limit fails the write itself, even for root.
TEST(ListFileSave, AFileSizeLimitLeavesTheOldFile) {
    TempFolder dir;
    const fs::path file = dir.path() / "file4.dtt";
    const std::string old_bytes = "\"old\"\r\n";
    write_bytes(file, old_bytes);

    struct LimitGuard {
        rlimit saved{};
        sighandler_t old_handler;
        explicit LimitGuard(rlim_t bytes) : old_handler(::signal(SIGXFSZ, SIG_IGN)) {
            ::getrlimit(RLIMIT_FSIZE, &saved);
            rlimit small = saved;
            small.rlim_cur = bytes;
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
        ~LimitGuard() {
            ::setrlimit(RLIMIT_FSIZE, &saved);
            ::signal(SIGXFSZ, old_handler);
        }
    };
    std::optional<orvanta::SaveError> error;
    {
        LimitGuard limit(16);
        error = orvanta::save_list_file(file, {"a list longer than sixteen bytes"});
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(error->reason, "File too large");
    EXPECT_TRUE(same_bytes(old_bytes, file_bytes(file)));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"file4.dtt"});
}

TEST(ListFileSave, KeepsTheOldFilesPermissions) {
    TempFolder dir;
    const fs::path file = dir.path() / "file3.dtt";
    write_bytes(file, "");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_FALSE(orvanta::save_list_file(file, {"a"}));
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}
