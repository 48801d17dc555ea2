// The list file format: bytes written, entries read back, and saves that fail.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iomanip>
#include <iostream>
#include <random>
#include <sstream>

#include "lists/list_file.hpp"
#include "support/bytes.hpp"
#include "support/failing_reads.hpp"
#include "support/temp_folder.hpp"

namespace fs = std::filesystem;
using orvanta::list_file_bytes;
using orvanta::ListKind;
using orvanta::parse_list_file;
using Entries = std::vector<std::string>;
using orvanta::test::file_bytes;
using orvanta::test::ReadsFailingAt;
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
        {"numbers in their plain form",
         "1.50,-0.0,+12.,.5,-007.250",
         {"1.5", "0", "12", "0.5", "-7.25"},
         {"1.50", "-0.0", "+12.", ".5", "-007.250"}},
        {"every digit of a long number kept",
         "000123456789012345678901234567890.10",
         {"123456789012345678901234567890.1"},
         {"000123456789012345678901234567890.10"}},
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
        {"hand-made file",
         fixture("hand_made.dtt"),
         {"a", "b", "7", "1.5", "x", "y", "say \"hi\" ok", "last"},
         {"a", "b", "007", "1.50  ", "x", "y", "say \"hi\" ok", "last"}},
        {"a leading byte-order mark skipped", "\xEF\xBB\xBF\"a\"", {"a"}, {}},
        {"a NUL byte shows as a symbol",
         std::string("\"a\0b\"", 5),
         {"a\xE2\x90\x80"
          "b"},
         {}},
        // Each entry on its own: one Windows-1252 byte leaves the UTF-8 ones alone.
        {"UTF-8 and Windows-1252 entries in one file",
         "\"caf\xC3\xA9\"\r\n\"caf\xE9\"\r\n\xE2\x82\xAC 5,\x80 5\r\n",
         {"caf\xC3\xA9", "caf\xC3\xA9", "\xE2\x82\xAC 5", "\xE2\x82\xAC 5"},
         {}},
        {"a byte-order mark before Windows-1252", "\xEF\xBB\xBF\"\xE9\"", {"\xC3\xA9"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parse_list_file(c.bytes, ListKind::trade), c.trade);
        EXPECT_EQ(parse_list_file(c.bytes, ListKind::wish), c.wish.empty() ? c.trade : c.wish);
    }
}

TEST(ListFileRead, TextThatIsNotUtf8IsWindows1252) {
    const Entries expected = {"Caf\xC3\xA9 \xE2\x82\xAC 5",      // é, €
                              "\xE2\x80\x9Cquoted\xE2\x80\x9D",  // curly quotes
                              "\xC2\x81\xC2\x8D", "\xC3\xBF"};   // undefined bytes kept, ÿ
    EXPECT_EQ(parse_list_file(fixture("windows1252.dtt"), ListKind::wish), expected);
    // UTF-8 is left as it is, even where it could be read as Windows-1252.
    EXPECT_EQ(parse_list_file("\"\xC3\xA9\"", ListKind::wish), Entries{"\xC3\xA9"});
    // Overlong forms and surrogates are not UTF-8.
    EXPECT_EQ(orvanta::decode_list_entry("\xC0\xAF"), "\xC3\x80\xC2\xAF");
    EXPECT_EQ(orvanta::decode_list_entry("\xED\xA0\x80"), "\xC3\xAD\xC2\xA0\xE2\x82\xAC");
}

