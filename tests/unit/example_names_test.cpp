#include "browse/example_names.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace orvanta;

TEST(ExampleNames, OnlyHostsOnTheReservedNamesMatch) {
    const struct {
        const char* address;
        bool on_example_name;
    } cases[] = {
        // The names and what is under them.
        {"http://example.com/", true},
        {"http://example.com", true},
        {"https://www.example.org/path?q=1#top", true},
        {"http://example.net/", true},
        {"http://a.b.example/", true},
        {"http://example/", true},
        {"http://www.swagvault.example.com/index.php?ref=2530&cPath=145", true},
        {"http://track.example.net/click?aff=orvanta&to=mysupersales", true},
        // Port, user name, case, a trailing dot, no slashes: the same host.
        {"http://www.example.net:8080/x", true},
        {"HTTP://WWW.EXAMPLE.COM/", true},
        {"http://www.example.com./", true},
        {"http://user:secret@www.example.com/", true},
        {"http://127.0.0.1@example.com/", true},
        {"http://127.0.0.1:19500@example.org:80/", true},
        {"http://a@127.0.0.1@example.com/", true},  // the last @ ends the user name
        {"http:example.com/", true},
        {"https:\\\\shop.example\\x", true},
        // What the engine reads through: escapes, tabs and line breaks, spaces around.
        {"http://ex%61mple.com/", true},
        {"http://www.example%2Ecom/", true},
        {"http://exa\tmple.co\nm/", true},
        {"http://exa\rmple.com/", true},
        {"http://example.co%6D/", true},  // an escape at the host's very end
        {"http://www.EX%41MPLE.com/", true},
        {"  http://example.org/  ", true},
        // Other Unicode spellings of the same names, which the engine maps to ASCII (IDNA) and looks up.
        {"http://www.swagvault\u3002example\u3002com/", true},                 // ideographic full stops
        {"http://example\uFF0Ecom/", true},                                    // a full-width full stop
        {"http://example\uFF61org/", true},                                    // a half-width ideographic one
        {"http://\uFF45\uFF58\uFF41\uFF4D\uFF50\uFF4C\uFF45.com/", true},      // full-width letters
        {"http://WWW.\uFF25\uFF38\uFF21\uFF2D\uFF30\uFF2C\uFF25.NET/", true},  // full-width capitals
        {"http://exam\u00ADple.com/", true},                                   // a soft hyphen
        {"http://exam%C2%ADple.org/", true},                                   // an escaped one
        {"http://shop.ex\u00ADample/", true},
        {"http://example.com\u3002/", true},  // a trailing one
        {"http://ex\u00E4mple.com/", false},  // another name: xn--exmple-cua.com
        {"http://example\u3002community/", false},
        {"http://example\u3002com\u3002evil.net/", false},
        // '\' ends the host as '/' does: the user name is not there.
        {"http://example.com\\@127.0.0.1/", true},
        // Other names that merely look alike.
        {"http://example.com.evil.net/", false},
        {"http://example.com%2eevil.net/", false},
        {"http://exampleXcom/", false},
        {"http://notexample.com/", false},
        {"http://example.community/", false},
        {"http://example.co/", false},
        {"http://www.example.org.lan/", false},
        {"http://examples/", false},
        {"http://example.invalid/", false},
        {"http://localhost/", false},
        // The user name is not the host.
        {"http://example.com@127.0.0.1/", false},
        {"http://www.example.com:80@127.0.0.1:19500/home", false},
        {"http://example.com%40127.0.0.1/", false},
        // Addresses by number.
        {"http://127.0.0.1:19500/home", false},
        {"http://192.0.2.7/", false},
        {"http://[::1]:8080/", false},
        {"http://[2001:db8::1]/example.com", false},
        // Not an http address, or the name only in the path or query.
        {"about:blank", false},
        {"file:///tmp/example.com", false},
        {"mailto:someone@example.com", false},
        {"data:text/html,example.com", false},
        {"ftp://example.com/", false},
        {"http://127.0.0.1/?next=http://example.com/", false},
        {"http://127.0.0.1/example.com", false},
        {"example.com", false},
        {"", false},
        {"http://", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(on_example_name(c.address), c.on_example_name);
    }
}

TEST(ExampleNames, ThePageNamesTheAddressAndHowToBuildWithRealOnes) {
    const std::string page = example_name_page("http://www.brogame.example.com/a?b=1&c=<x>");
    EXPECT_NE(page.find("http://www.brogame.example.com/a?b=1&amp;c=&lt;x&gt;"), std::string::npos);
    EXPECT_EQ(page.find("<x>"), std::string::npos);
    EXPECT_NE(page.find("built with placeholder addresses"), std::string::npos);
    for (const char* variable : {"ORVANTA_HOME_PAGE", "ORVANTA_SWAGVAULT_HOST", "ORVANTA_EGRICH_HOST",
                                 "ORVANTA_MYSUPERSALES_HOST", "ORVANTA_BROGAME_HOST", "ORVANTA_TRACKING_LINK"}) {
        SCOPED_TRACE(variable);
        EXPECT_NE(page.find(variable), std::string::npos);
    }
    for (const char* command : {"make run ", "make deb ", "make demo"}) {
        SCOPED_TRACE(command);
        EXPECT_NE(page.find(command), std::string::npos);
    }
    // Nothing on the page is fetched: no image, style sheet, script or frame.
    for (const char* fetching : {"<img", "<link", "<script", "<iframe", "src=", "url("}) {
        SCOPED_TRACE(fetching);
        EXPECT_EQ(page.find(fetching), std::string::npos);
    }
}
