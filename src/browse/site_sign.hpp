#pragma once
// Which site the tab in front shows, for the status bar beside the zoom
// sign: the host of the page shown and whether it came over a secure
// connection. Made from the page's address and the engine's verdict on its
// certificate alone, so that nothing a page says or does can write there.
// Plain C++.
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

struct SiteSign {
    enum class Lock {
        closed,  // https, and the engine accepted the site's certificate
        open,    // http, or https without an accepted certificate
    };
    Lock lock = Lock::open;
    std::string text;     // "www.swagvault.com", "Not secure · www.swagvault.com"
    std::string tooltip;  // the page's whole address
    bool operator==(const SiteSign&) const = default;
};

// Nothing for a page that is no web site's (about:, file:, data:, none yet).
std::optional<SiteSign> site_sign(std::string_view address, bool certificate_accepted);

}  // namespace orvanta
