// The page of our own that a failed load shows: which tab, which address,
// why in plain words, the engine's message, and Try again; whatever the
// address and the message hold stays text.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "browse/pane_rules.hpp"

using namespace orvanta;

namespace {
bool has(const std::string& page, const std::string& part) { return page.find(part) != std::string::npos; }
}  // namespace

TEST(FailedLoadPage, SaysWhichTabWhichAddressWhyAndOffersTryAgain) {
    using Cause = LoadFailure::Cause;
    struct Case {
        const char* caption;
        const char* address;
        LoadFailure failure;
        std::vector<std::string> shown;  // as the page's source has them
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"SwagVault",
         "http://127.0.0.1:8080/index.php?ref=2530&cPath=145",
         {LoadFailure::Kind::error, "Could not connect to 127.0.0.1: Connection refused", Cause::refused},
         {">SwagVault<", "This page could not be opened", ">http://127.0.0.1:8080/index.php?ref=2530&amp;cPath=145<",
          "The site did not take the connection",
          "The web engine said: Could not connect to 127.0.0.1: Connection refused",
          "data-address='http://127.0.0.1:8080/index.php?ref=2530&amp;cPath=145'", ">Try again</button>"},
         {}},
        {"",  // the help window's pane has no tab
         "file:///usr/share/orvanta/help.htm",
         {LoadFailure::Kind::error, "", Cause::no_such_file},
         {"This page could not be opened", "There is no such file.", ">Try again</button>"},
         {"The web engine said", "font-weight:bold;margin:0"}},
        {"BroGame <b>",
         "http://shop.test/'><script>alert(1)</script>",
         {LoadFailure::Kind::error, "<img src=x onerror=alert(2)> & more", Cause::other},
         {"BroGame &lt;b&gt;", "http://shop.test/&#39;&gt;&lt;script&gt;alert(1)&lt;/script&gt;",
          "&lt;img src=x onerror=alert(2)&gt; &amp; more", "The page could not be opened."},
         {"<script>", "<img", "<b>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const std::string page = failed_load_page(c.caption, c.address, c.failure);
        for (const auto& part : c.shown) EXPECT_TRUE(has(page, part)) << part << "\n" << page;
        for (const auto& part : c.absent) EXPECT_FALSE(has(page, part)) << part << "\n" << page;
    }
}

TEST(FailedLoadPage, EveryCauseHasWordsOfItsOwn) {
    using Cause = LoadFailure::Cause;
    std::set<std::string> seen;
    for (const Cause cause : {Cause::other, Cause::refused, Cause::no_such_host, Cause::timed_out, Cause::unreachable,
                              Cause::broken_off, Cause::certificate, Cause::cannot_show, Cause::no_such_file}) {
        const std::string words(cause_in_words(cause));
        EXPECT_FALSE(words.empty());
        EXPECT_EQ(words.back(), '.') << words;
        EXPECT_TRUE(seen.insert(words).second) << words;
    }
}
