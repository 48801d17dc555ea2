/*
 * Holds the saved list of watches to its text form: what the writer gives byte for byte, how much
 * the parser keeps of damaged input, and when a save may replace what is on disk. One sample
 * exists both as a Watch and as file text, and most damaged inputs are that text with an edit.
 * Parsing returns the watches it could keep and an optional reason why not everything was read.
 * The disk tests pass one KeptFile first to the read and then to the save, because what the read
 * found decides whether the save may write.
 */
#include "prices/watch_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.hpp"

using namespace orvanta;

namespace {

constexpr std::int64_t t0 = 1'735'911'900;

// The in-memory twin of the sample text below. The history has one check of each kind used here; a
// price goes with the price check and a reason with the failed one, and the others leave both
// empty.
Watch sample_watch() {
    Watch w;
    w.target = {1,
                "http://www.swagvault.example.com/index.php?ref=2530",
                "Amberwatch",
                "Amberwatch \u00b7 Horde \u00b7 10 min \u00b7 in stock",
                "10,000 g",
                "USD"};
    w.began = t0;
    w.first = {11334, "$113.34"};
    w.last = {11000, "$110.00"};
    w.seen = {11334, "$113.34"};
    w.below = WatchPrice{11200, "$112.00"};
    w.history = {{t0 + 900, CheckKind::price, {11000, "$110.00"}, ""},
                 {t0 + 1800, CheckKind::gone, {}, ""},
                 {t0 + 2700, CheckKind::moved, {}, ""},
                 {t0 + 3600, CheckKind::failed, {}, "Could not connect to 127.0.0.1: Connection refused"}};
    return w;
}

const std::string sample_file =
    "Orvanta watched prices 1\n"
    "every 30\n"
    "watch\n"
    "shop 1\n"
    "page http://www.swagvault.example.com/index.php?ref=2530\n"
    "text Amberwatch\n"
    "row Amberwatch \u00b7 Horde \u00b7 10 min \u00b7 in stock\n"
    "amount 10,000 g\n"
    "currency USD\n"
    "began 1735911900 11334 $113.34\n"
    "last 11000 $110.00\n"
    "seen 11334 $113.34\n"
    "below 11200 $112.00\n"
    "check 1735912800 price 11000 $110.00\n"
    "check 1735913700 gone\n"
    "check 1735914600 moved\n"
    "check 1735915500 failed Could not connect to 127.0.0.1: Connection refused\n"
    "end\n";

// Changes the first match only. A pattern that is not found fails the test but gives the text back
// unchanged; EXPECT is used since ASSERT cannot stand in a function that returns a value.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    const auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

}  // namespace

TEST(WatchFile, WritesTheDocumentedFormAndReadsItBack) {
    std::vector<Watch> watches = {sample_watch()};
    EXPECT_EQ(watch_file_bytes(30, watches), sample_file);
    const auto read = parse_watch_file(sample_file);
    EXPECT_EQ(read.unread, std::nullopt);
    EXPECT_EQ(read.check_minutes, 30);
    ASSERT_EQ(read.watches.size(), 1u);
    EXPECT_EQ(read.watches[0], sample_watch());
}

TEST(WatchFile, EveryTextComesBackAsItWas) {
    Watch w = sample_watch();
    w.below.reset();
    // A real line break and a typed backslash followed by n stand in one value; they must stay
    // distinct, which needs the backslash itself to be escaped.
    w.target.row = "back\\slash, line\nbreak, cr\r, tab\t, nul\x01 and \x7f, \\n as typed, \"quotes\" \u20ac";
    w.target.page = "http://a.test/?q=a b&c=\xe2\x80\xa6";
    w.target.currency = "";
    w.history.push_back({t0 + 4000, CheckKind::failed, {}, ""});
    w.history.push_back({t0 + 5000, CheckKind::price, {0, "0,00 \u20ac"}, ""});
    std::vector<Watch> watches = {w, sample_watch()};
    const std::string bytes = watch_file_bytes(15, watches);
    EXPECT_EQ(bytes.find('\t'), std::string::npos);
    EXPECT_EQ(bytes.find('\r'), std::string::npos);
    const auto read = parse_watch_file(bytes);
    EXPECT_EQ(read.unread, std::nullopt);
    ASSERT_EQ(read.watches.size(), 2u);
    EXPECT_EQ(read.watches[0], w);
    EXPECT_EQ(read.watches[1], sample_watch());
}

