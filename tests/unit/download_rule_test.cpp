/*
 * Checks the rules for downloads: whether one may be offered at all, what file name it gets,
 * whether the transfer was complete, and whether a response is a download in the first place.
 * Apart from DownloadGate, which remembers earlier events, these are plain functions from input to
 * result, so most tests are tables of the two.
 */
#include "browse/download_rule.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace orvanta;

// The gate holds at most one permission. A user's action grants it, and a download or a committed
// page uses it up. In "ucdud" the page takes the first click, so the first download gets n, and
// the second click earns the y.
TEST(DownloadGate, OnlyADownloadTheUserAskedForIsOffered) {
    struct Case {
        const char* name;
        std::string steps;  // u: user acted, c: a page committed, d: a download started (its answer follows)
        std::string answers;
    };
    const Case cases[] = {
        {"a page's own download", "d", "n"},
        {"a click on a download link", "ud", "y"},
        {"one click, two downloads", "udd", "yn"},
        {"the user's load became a page, then the page downloads", "ucd", "n"},
        {"a later click", "ucdud", "ny"},
        {"clicks do not pile up", "uuudd", "yn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new gate for each row, since a permission left over would change the next row's
        // answers.
        DownloadGate gate;
        std::string answers;
        for (const char step : c.steps) {
            if (step == 'u') gate.user_acted();
            if (step == 'c') gate.page_committed();
            if (step == 'd') answers += gate.download_started() ? 'y' : 'n';
        }
        EXPECT_EQ(answers, c.answers);
    }
}

TEST(DownloadFileName, KeepsOnlyASafeLastComponent) {
    struct Case {
        std::string suggested;
        std::string name;
    };
    // Both kinds of slash separate folders, leading dots and spaces go, and control characters are
    // dropped. A byte that is not valid UTF-8 becomes an underscore. If nothing is left, the name
    // is "download". Some literals are split in two because a hex escape would otherwise swallow a
    // following letter such as d, b or c.
    const Case cases[] = {
        {"report.pdf", "report.pdf"},
        {"../../.bashrc", "bashrc"},
        {"/etc/passwd", "passwd"},
        {"..\\..\\evil.bat", "evil.bat"},
        {".evil.sh", "evil.sh"},
        {"...", "download"},
        {"", "download"},
        {"dir/", "download"},
        {"  . hidden", "hidden"},
        {"a\nb\tc\x7f"
         "d.txt",
         "abcd.txt"},
        {"bad\xff"
         "byte.txt",
         "bad_byte.txt"},
        {"caf\xc3\xa9 \xe2\x82\xac.txt", "caf\xc3\xa9 \xe2\x82\xac.txt"},
        {"c1\xc2\x85"
         "control",
         "c1control"},
        {"trailing   ", "trailing"},
    };
    for (const Case& c : cases) EXPECT_EQ(download_file_name(c.suggested), c.name) << c.suggested;
}

TEST(DownloadFileName, ALongNameIsCutOnACharacterAndKeepsItsExtension) {
    std::string long_name;
    for (int i = 0; i < 150; ++i) long_name += "\xc3\xa9";  // 300 bytes
    // 307 bytes in all. Only the last extension is kept, ".gz" and not ".tar.gz".
    const std::string name = download_file_name(long_name + ".tar.gz");
    EXPECT_LE(name.size(), max_file_name);
    EXPECT_EQ(name.substr(name.size() - 3), ".gz");
    EXPECT_EQ((name.size() - 3) % 2, 0u);  // whole two-byte characters
    // With no extension and one byte per character, the cut name must fill the limit exactly.
    EXPECT_EQ(download_file_name(std::string(500, 'x')), std::string(max_file_name, 'x'));
}

TEST(FileNameForTitle, TurnsATitleIntoOneFileName) {
    struct Case {
        std::string title;
        std::string name;
    };
    // Unlike a suggested file name, a title is not cut at a slash: the slash becomes a hyphen and
    // the text on both sides stays.
    const Case cases[] = {
        {"Gold prices", "Gold prices"},
        {"EU / US: prices", "EU - US: prices"},
        {"a\\b", "a-b"},
        {".config", "config"},
        {"", "page"},
        {"  ", "page"},
        {"line\nbreak", "linebreak"},
    };
    for (const Case& c : cases) EXPECT_EQ(file_name_for_title(c.title), c.name) << c.title;
}

// The first number is the bytes received, the second the bytes announced. An announced length of 0
// or less means it is unknown, so nothing can be called missing.
TEST(IncompleteDownload, OnlyFewerBytesThanAnnouncedAreABrokenTransfer) {
    EXPECT_EQ(incomplete_download(1000, 1000000), "the transfer broke off after 1000 of 1000000 bytes");
    EXPECT_EQ(incomplete_download(0, 1), "the transfer broke off after 0 of 1 bytes");
    EXPECT_EQ(incomplete_download(1000, 1000), std::nullopt);
    EXPECT_EQ(incomplete_download(5000, 1000), std::nullopt);  // a server that said too little
    EXPECT_EQ(incomplete_download(1000, 0), std::nullopt);     // no length announced
    EXPECT_EQ(incomplete_download(1000, -1), std::nullopt);
}

TEST(ResponseIsDownload, AFileTheEngineCannotShowAsThePageItself) {
    struct Case {
        const char* name;
        bool shown, whole_page;
        unsigned status;
        bool download;
    };
    // All three must hold: the engine cannot show it, it is the page itself, and the status is
    // from 200 to 299 but not 204, which has no content to save.
    const Case cases[] = {
        {"a page the engine shows", true, true, 200, false},
        {"a file it cannot show", false, true, 200, true},
        {"partial content", false, true, 206, true},
        {"a part of a page it cannot show", false, false, 200, false},
        {"no content", false, true, 204, false},
        {"an error page it cannot show", false, true, 404, false},
        {"a server error", false, true, 500, false},
        {"no answer at all", false, true, 0, false},
        {"just below success", false, true, 199, false},
        {"the last success", false, true, 299, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(response_is_download(c.shown, c.whole_page, c.status), c.download);
    }
}
