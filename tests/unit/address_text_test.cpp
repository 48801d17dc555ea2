/*
 * Pins down two functions on address text: address_for_engine, which turns typed text into an
 * address to load or gives no value, and on_blocked_port, which tells whether an address names a
 * refused port. The larger tests are tables of input and expected result, walked by one loop. The
 * checks do not stop at a failure, and the trace names the input that failed, so a new case needs
 * only a new row.
 */
#include <gtest/gtest.h>

#include "browse/address_text.hpp"

using orvanta::address_for_engine;
using orvanta::on_blocked_port;

TEST(AddressText, ReadsTypedTextTheWayAnAddressBarDoes) {
    struct Case {
        std::string typed;
        std::string engine;
    };
    const Case cases[] = {
        {"http://example.org/a?b=c", "http://example.org/a?b=c"},
        {"https://x.test/", "https://x.test/"},
        {"HTTP://X.TEST/", "HTTP://X.TEST/"},
        {"example.org", "http://example.org"},
        {"127.0.0.1:8080/p.html", "http://127.0.0.1:8080/p.html"},
        {"localhost:8080", "http://localhost:8080"},  // parses as a scheme, but is a host
        {"  example.org/x  ", "http://example.org/x"},
        {"/tmp/a b/\xc3\xbc.htm", "file:///tmp/a%20b/%C3%BC.htm"},
        {"about:blank", "about:blank"},
        {"data:text/html,hi", "data:text/html,hi"},
        {"", "about:blank"},
        {" \t ", "about:blank"},
        {"ftp://old.test/", "ftp://old.test/"},
        {"a\x01"
         "b",
         "http://a\x01"
         "b"},  // control characters go on; the engine refuses the address
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(address_for_engine(c.typed), c.engine);
    }
}

// Refusal is an empty optional, unlike blank text, which gives about:blank. Neither capitals nor a
// leading space may hide the scheme.
TEST(AddressText, ScriptAddressesAreNeverLoaded) {
    for (const char* typed : {"javascript:alert(1)", "JavaScript:void(0)", " javascript:x", "vbscript:x"}) {
        SCOPED_TRACE(typed);
        EXPECT_FALSE(address_for_engine(typed).has_value());
    }
}

TEST(AddressText, AVeryLongTextIsKeptWhole) {
    const std::string typed(100000, 'a');
    EXPECT_EQ(address_for_engine(typed), "http://" + typed);
}

TEST(AddressText, PortsNoBrowserConnectsToAreKnown) {
    const struct {
        const char* address;
        bool blocked;
    } cases[] = {
        {"http://127.0.0.1:6000/", true},  // X
        {"http://127.0.0.1:5999/", false},
        {"http://127.0.0.1:6001/", false},
        {"http://127.0.0.1:1/", true},
        {"http://127.0.0.1:0/", false},
        {"http://127.0.0.1:2/", false},
        {"https://shop.test:25/x", true},  // mail
        {"http://a.test:10080/", true},    // the highest
        {"http://a.test:10079/", false},
        {"http://a.test:10081/", false},
        {"http://a.test:65535/", false},
        {"http://a.test:110000/", false},
        {"http://a.test/", false},
        {"http://a.test:80/", false},
        {"http://a.test:/", false},
        {"http://user:25@a.test:8080/", false},  // the user name's ':' is no port
        {"http://user:1@a.test:6667/", true},
        {"HTTP://A.TEST:6667", true},
        {"ftp://a.test:21/", false},  // not a web address: the engine's own affair
        {"http://a.test:6x00/", false},
        {"about:blank", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(on_blocked_port(c.address), c.blocked);
    }
}
