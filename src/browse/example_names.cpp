/*
 * Recognises addresses on the reserved example names and builds the page that explains them to the
 * user. The test works in stages: the address is cleaned, its host is taken out and mapped to
 * ASCII, and the result is compared with the names. The stages follow the engine's own reading of
 * an address, so that another spelling of the same host gets the same answer. The functions keep
 * no state between calls.
 */
#include "browse/example_names.hpp"

#include "browse/address_text.hpp"

#include <unicode/uidna.h>

#include <algorithm>
#include <array>
#include <memory>

#include "text/html_text.hpp"

namespace orvanta {

namespace {

// Compares text without regard to label boundaries, so the caller passes a tail with its dot or
// checks for the dot itself. The size test keeps the subtraction from wrapping around.
bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The address as the engine reads it: no leading or trailing spaces or
// control characters, and no tab or line break anywhere.
std::string cleaned(std::string_view address) {
    while (!address.empty() && static_cast<unsigned char>(address.front()) <= ' ') address.remove_prefix(1);
    while (!address.empty() && static_cast<unsigned char>(address.back()) <= ' ') address.remove_suffix(1);
    std::string out;
    // Unlike the trimming above, this also works inside the address: a tab in the middle of
    // "exam\tple.com" disappears and leaves "example.com". Inner spaces stay.
    for (const char c : address)
        if (c != '\t' && c != '\n' && c != '\r') out += c;
    return out;
}

// The host as the engine looks it up: a Unicode spelling mapped to ASCII by
// UTS #46, as the engine's address parser maps it (full-width letters and
// full stops, the ideographic full stop, soft hyphens dropped, case folded).
// As it stands when it does not map.
std::string looked_up_as(std::string host) {
    // An all-ASCII host skips the mapping and comes back byte for byte, case included.
    if (std::all_of(host.begin(), host.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return host;
    UErrorCode status = U_ZERO_ERROR;
    // The smart pointer closes the handle on all the return paths below. The nontransitional
    // option keeps letters such as the German sharp s distinct instead of turning them into "ss".
    const std::unique_ptr<UIDNA, decltype(&uidna_close)> idna(uidna_openUTS46(UIDNA_NONTRANSITIONAL_TO_ASCII, &status),
                                                              &uidna_close);
    if (U_FAILURE(status)) return host;
    // The ASCII form can be longer than the UTF-8 one, hence the spare room: a 10-byte host gets
    // 56 bytes. Should that be too little, ICU reports an error and the host is returned as it
    // stood.
    std::string ascii(host.size() * 4 + 16, '\0');
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const int32_t length = uidna_nameToASCII_UTF8(idna.get(), host.data(), static_cast<int32_t>(host.size()),
                                                  ascii.data(), static_cast<int32_t>(ascii.size()), &info, &status);
    if (U_FAILURE(status) || length < 0 || static_cast<std::size_t>(length) > ascii.size()) return host;
    // Cuts off the unused zero bytes, which would otherwise make the comparisons of the host's end
    // fail.
    ascii.resize(static_cast<std::size_t>(length));
    return ascii;
}

}  // namespace

bool on_example_name(std::string_view address) {
    std::string host = looked_up_as(host_of(cleaned(address)));
    // Drops the final dot of a fully qualified name, so "example.com." counts as "example.com". It
    // comes after the mapping, which has by then turned other full stops into '.'.
    if (!host.empty() && host.back() == '.') host.pop_back();
    if (host == "example" || ends_with(host, ".example")) return true;
    static constexpr std::array<std::string_view, 3> names = {"example.com", "example.net", "example.org"};
    for (const std::string_view name : names) {
        if (host == name) return true;
        // The character before the name must be a dot: "shop.example.com" matches,
        // "notexample.com" does not, having a 't' there. The size test keeps that index in range.
        if (host.size() > name.size() && ends_with(host, name) && host[host.size() - name.size() - 1] == '.')
            return true;
    }
    return false;
}

std::string example_name_page(std::string_view address) {
    std::string page =
        "<!doctype html><html><head><meta charset='utf-8'><title>Placeholder address</title></head>"
        "<body style='font-family:sans-serif;margin:2em 3em;max-width:48em;line-height:1.4;background:#f4f6f8'>"
        "<h2>This copy of Orvanta was built with placeholder addresses</h2><p><b>";
    // The address goes in escaped, since a '<' or '&' in it would otherwise be read as markup.
    append_html_escaped(page, address);
    // The escaped bytes are the UTF-8 ellipsis and rely on the charset declared in the head. A hex
    // digit typed directly after such an escape would be taken as part of it.
    page +=
        "</b> is on a reserved example name, which belongs to no real site, so it was not looked up. "
        "The copy you are running was built without the real addresses of the publisher and the sellers.</p>"
        "<p>To build it with the real ones, give the six addresses to the build in its source folder, "
        "for example:</p>"
        "<pre style='background:#f0f0f0;padding:0.6em;white-space:pre-wrap'>"
        "make run ORVANTA_HOME_PAGE=http://\xe2\x80\xa6 ORVANTA_SWAGVAULT_HOST=\xe2\x80\xa6 \xe2\x80\xa6\n"
        "make deb ORVANTA_HOME_PAGE=http://\xe2\x80\xa6 ORVANTA_SWAGVAULT_HOST=\xe2\x80\xa6 \xe2\x80\xa6</pre>"
        "<p>ORVANTA_HOME_PAGE and ORVANTA_TRACKING_LINK are whole addresses (the publisher's home page, and the "
        "link that leads to MySuperSales); ORVANTA_SWAGVAULT_HOST, ORVANTA_EGRICH_HOST, ORVANTA_MYSUPERSALES_HOST "
        "and ORVANTA_BROGAME_HOST are host names, with a port if need be. <code>make run</code> builds and starts "
        "the program, <code>make deb</code> builds a Debian package of it into <code>dist/</code>.</p>"
        "<p>To see the program working without them, run <code>make demo</code>: it shows the program on a demo "
        "site served from this computer, offline.</p></body></html>";
    return page;
}

}  // namespace orvanta