// Only a regular file, or a link to one, is read; anything else at the name
// gives one empty entry and says what it is, without waiting on it and
// without reading from it. A missing file says nothing.
TEST(ListFileRead, WhatIsNotARegularFileIsNeverOpenedAndSaysWhatItIs) {
    TempFolder dir;
    const fs::path three = dir.path() / "three.dtt", fifo = dir.path() / "fifo.dtt";
    write_bytes(three, fixture("three_entries.dtt"));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A writer holds the FIFO open with a line waiting in it: a reader that
    // opened it would get that line.
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "\"from the fifo\"\r\n", 17), 17);
    const fs::path unwritten_fifo = dir.path() / "no writer.dtt";
    ASSERT_EQ(::mkfifo(unwritten_fifo.c_str(), 0600), 0);
    const fs::path socket_file = dir.path() / "socket.dtt";
    const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socket_file.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(sock, 1), 0);
    fs::create_directory(dir.path() / "folder.dtt");
    fs::create_symlink(three, dir.path() / "link.dtt");
    fs::create_symlink("link.dtt", dir.path() / "link to link.dtt");
    fs::create_symlink(fifo, dir.path() / "link to fifo.dtt");
    fs::create_symlink("/dev/zero", dir.path() / "zero.dtt");  // endless, if it were read
    fs::create_symlink("missing.dtt", dir.path() / "dangling.dtt");
    // Read up to the size it has when opened; /proc files say 0 whatever they hold.
    fs::create_symlink("/proc/self/status", dir.path() / "status.dtt");
    write_bytes(dir.path() / "empty.dtt", "");

    struct Case {
        const char* name;
        Entries entries;
        const char* unread = nullptr;  // nullptr: nothing to say
    };
    const char* fifo_said = "it is a named pipe (FIFO), not a file";
    const char* device_said = "it is a device, not a file";
    const Case cases[] = {
        {"three.dtt", {"abc", "", ", a, b "}},
        {"link.dtt", {"abc", "", ", a, b "}},
        {"link to link.dtt", {"abc", "", ", a, b "}},
        {"empty.dtt", {""}},
        {"missing.dtt", {""}},
        {"dangling.dtt", {""}},
        {"folder.dtt", {""}, "Is a directory"},
        {"fifo.dtt", {""}, fifo_said},
        {"no writer.dtt", {""}, fifo_said},
        {"link to fifo.dtt", {""}, fifo_said},
        {"socket.dtt", {""}, "it is a socket, not a file"},
        {"zero.dtt", {""}, device_said},
        {"status.dtt", {""}},
        {"/dev/tty", {""}, fs::exists("/dev/tty") ? device_said : nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir.path() / c.name;
        // Read aside, so that a read that waits fails here instead of hanging.
        auto reading = std::async(std::launch::async, [&] { return orvanta::read_list_file(path, ListKind::wish); });
        if (reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "reading waits";
            // Let it go: a writer that comes and goes ends a waiting open and read.
            ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
            ::close(::open(path.c_str(), O_RDWR | O_CLOEXEC));
        }
        const orvanta::ListFileContents got = reading.get();
        EXPECT_EQ(got.entries, c.entries);
        EXPECT_EQ(got.unread, c.unread ? std::optional<std::string>(c.unread) : std::nullopt);
    }
    // The line is still waiting: nothing read it.
    char buf[32];
    EXPECT_EQ(::read(writer, buf, sizeof buf), 17);
    ::close(writer);
    ::close(sock);
}