// A damaged shop, text, row or amount costs the whole watch; a damaged last price or check costs
// that line alone. Reading goes on after the damage, as the case of the row that is not UTF-8
// shows: the second watch behind it is still had.
TEST(WatchFile, ReadsHostileBytesAsFarAsTheyGoAndSaysWhyNotAll) {
    const std::string cut_mid_line = sample_file.substr(0, sample_file.find("check 1735914600") + 9);
    const std::string cut_mid_block = sample_file.substr(0, sample_file.find("end\n"));
    const std::string second = replaced(replaced(sample_file, "Orvanta watched prices 1\nevery 30\n", ""),
                                        "Amberwatch \u00b7", "Kazzak \u00b7");
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t watches;
        // Of the first watch kept, which is the second block when the first was lost; not compared
        // when no watch is expected.
        std::size_t checks_of_first;
        std::optional<std::string> unread;
    };
    // The NUL case gives the string its length, 10 + 1 + 5 = 16, as a plain literal would stop at
    // the NUL. Where one line is watched twice, the repeated block has one check removed: the
    // expected 4 checks, not 3, show that the earlier block is kept.
    const Case cases[] = {
        {"nothing at all: no watch, nothing unread", "", 0, 0, std::nullopt},
        {"a header alone", "Orvanta watched prices 1\n", 0, 0, std::nullopt},
        {"a byte-order mark and CR LF line ends",
         "\xEF\xBB\xBF" + replaced(sample_file, "\ncheck 1735912800", "\r\ncheck 1735912800"), 1, 4, std::nullopt},
        {"another file's text", "\"Amberwatch\"\r\n\"Kazzak\"\r\n", 0, 0,
         "it does not begin with \"Orvanta watched prices 1\""},
        {"a newer version of the file", replaced(sample_file, "prices 1", "prices 2"), 0, 0,
         "it does not begin with \"Orvanta watched prices 1\""},
        {"cut in the middle of a line: the cut line goes", cut_mid_line, 1, 2,
         "the file ends in the middle of line 16"},
        {"cut in the middle of a watch: what was read of it stays", cut_mid_block, 1, 4,
         "the file ends inside the watch that begins on line 3"},
        {"a row that is not UTF-8: the watch cannot be had",
         replaced(sample_file, "row Amberwatch \u00b7", "row Amberwatch \xb7") + second, 1, 4,
         "line 7 is not UTF-8 text"},
        {"an escape that makes invalid UTF-8", replaced(sample_file, "row Amberwatch", "row \\xC3Amberwatch"), 0, 0,
         "line 7 holds a value the program does not write"},
        {"a check that is not UTF-8 goes alone", replaced(sample_file, "check 1735913700 gone", "check 17359\xff gone"),
         1, 3, "line 15 is not UTF-8 text"},
        {"a NUL byte in a line", replaced(sample_file, "text Amberwatch", std::string("text Amber\0watch", 16)), 0, 0,
         "line 6 holds a value the program does not write"},
        {"an escape the writer never writes", replaced(sample_file, "amount 10,000 g", "amount 10,000\\tg"), 0, 0,
         "line 8 holds a value the program does not write"},
        {"a field not known", replaced(sample_file, "end\n", "colour red\nend\n"), 1, 4,
         "line 18 is not one the program writes"},
        {"a shop that is not one of the four", replaced(sample_file, "shop 1", "shop 5"), 0, 0,
         "line 4 holds a value the program does not write"},
        {"a field twice", replaced(sample_file, "shop 1\n", "shop 1\nshop 2\n"), 1, 4,
         "line 5 repeats a field of its watch"},
        {"a negative price", replaced(sample_file, "last 11000", "last -11000"), 1, 4,
         "line 11 holds a value the program does not write"},
        {"a price of more digits than a number holds", replaced(sample_file, "last 11000", "last 1234567890123456789"),
         1, 4, "line 11 holds a value the program does not write"},
        {"a check of a kind not known", replaced(sample_file, "check 1735913700 gone", "check 1735913700 vanished"), 1,
         3, "line 15 is not a check the program writes"},
        {"a watch with no end before the next", replaced(sample_file, "end\n", "") + second, 2, 4,
         "the watch that begins on line 3 has no end"},
        {"a watch without its row",
         replaced(sample_file, "row Amberwatch \u00b7 Horde \u00b7 10 min \u00b7 in stock\n", ""), 0, 0,
         "the watch that begins on line 3 has no row"},
        {"an interval that is no number", replaced(sample_file, "every 30", "every thirty"), 1, 4,
         "line 2 is not one the program writes"},
        {"one line watched twice: the second is not the program's",
         sample_file + replaced(replaced(second, "Kazzak \u00b7", "Amberwatch \u00b7"), "check 1735913700 gone\n", ""),
         1, 4, "the watch that begins on line 19 is the one that begins on line 3 again"},
        {"the same row on another page is another watch",
         sample_file + replaced(replaced(second, "Kazzak \u00b7", "Amberwatch \u00b7"), "ref=2530", "ref=30"), 2, 4,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = parse_watch_file(c.bytes);
        EXPECT_EQ(read.unread, c.unread);
        ASSERT_EQ(read.watches.size(), c.watches);
        if (c.watches > 0) {
            EXPECT_EQ(read.watches[0].history.size(), c.checks_of_first);
        }
    }
}

