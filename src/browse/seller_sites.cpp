#include "browse/seller_sites.hpp"

namespace orvanta {

namespace {

// A path is put after "http://" and the seller's host; a whole address (the
// tracking link) is used as it is.
std::string address(std::string_view host, std::string_view path_or_address) {
    if (!path_or_address.starts_with('/')) return std::string(path_or_address);
    std::string out = "http://";
    out += host;
    out += path_or_address;
    return out;
}

}  // namespace

SiteCatalogue make_catalogue(const SiteHosts& h) {
    struct Row {
        int page;
        std::string_view host, start, us, eu;  // an empty US page is the start page
    };
    constexpr std::string_view same = {};
    // clang-format off
    const std::array<Row, 4> rows = {{
        // page seller             host                 start page                                             US price page                       EU price page
        {1, /* SwagVault */    h.swagvault_host,    "/index.php?ref=2530&cPath=145&affiliate_banner_id=2", same,                               "/world-of-warcraft-eur-c-386.html"},
        {2, /* EGRICH */       h.egrich_host,       "/index.php?ref=30&cPath=0&affiliate_banner_id=2",     same,                               "/world-of-warcraft-eur-c-386.html"},
        {3, /* MySuperSales */ h.mysupersales_host, h.tracking_link,                                       "/mg/?gid=37",                      "/mg/?gid=38"},
        {4, /* BroGame */      h.brogame_host,      "/affiliate/idevaffiliate.php?id=175",                 "/World-of-Warcraft-US-c-167.html", "/world-of-warcraft-eu-c-326.html"},
    }};
    // clang-format on
    SiteCatalogue catalogue{std::string(h.home_page), {}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const std::string start = address(r.host, r.start);
        catalogue.sellers[i] = {r.page, start, r.us.empty() ? start : address(r.host, r.us), address(r.host, r.eu)};
    }
    return catalogue;
}

}  // namespace orvanta