// A file that breaks off part way gives what was read before the break and
// says why the rest is missing; the entries read keep their own marks.
TEST(ListFileRead, AFileThatCannotBeReadWholeSaysWhy) {
    TempFolder dir;
    const fs::path file = dir / "file4.dtt";
    // Lines start at bytes 0, 5, 19 and 27; 32 bytes in all.
    write_bytes(file, "\"a\"\r\n\"say \"\"hi\"\"\"\r\n\"b, c\"\r\n\"d\"\r\n");
    struct Case {
        std::size_t at;
        int error;
        Entries entries;
        const char* unread;  // nullptr: read whole
    };
    const Case cases[] = {
        {0, EIO, {""}, "Input/output error after 0 of 32 bytes"},
        {5, ENOMEM, {"a"}, "Cannot allocate memory after 5 of 32 bytes"},
        {13, EIO, {"a", "say \"h"}, "Input/output error after 13 of 32 bytes"},
        {23, EIO, {"a", "say \"hi\"", "b, "}, "Input/output error after 23 of 32 bytes"},
        {31, ENOMEM, {"a", "say \"hi\"", "b, c", "d"}, "Cannot allocate memory after 31 of 32 bytes"},
        {32, EIO, {"a", "say \"hi\"", "b, c", "d"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at byte " << c.at << ", " << std::strerror(c.error));
        const auto read = orvanta::read_list_file(file, ListKind::wish, ReadsFailingAt(c.at, c.error));
        EXPECT_EQ(read.entries, c.entries);
        if (c.unread)
            EXPECT_EQ(read.unread, std::optional<std::string>(c.unread));
        else
            EXPECT_EQ(read.unread, std::nullopt);
    }
    // Read without a fault, and a missing file, say nothing.
    EXPECT_EQ(orvanta::read_list_file(file, ListKind::wish).unread, std::nullopt);
    EXPECT_EQ(orvanta::read_list_file(dir / "missing.dtt", ListKind::wish).unread, std::nullopt);
}

// A file far larger than memory is not read at all, and says so. Only where
// the file system keeps a sparse file small; root reads any file, so the
// unreadable file is tried only for others.
TEST(ListFileRead, AFileTooLargeToHoldOrNotToBeReadSaysWhy) {
    TempFolder dir;
    const fs::path huge = dir / "file3.dtt";
    struct Case {
        std::int64_t size;
        const char* holds;
    };
    const Case cases[] = {
        {1073741825, "1,073,741,825"},  // one byte past the most a list is read from
        {68719476736, "68,719,476,736"},
        {100000000000, "100,000,000,000"},  // a group of three first: no separator before it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holds);
        write_bytes(huge, "\"a\"\r\n");
        ASSERT_EQ(::truncate(huge.c_str(), c.size), 0) << std::strerror(errno);
        struct stat st {};
        ASSERT_EQ(::stat(huge.c_str(), &st), 0);
        if (st.st_blocks * 512 > (std::int64_t{1} << 30)) {
            GTEST_SKIP() << "the file system here keeps no sparse files";
        }
        // Not a byte of it is read: a read would fail at once, and quickly.
        const auto read = orvanta::read_list_file(huge, ListKind::trade, ReadsFailingAt(0, EIO));
        EXPECT_EQ(read.entries, Entries{""});
        EXPECT_EQ(read.unread, std::optional<std::string>(std::string("Cannot allocate memory: the file holds ") +
                                                          c.holds + " bytes, more than a list can be read from"));
        fs::remove(huge);
    }
    if (::geteuid() != 0) {
        write_bytes(huge, "\"a\"\r\n");
        fs::permissions(huge, fs::perms::none);
        EXPECT_EQ(orvanta::read_list_file(huge, ListKind::trade).unread,
                  std::optional<std::string>("Permission denied"));
    }
}

// Any list the user can make comes back from its file as it was.
TEST(ListFileRoundTrip, EveryTextComesBackAsWritten) {
    const std::vector<std::string> pieces = {"\"",
                                             "\"\"",
                                             ",",
                                             " ",
                                             "\r",
                                             "\n",
                                             "\r\n",
                                             "a",
                                             "Z",
                                             "007",
                                             "1.5",
                                             "-",
                                             "#",
                                             "\t",
                                             "\xC3\xA9",
                                             "\xE2\x82\xAC",
                                             "\xF0\x9F\x98\x80",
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

// Whether the file system gives unnamed files (O_TMPFILE) or a save must name
// its new file from the start.
enum class Way { unnamed, named };
const char* way_name(Way w) { return w == Way::unnamed ? "unnamed file" : "named file"; }

// A save's file operations on a file system either way, one step failing the
// `nth` time it is called with `err`, or, with `kill`, the process killed
// there before the step is taken.
struct SaveOps : orvanta::SaveFileOps {
    enum Step { none, open_step, link_step, write_step, fsync_step, close_step, rename_step };
    Way way = Way::unnamed;
    Step step = none;
    int err = 0;
    int nth = 1;
    std::size_t short_write = 0;  // let writes through this many bytes at a time
    bool kill = false;
    mutable int calls = 0;
    mutable bool linked = false;  // the unnamed file got its temporary name

    SaveOps(Step s = none, int e = 0, int n = 1, std::size_t w = 0) : step(s), err(e), nth(n), short_write(w) {}
    SaveOps& on(Way w) { return way = w, *this; }

    bool fails(Step s) const {
        if (s != step || ++calls != nth) return false;
        if (kill) ::raise(SIGKILL);
        return true;
    }
    int open_unnamed(const char* folder) const override {
        if (way == Way::named) return errno = EOPNOTSUPP, -1;
        if (step == open_step) return errno = err, -1;  // the folder takes no new file at all
        return SaveFileOps::open_unnamed(folder);
    }
    int link_unnamed(int fd, const char* path) const override {
        if (fails(link_step)) return errno = err, -1;
        const int r = SaveFileOps::link_unnamed(fd, path);
        linked = linked || r == 0;
        return r;
    }
    int open_new(const char* p) const override {
        if (fails(open_step)) return errno = err, -1;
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
        if (kill && step == close_step) fails(close_step);
        const int r = SaveFileOps::close(fd);  // closed either way, as the system does
        if (!kill && fails(close_step)) return errno = err, -1;
        return r;
    }
    int rename(const char* f, const char* t) const override {
        if (fails(rename_step)) return errno = err, -1;
        return SaveFileOps::rename(f, t);
    }
};

}  // namespace

TEST(ListFileSave, WritesTheWholeListAndLeavesNothingBeside) {
    for (Way way : {Way::unnamed, Way::named}) {
        SCOPED_TRACE(way_name(way));
        TempFolder dir;
        const fs::path file = dir.path() / "file3.dtt";
        write_bytes(file, "\"old\"\r\n\"longer old list\"\r\n");
        const SaveOps ops = SaveOps().on(way);
        ASSERT_FALSE(orvanta::save_list_file(file, {"", "abc"}, ops));
        EXPECT_EQ(ops.linked, way == Way::unnamed);
        EXPECT_TRUE(same_bytes(fixture("empty_and_abc.dtt"), file_bytes(file)));
        ASSERT_FALSE(orvanta::save_list_file(file, {}, ops));
        EXPECT_EQ(fs::file_size(file), 0u);
        EXPECT_EQ(dir.names(), std::vector<std::string>{"file3.dtt"});
    }
}

// Where the unnamed file cannot be named (no /proc), the save goes the named way.
TEST(ListFileSave, AnUnnamedFileThatCannotBeNamedIsWrittenAgainNamed) {
    TempFolder dir;
    const fs::path file = dir.path() / "file4.dtt";
    ASSERT_FALSE(orvanta::save_list_file(file, {"a", "b"}, SaveOps(SaveOps::link_step, ENOENT)));
    EXPECT_TRUE(same_bytes("\"a\"\r\n\"b\"\r\n", file_bytes(file)));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"file4.dtt"});
}

TEST(ListFileSave, AFailureLeavesTheOldFileAsItWasAndSaysWhy) {
    struct Case {
        const char* what;
        SaveOps ops;
        const char* reason;
    };
    const Case cases[] = {
        {"folder not writable", {SaveOps::open_step, EACCES}, "Permission denied"},
        {"disk full at once", {SaveOps::write_step, ENOSPC}, "No space left on device"},
        {"disk full half way", {SaveOps::write_step, ENOSPC, 3, 5}, "No space left on device"},
        {"a write that makes no progress", {SaveOps::write_step, 0, 2, 5}, "No space left on device"},
        {"flush fails", {SaveOps::fsync_step, EIO}, "Input/output error"},
        {"close reports a lost write", {SaveOps::close_step, EDQUOT}, "Disk quota exceeded"},
        {"rename fails", {SaveOps::rename_step, EXDEV}, "Invalid cross-device link"},
    };
    const std::string old_bytes = "\"keep me\"\r\n\"exactly\"\r\n";
    for (Way way : {Way::unnamed, Way::named}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << way_name(way));
            TempFolder dir;
            const fs::path file = dir.path() / "file4.dtt";
            write_bytes(file, old_bytes);
            SaveOps ops = c.ops;
            const auto error = orvanta::save_list_file(file, {"new", "entries", "of the wish list"}, ops.on(way));
            ASSERT_TRUE(error);
            EXPECT_EQ(error->file, file);
            EXPECT_EQ(error->reason, c.reason);
            EXPECT_NE(error->message().find(file.string()), std::string::npos);
            EXPECT_NE(error->message().find(c.reason), std::string::npos);
            EXPECT_TRUE(same_bytes(old_bytes, file_bytes(file)));
            EXPECT_EQ(dir.names(), std::vector<std::string>{"file4.dtt"});
        }
    }
}

