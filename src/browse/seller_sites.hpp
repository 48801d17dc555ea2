#pragma once
// The fixed seller catalogue: which address each pane opens at start-up and
// for "US Prices" / "EU Prices".
#include <array>
#include <string>
#include <string_view>

namespace orvanta {

struct SellerSite {
    int page_index;  // 1..4, also the pane index
    std::string start_page;
    std::string us_price_page;
    std::string eu_price_page;
};

struct SiteCatalogue {
    std::string home_page;              // pane 0, page "Home"
    std::array<SellerSite, 4> sellers;  // pages 1..4 in order

    const SellerSite& seller_on_page(int page) const { return sellers.at(page - 1); }
};

struct SiteHosts {
    std::string_view home_page;
    std::string_view swagvault_host;
    std::string_view egrich_host;
    std::string_view mysupersales_host;
    std::string_view brogame_host;
    std::string_view tracking_link;
};

// Every seller address is "http://" + host + the path and query as written.
SiteCatalogue make_catalogue(const SiteHosts& hosts);
// The catalogue of the shipped program, from the build-time configuration.
SiteCatalogue shipped_catalogue();

}  // namespace orvanta
