/*
 * Builds the catalogue of sellers from made-up hosts and again from the configured ones, then
 * compares each seller's start, US and EU pages with the full address expected. Sellers are looked
 * up by page number, 1 to 4, so a swapped seller shows as well as a wrong path. Addresses are
 * compared as whole strings, so a lost port or a changed query fails the test.
 */
#include <gtest/gtest.h>

#include "browse/seller_sites.hpp"
#include "site_config.hpp"

using namespace orvanta;

namespace {
// The order counts: home page, the four sellers' hosts by page number, then the tracking link.
// Hosts come without a scheme and may carry a port, while the first and last values are whole
// addresses. All differ, so a value put to the wrong seller cannot pass.
SiteHosts test_hosts() {
    return {"http://127.0.0.1:8080/home?x=1", "sv.test:81", "eg.test", "mss.test:8443", "bro.test",
            "http://track.test/t?a=1&b=mss"};
}
}  // namespace

TEST(SellerCatalogue, EveryAddressIsHttpHostAndPathExactlyAsWritten) {
    const SiteCatalogue c = make_catalogue(test_hosts());
    EXPECT_EQ(c.home_page, "http://127.0.0.1:8080/home?x=1");
    struct Row {
        int page;
        const char *caption, *start, *us, *eu;
    };
    // The first two sellers start on their US price page. The third starts on the tracking link,
    // and its own host appears in its price pages alone.
    const Row rows[] = {
        {1, "SwagVault", "http://sv.test:81/index.php?ref=2530&cPath=145&affiliate_banner_id=2",
         "http://sv.test:81/index.php?ref=2530&cPath=145&affiliate_banner_id=2",
         "http://sv.test:81/world-of-warcraft-eur-c-386.html"},
        {2, "EGRICH", "http://eg.test/index.php?ref=30&cPath=0&affiliate_banner_id=2",
         "http://eg.test/index.php?ref=30&cPath=0&affiliate_banner_id=2",
         "http://eg.test/world-of-warcraft-eur-c-386.html"},
        {3, "MySuperSales", "http://track.test/t?a=1&b=mss", "http://mss.test:8443/mg/?gid=37",
         "http://mss.test:8443/mg/?gid=38"},
        {4, "BroGame", "http://bro.test/affiliate/idevaffiliate.php?id=175",
         "http://bro.test/World-of-Warcraft-US-c-167.html", "http://bro.test/world-of-warcraft-eu-c-326.html"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.caption);
        const SellerSite& s = c.seller_on_page(r.page);
        EXPECT_EQ(s.page_index, r.page);
        EXPECT_EQ(s.start_page, r.start);
        EXPECT_EQ(s.us_price_page, r.us);
        EXPECT_EQ(s.eu_price_page, r.eu);
    }
}

TEST(SellerCatalogue, ShippedProgramUsesEachSellersOwnConfiguredHost) {
    const SiteCatalogue c = shipped_catalogue();
    EXPECT_EQ(c.home_page, site_config::home_page);
    const auto on = [](std::string_view host, const char* path) { return "http://" + std::string(host) + path; };
    // Strings rather than pointers, as these addresses are joined at run time and the row has to
    // own them.
    struct Row {
        int page;
        std::string start, us, eu;
    };
    // Hosts are taken from the configuration, so changing one needs no change here; the paths are
    // spelled out, so changing a path does. The third seller's start page is the configured link
    // as it stands, with no host or path added.
    const Row rows[] = {
        {1, on(site_config::swagvault_host, "/index.php?ref=2530&cPath=145&affiliate_banner_id=2"),
         on(site_config::swagvault_host, "/index.php?ref=2530&cPath=145&affiliate_banner_id=2"),
         on(site_config::swagvault_host, "/world-of-warcraft-eur-c-386.html")},
        {2, on(site_config::egrich_host, "/index.php?ref=30&cPath=0&affiliate_banner_id=2"),
         on(site_config::egrich_host, "/index.php?ref=30&cPath=0&affiliate_banner_id=2"),
         on(site_config::egrich_host, "/world-of-warcraft-eur-c-386.html")},
        {3, std::string(site_config::tracking_link), on(site_config::mysupersales_host, "/mg/?gid=37"),
         on(site_config::mysupersales_host, "/mg/?gid=38")},
        {4, on(site_config::brogame_host, "/affiliate/idevaffiliate.php?id=175"),
         on(site_config::brogame_host, "/World-of-Warcraft-US-c-167.html"),
         on(site_config::brogame_host, "/world-of-warcraft-eu-c-326.html")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.page);
        EXPECT_EQ(c.seller_on_page(r.page).start_page, r.start);
        EXPECT_EQ(c.seller_on_page(r.page).us_price_page, r.us);
        EXPECT_EQ(c.seller_on_page(r.page).eu_price_page, r.eu);
    }
}