// A save killed at any point leaves the old file as it was and, once the
// unnamed file has its name, one file that the next start removes.
TEST(ListFileSave, ASaveKilledAnywhereLeavesTheOldFileAndNothingTheNextStartKeeps) {
    struct Case {
        const char* what;
        SaveOps::Step step;
        int nth;
        bool named_unnamed;  // the unnamed file already has its temporary name
    };
    const Case cases[] = {
        {"before writing", SaveOps::write_step, 1, false},
        {"half way through writing", SaveOps::write_step, 3, false},
        {"before the flush", SaveOps::fsync_step, 1, false},
        {"before naming", SaveOps::link_step, 1, false},
        {"before closing", SaveOps::close_step, 1, true},
        {"before the rename", SaveOps::rename_step, 1, true},
    };
    const std::string old_bytes = "\"old\"\r\n";
    for (Way way : {Way::unnamed, Way::named}) {
        for (const Case& c : cases) {
            if (way == Way::named && c.step == SaveOps::link_step) continue;
            SCOPED_TRACE(testing::Message() << "killed " << c.what << ", " << way_name(way));
            TempFolder dir;
            const fs::path file = dir.path() / "file3.dtt";
            write_bytes(file, old_bytes);
            write_bytes(dir.path() / "file4.dtt", "\"other list\"\r\n");
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                SaveOps ops(c.step, 0, c.nth, 4);
                ops.kill = true;
                (void)orvanta::save_list_file(file, {"a new list", "much longer than the old one"}, ops.on(way));
                ::_exit(0);  // not killed: the case is wrong
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "not killed: " << status;
            EXPECT_TRUE(same_bytes(old_bytes, file_bytes(file)));
            const bool left_one = way == Way::named || c.named_unnamed;
            auto names = dir.names();
            EXPECT_EQ(names.size(), left_one ? 3u : 2u) << testing::PrintToString(names);
            orvanta::remove_abandoned_save_files(dir.path());
            EXPECT_EQ(dir.names(), (std::vector<std::string>{"file3.dtt", "file4.dtt"}));
            EXPECT_TRUE(same_bytes(old_bytes, file_bytes(file)));
        }
    }
}

