// The catalogue of the black-box build of the program (never of the shipped
// one): every address on the loopback site of the script that runs it. Each
// script has a port of its own, so that the scripts run side by side; the
// script names it in ORVANTA_BLACKBOX_SITE_PORT, and only ports in the range
// this build was given are taken. Without the variable the first port is used.
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "browse/seller_sites.hpp"

namespace orvanta {
namespace {

int site_port() {
    constexpr int first = ORVANTA_BLACKBOX_PORT, count = ORVANTA_BLACKBOX_PORTS;
    const char* given = std::getenv("ORVANTA_BLACKBOX_SITE_PORT");
    if (!given) return first;
    const std::string_view text(given);
    int port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port < first || port >= first + count) {
        // A test that would talk to another test's server: stop before any page loads.
        std::cerr << "orvanta (black-box build): ORVANTA_BLACKBOX_SITE_PORT=" << text << " is not in " << first << ".."
                  << first + count - 1 << "\n";
        std::exit(2);
    }
    return port;
}

}  // namespace

SiteCatalogue shipped_catalogue() {
    const std::string host = "127.0.0.1:" + std::to_string(site_port());
    const std::string home = "http://" + host + "/home", track = "http://" + host + "/track?to=mysupersales";
    return make_catalogue({home, host, host, host, host, track});
}

}  // namespace orvanta