// The fallback is the price on the began line. The sample still has a price check of 11000, yet
// the last price is 11334: it is not worked out from the history.
TEST(WatchFile, WithoutLastAndSeenTheWatchStartsFromItsFirstPrice) {
    const auto read =
        parse_watch_file(replaced(replaced(sample_file, "last 11000 $110.00\n", ""), "seen 11334 $113.34\n", ""));
    EXPECT_EQ(read.unread, std::nullopt);
    ASSERT_EQ(read.watches.size(), 1u);
    EXPECT_EQ(read.watches[0].last, (WatchPrice{11334, "$113.34"}));
    EXPECT_EQ(read.watches[0].seen, (WatchPrice{11334, "$113.34"}));
}

TEST(WatchFile, MoreThanTenThousandChecksKeepTheLast) {
    std::string bytes = replaced(sample_file, "end\n", "");
    // These times follow the sample's last, t0 + 3600. With them there are 4 + 10,001 = 10,005
    // checks, 5 too many, so the oldest left is the one with i = 2.
    for (int i = 1; i <= 10'001; ++i) bytes += "check " + std::to_string(t0 + 4000 + i) + " gone\n";
    bytes += "end\n";
    const auto read = parse_watch_file(bytes);
    EXPECT_EQ(read.unread, std::nullopt);
    ASSERT_EQ(read.watches.size(), 1u);
    ASSERT_EQ(read.watches[0].history.size(), 10'000u);
    EXPECT_EQ(read.watches[0].history.front().time, t0 + 4000 + 2)
        << "the 4 sample checks and the first of ours dropped";
}

TEST(WatchFile, StaysWithinSixteenMegabytesByDroppingTheOldestChecksOfTheLongestHistories) {
    // One watch's file padded by one failure reason to exactly 16,777,216 bytes.
    Watch w = sample_watch();
    // The reason is not empty from the start, so whatever sets it off on the line is already
    // counted in the base size and each further x adds one byte.
    w.history.push_back({t0 + 9000, CheckKind::failed, {}, "x"});
    // The writer trims the vector it is given, so each measurement gets its own copy and w keeps
    // its full history.
    std::vector<Watch> probe = {w};
    const std::size_t base = watch_file_bytes(15, probe).size();
    w.history.back().reason.append(16'777'216 - base, 'x');
    std::vector<Watch> exact = {w};
    EXPECT_EQ(watch_file_bytes(15, exact).size(), 16'777'216u);
    EXPECT_EQ(exact[0].history.size(), 5u) << "nothing dropped at the limit";

    // One byte more: the oldest check goes.
    w.history.back().reason += 'x';
    // The oldest line, "check 1735912800 price 11000 $110.00" with its line break, is 37 bytes, so
    // dropping it alone is enough to make up for the one byte too many.
    std::vector<Watch> over = {w};
    const std::string bytes = watch_file_bytes(15, over);
    EXPECT_LE(bytes.size(), 16'777'216u);
    ASSERT_EQ(over[0].history.size(), 4u);
    EXPECT_EQ(over[0].history.front().kind, CheckKind::gone);
    EXPECT_EQ(parse_watch_file(bytes).watches[0], over[0]) << "the file holds what is kept";

    // Many long histories: the longest lose their oldest checks first.
    std::vector<Watch> many;
    // A check line here takes at least 37 bytes, so 79 histories of 10,000 come to more than 29
    // million bytes, well past the limit, while the first watch's 100 checks are too few to be
    // among the longest.
    for (int i = 0; i < 80; ++i) {
        Watch m = sample_watch();
        // Distinct rows keep the parser from taking the blocks for one watch repeated.
        m.target.row = "realm " + std::to_string(i);
        m.history.clear();
        const int checks = i == 0 ? 100 : 10'000;
        for (int k = 0; k < checks; ++k)
            m.history.push_back({t0 + k, CheckKind::price, {11000 + k, "$" + std::to_string(110 + k) + ".00"}, ""});
        many.push_back(std::move(m));
    }
    const std::string big = watch_file_bytes(15, many);
    EXPECT_LE(big.size(), 16'777'216u);
    EXPECT_GT(big.size(), 16'000'000u);
    EXPECT_EQ(many[0].history.size(), 100u) << "a short history keeps all of it";
    for (int i = 1; i < 80; ++i) {
        EXPECT_LT(many[i].history.size(), 10'000u);
        EXPECT_EQ(many[i].history.back().time, t0 + 9'999) << "the newest checks stay";
    }
    const auto read = parse_watch_file(big);
    EXPECT_EQ(read.unread, std::nullopt);
    EXPECT_EQ(read.watches.size(), 80u);
}

namespace {

std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
void put(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

// A save goes through when there was no file or the file was read whole; in the other cases it
// must leave what is there, since writing would destroy what could not be read.
TEST(WatchFile, OnDiskHostileFilesAreReadAsFarAsTheyGoAndNeverOverwrittenThen) {
    test::TempFolder dir;
    const auto path = dir / watch_file_name;
    struct Case {
        const char* name;
        std::function<void()> make;  // puts the file in place
        std::size_t watches;
        std::optional<std::string> unread;  // how why-not-whole begins; none: read whole
        bool saved;                         // whether a save afterwards replaces it
    };
    // Returns the maker for later use, so size is copied: the parameter is gone by the time the
    // maker runs, while path lives as long as the test.
    const auto huge = [&](std::uint64_t size) {
        return [&, size] {
            put(path, sample_file);
            ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0);
        };
    };
    const Case cases[] = {
        {"no file: nothing to lose", [] {}, 0, std::nullopt, true},
        {"the program's own file", [&] { put(path, sample_file); }, 1, std::nullopt, true},
        {"a FIFO: never opened, never replaced", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, 0,
         "it is a named pipe (FIFO), not a file", false},
        {"a folder", [&] { std::filesystem::create_directory(path); }, 0, "Is a directory", false},
        {"a link to itself", [&] { std::filesystem::create_symlink(path.filename(), path); }, 0,
         "Too many levels of symbolic links", false},
        {"cut short", [&] { put(path, sample_file.substr(0, sample_file.size() - 20)); }, 1,
         "the file ends in the middle of line 17", false},
        {"invalid text", [&] { put(path, replaced(sample_file, "text Amberwatch", "text Amber\xc0\xafwatch")); }, 0,
         "line 6 is not UTF-8 text", false},
        // 16,777,216 bytes: the sample padded with NULs, an unfinished line no program of ours wrote.
        {"at the size limit it is read", huge(16'777'216), 1, "the file ends in the middle of line 19", false},
        {"one byte past it, not at all", huge(16'777'217), 0, "Cannot allocate memory: the file holds 16,777,217",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(path);
        c.make();
        std::error_code no_throw;  // a loop of links is no regular file, not an error here
        const auto regular = [&] { return std::filesystem::is_regular_file(path, no_throw); };
        // Read only when it is a regular file: opening a FIFO for reading would wait for a writer.
        const std::string before = regular() ? file_bytes(path) : "";
        KeptFile file(path);
        WatchFileContents read = read_watch_file(file);
        ASSERT_EQ(read.watches.size(), c.watches);
        EXPECT_EQ(read.unread.has_value(), c.unread.has_value()) << read.unread.value_or("");
        if (c.unread && read.unread) {
            EXPECT_EQ(read.unread->rfind(*c.unread, 0), 0u) << *read.unread;
        }
        std::vector<Watch> watches = {sample_watch()};
        const SaveResult saved = save_watch_file(file, 15, watches);
        EXPECT_EQ(saved.saved(), c.saved);
        if (c.saved) {
            EXPECT_EQ(parse_watch_file(file_bytes(path)).watches, watches);
        } else if (regular()) {
            EXPECT_EQ(file_bytes(path), before) << "left as it was";
        }
    }
    EXPECT_EQ(dir.names(), std::vector<std::string>{watch_file_name}) << "no temporary file left behind";
}

TEST(WatchFile, AFileWrittenBySomeoneElseSinceItWasReadIsLeftAlone) {
    test::TempFolder dir;
    const auto path = dir / watch_file_name;
    put(path, sample_file);
    KeptFile file(path);
    ASSERT_EQ(read_watch_file(file).watches.size(), 1u);
    std::vector<Watch> watches;
    ASSERT_TRUE(save_watch_file(file, 5, watches).saved());
    EXPECT_EQ(parse_watch_file(file_bytes(path)).check_minutes, 5);
    // Edited by hand while the program runs: the next round's save keeps off it.
    put(path, sample_file + "\n");
    // One added line break is enough to have the save declined, and the 60 minutes never reach the
    // file.
    EXPECT_EQ(save_watch_file(file, 60, watches).outcome, SaveResult::Outcome::declined);
    EXPECT_EQ(file_bytes(path), sample_file + "\n");
}