// At start only files of exactly a save's naming go, and only regular ones.
TEST(ListFileSave, AbandonedSaveFilesAreRemovedAndNothingElse) {
    TempFolder dir;
    const std::vector<std::string> abandoned = {".file3.dtt.0123abcd.tmp", ".file4.dtt.deadbeef.tmp",
                                                ".file3.dtt.00000000.tmp"};
    const std::vector<std::string> kept = {".file3.dtt.0123ABCD.tmp",
                                           ".file3.dtt.0123abc.tmp",
                                           ".file3.dtt.0123abcde.tmp",
                                           ".file5.dtt.01234567.tmp",
                                           "file3.dtt.01234567.tmp",
                                           ".file3.dtt.01234567.tmpx",
                                           ".file3.dtt.01234567.tm",
                                           ".file3.dtt..tmp",
                                           ".file3.dtt.0123abcd.tmp.old",
                                           "..file3.dtt.0123abcd.tmp",
                                           "file3.dtt",
                                           "file4.dtt",
                                           ".orvanta.lock",
                                           ".file4.dtt.0000000g.tmp",
                                           ".file3.dttx01234567.tmp"};
    for (const auto& n : abandoned) write_bytes(dir.path() / n, "x");
    for (const auto& n : kept) write_bytes(dir.path() / n, "x");
    // Named like an abandoned one, but a folder, and a link to a file elsewhere.
    fs::create_directory(dir.path() / ".file4.dtt.11111111.tmp");
    TempFolder elsewhere;
    write_bytes(elsewhere.path() / "target", "keep");
    fs::create_symlink(elsewhere.path() / "target", dir.path() / ".file3.dtt.22222222.tmp");

    orvanta::remove_abandoned_save_files(dir.path());
    std::vector<std::string> expected = kept;
    expected.push_back(".file4.dtt.11111111.tmp");
    expected.push_back(".file3.dtt.22222222.tmp");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.names(), expected);
    EXPECT_EQ(file_bytes(elsewhere.path() / "target"), "keep");
    orvanta::remove_abandoned_save_files(dir.path() / "no such folder");  // nothing to do, no harm
}

