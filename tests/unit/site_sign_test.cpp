#include "browse/site_sign.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using orvanta::site_sign;
using orvanta::SiteSign;

// The status bar's sign of the site in front: its host, from the address
// alone, and a closed padlock only for https with the certificate accepted.
TEST(SiteSign, NamesTheHostAndLocksOnlyASecurePage) {
    using Lock = SiteSign::Lock;
    struct Case {
        const char* address;
        bool certificate_accepted;
        std::optional<Lock> lock;  // nothing: no sign
        const char* text;
    };
    const Case cases[] = {
        {"https://www.swagvault.com/index.php?ref=2530", true, Lock::closed, "www.swagvault.com"},
        {"https://www.swagvault.com/", false, Lock::open, "Not secure \u00b7 www.swagvault.com"},  // not accepted
        {"http://www.brogame.com/affiliate/idevaffiliate.php?id=175", false, Lock::open,
         "Not secure \u00b7 www.brogame.com"},
        {"http://www.brogame.com/", true, Lock::open, "Not secure \u00b7 www.brogame.com"},  // http is never secure
        {"HTTPS://WWW.EGRICH.COM/", true, Lock::closed, "www.egrich.com"},
        {"http://127.0.0.1:19913/mg/?gid=37", false, Lock::open, "Not secure \u00b7 127.0.0.1:19913"},
        {"https://shop.test:8443/", true, Lock::closed, "shop.test:8443"},
        // A user name that looks like the shop is no part of the host.
        {"https://www.swagvault.com@evil.test/pay", true, Lock::closed, "evil.test"},
        {"https://www.swagvault.com%40evil.test/", true, Lock::closed, "www.swagvault.com@evil.test"},
        {"http://[::1]:8080/x", false, Lock::open, "Not secure \u00b7 [::1]:8080"},
        {"http://user@[::1]:8080/x", false, Lock::open, "Not secure \u00b7 [::1]:8080"},
        {"https://xn--mnchen-3ya.test/", true, Lock::closed, "xn--mnchen-3ya.test"},  // as the engine loads it
        {"about:blank", false, std::nullopt, ""},
        {"file:///usr/share/orvanta/help.htm", false, std::nullopt, ""},
        {"data:text/html,<h1>www.swagvault.com</h1>", false, std::nullopt, ""},
        {"", false, std::nullopt, ""},
        {"http://", false, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const auto sign = site_sign(c.address, c.certificate_accepted);
        ASSERT_EQ(sign.has_value(), c.lock.has_value());
        if (!sign) continue;
        EXPECT_EQ(sign->lock, *c.lock);
        EXPECT_EQ(sign->text, c.text);
        EXPECT_EQ(sign->tooltip, c.address);
    }
}

TEST(SiteSign, ATooltipOfAHugeAddressIsCutWithoutSplittingACharacter) {
    const std::string address = "http://shop.test/?q=" + std::string(479, 'a') + "\u00e9\u00e9" + std::string(100, 'b');
    const auto sign = site_sign(address, false);
    ASSERT_TRUE(sign);
    // 20 bytes of address, 479 letters: the 500th byte is the second half of the first é, which goes whole.
    EXPECT_EQ(sign->tooltip, address.substr(0, 499) + "\u2026");
    EXPECT_EQ(site_sign(address.substr(0, 500), false)->tooltip, address.substr(0, 500));
}
