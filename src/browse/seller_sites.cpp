#include "browse/seller_sites.hpp"

namespace orvanta {

namespace {
std::string on_host(std::string_view host, std::string_view path_and_query) {
    std::string address = "http://";
    address += host;
    address += path_and_query;
    return address;
}
}  // namespace

SiteCatalogue make_catalogue(const SiteHosts& h) {
    const std::string swag_start = on_host(h.swagvault_host, "/index.php?ref=2530&cPath=145&affiliate_banner_id=2");
    const std::string egrich_start = on_host(h.egrich_host, "/index.php?ref=30&cPath=0&affiliate_banner_id=2");
    return SiteCatalogue{
        std::string(h.home_page),
        {{
            {1, "SwagVault", "SwagVault", swag_start, swag_start,
             on_host(h.swagvault_host, "/world-of-warcraft-eur-c-386.html")},
            {2, "EGRICH", "EGRICH", egrich_start, egrich_start,
             on_host(h.egrich_host, "/world-of-warcraft-eur-c-386.html")},
            {3, "MySuperSales", "MySuperSales", std::string(h.tracking_link),
             on_host(h.mysupersales_host, "/mg/?gid=37"), on_host(h.mysupersales_host, "/mg/?gid=38")},
            {4, "BroGame", "BroGame", on_host(h.brogame_host, "/affiliate/idevaffiliate.php?id=175"),
             on_host(h.brogame_host, "/World-of-Warcraft-US-c-167.html"),
             on_host(h.brogame_host, "/world-of-warcraft-eu-c-326.html")},
        }},
    };
}

}  // namespace orvanta