TEST(ListFileSave, AnInterruptedWriteIsRetried) {
    TempFolder dir;
    const fs::path file = dir.path() / "file3.dtt";
    ASSERT_FALSE(orvanta::save_list_file(file, {"abc"}, SaveOps{SaveOps::write_step, EINTR, 2, 3}));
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

// SAVE through a link writes the file it leads to, in that file's folder,
// and leaves the link a link; what cannot be written there fails as usual.
TEST(ListFileSave, ALinkIsSavedThroughToItsTarget) {
    struct Case {
        const char* what;
        const char* link;    // the list file's link, relative to the program's folder
        const char* target;  // the file written, relative to the temp folder
        bool target_exists;
        SaveOps ops;
        const char* reason;  // nullptr: saved
        int chain = 0;       // links shared/chain1.dtt .. chainN.dtt, each to the next, the last to lists/file3.dtt
    };
    const Case cases[] = {
        {"a link beside it", "mine.dtt", "app/mine.dtt", true, {}, nullptr},
        {"a link into another folder", "../shared/lists/file3.dtt", "shared/lists/file3.dtt", true, {}, nullptr},
        {"a link to a link", "../shared/link.dtt", "shared/lists/file3.dtt", true, {}, nullptr},
        {"a link to a file not there yet", "../shared/lists/new.dtt", "shared/lists/new.dtt", false, {}, nullptr},
        {"the named way", "../shared/lists/file3.dtt", "shared/lists/file3.dtt", true, SaveOps().on(Way::named),
         nullptr},
        {"a target's folder that takes no file", "../shared/lists/file3.dtt", "shared/lists/file3.dtt", true,
         SaveOps(SaveOps::open_step, EACCES), "Permission denied"},
        // Written nowhere; the other files are left alone.
        {"a link that leads to itself",
         "file3.dtt",
         "shared/lists/file3.dtt",
         true,
         {},
         "Too many levels of symbolic links"},
        // 40 links in all are followed, as the system follows them; the 41st is one too many.
        {"40 links", "../shared/chain1.dtt", "shared/lists/file3.dtt", true, {}, nullptr, 39},
        {"41 links",
         "../shared/chain1.dtt",
         "shared/lists/file3.dtt",
         true,
         {},
         "Too many levels of symbolic links",
         40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        fs::create_directories(dir / "app");
        fs::create_directories(dir / "shared" / "lists");
        const std::string old_bytes = "\"old\"\r\n";
        write_bytes(dir / "shared" / "lists" / "file3.dtt", old_bytes);
        write_bytes(dir / "app" / "mine.dtt", old_bytes);
        fs::create_symlink("lists/file3.dtt", dir / "shared" / "link.dtt");
        for (int i = 1; i <= c.chain; ++i)
            fs::create_symlink(i == c.chain ? "lists/file3.dtt" : "chain" + std::to_string(i + 1) + ".dtt",
                               dir / "shared" / ("chain" + std::to_string(i) + ".dtt"));
        const fs::path list_file = dir / "app" / "file3.dtt";
        fs::create_symlink(c.link, list_file);
        const fs::path target = dir / c.target;
        if (!c.target_exists) fs::remove(target);

        const auto error = orvanta::save_list_file(list_file, {"a", "b"}, c.ops);
        EXPECT_TRUE(fs::is_symlink(list_file));
        EXPECT_EQ(fs::read_symlink(list_file), fs::path(c.link));
        if (c.reason) {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->reason, c.reason);
            EXPECT_NE(error->message().find(c.reason), std::string::npos);
            if (c.target_exists) {
                EXPECT_TRUE(same_bytes(old_bytes, file_bytes(target)));
            }
        } else {
            EXPECT_FALSE(error) << error->message();
            EXPECT_TRUE(same_bytes("\"a\"\r\n\"b\"\r\n", file_bytes(target)));
            EXPECT_FALSE(fs::is_symlink(target));
        }
        // Nothing left beside either end.
        for (const fs::path& folder : {dir / "app", target.parent_path()})
            for (const auto& e : fs::directory_iterator(folder))
                EXPECT_FALSE(e.path().filename().string().ends_with(".tmp")) << e.path();
    }
}

// A link into a folder the user may not write: the usual failure, nothing
// lost. Root writes anywhere, so only for others.
TEST(ListFileSave, ALinkIntoAFolderThatCannotBeWrittenFailsAndLosesNothing) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    TempFolder dir;
    fs::create_directories(dir / "shared");
    write_bytes(dir / "shared" / "file4.dtt", "\"old\"\r\n");
    fs::create_symlink(dir / "shared" / "file4.dtt", dir / "file4.dtt");
    fs::permissions(dir / "shared", fs::perms::owner_read | fs::perms::owner_exec);
    const auto error = orvanta::save_list_file(dir / "file4.dtt", {"new"});
    fs::permissions(dir / "shared", fs::perms::owner_all);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->reason, "Permission denied");
    EXPECT_EQ(error->file, dir / "shared" / "file4.dtt");
    EXPECT_EQ(file_bytes(dir / "shared" / "file4.dtt"), "\"old\"\r\n");
    EXPECT_TRUE(fs::is_symlink(dir / "file4.dtt"));
}

