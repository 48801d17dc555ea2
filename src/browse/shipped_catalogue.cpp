// The catalogue of the shipped program: compiled with the generated
// site_config.hpp of the build it belongs to.
#include "browse/seller_sites.hpp"
#include "site_config.hpp"

namespace orvanta {

SiteCatalogue shipped_catalogue() {
    namespace c = site_config;
    return make_catalogue(
        {c::home_page, c::swagvault_host, c::egrich_host, c::mysupersales_host, c::brogame_host, c::tracking_link});
}

}  // namespace orvanta