// Only a regular file, or nothing, is replaced. A device at the list's name
// or at the end of its link ("ln -s /dev/null file3.dtt" to switch a list
// off) reads as a missing file and is never replaced: as root that would put
// a list file in place of /dev/null for the whole machine. Nor is a FIFO or
// a socket another program listens on.
TEST(ListFileSave, OnlyAPlainFileIsReplaced) {
    TempFolder dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, (dir / "socket").c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    struct Case {
        const char* target;
        const char* reason;
    };
    std::vector<Case> cases = {{"pipe", "it is a named pipe (FIFO), not a file"},
                               {"socket", "it is a socket, not a file"}};
    // Root can make a device of its own, the same as /dev/null; never the real one here.
    if (::mknod((dir / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0)
        cases.push_back({"null", "it is a device, not a file"});
    else
        std::cout << "[   NOTE   ] no device can be made here: only the FIFO and the socket\n";
    for (const Case& c : cases) {
        const std::string link = std::string("link to ") + c.target + ".dtt";
        fs::create_symlink(c.target, dir / link);
        fs::create_symlink(link, dir / ("link to " + link));
        for (const std::string& name : {std::string(c.target), link, "link to " + link}) {
            SCOPED_TRACE(name);
            for (const Way way : {Way::unnamed, Way::named}) {
                const auto error = orvanta::save_list_file(dir / name, {"a"}, SaveOps().on(way));
                ASSERT_TRUE(error);
                EXPECT_EQ(error->reason, c.reason);
                EXPECT_EQ(error->file, dir / c.target);
                EXPECT_EQ(error->message(), "The list could not be saved to " + (dir / c.target).string() + ": " +
                                                c.reason +
                                                ".\nThe file was left as it was, and the list is unchanged.");
            }
        }
        EXPECT_TRUE(fs::is_symlink(dir / link));
    }
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
    EXPECT_TRUE(fs::is_socket(dir / "socket"));
    if (cases.size() == 3) {
        EXPECT_TRUE(fs::is_character_file(dir / "null"));
    }
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(e.path().filename().string().ends_with(".tmp")) << e.path();
    ::close(sock);
    // A missing file, at the name or at the end of a link, is simply written.
    fs::create_symlink("not yet.dtt", dir / "link to nothing.dtt");
    for (const char* name : {"new.dtt", "link to nothing.dtt"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(orvanta::save_list_file(dir / name, {"a"}));
    }
    EXPECT_EQ(file_bytes(dir / "new.dtt"), "\"a\"\r\n");
    EXPECT_EQ(file_bytes(dir / "not yet.dtt"), "\"a\"\r\n");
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
