#include "browse/site_sign.hpp"

#include "browse/address_text.hpp"

namespace orvanta {

namespace {
// An address can be as long as a page likes; a tooltip need not be.
constexpr std::size_t longest_tooltip = 500;

std::string cut(std::string_view text, std::size_t longest) {
    if (text.size() <= longest) return std::string(text);
    std::size_t end = longest;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;  // not inside a character
    return std::string(text.substr(0, end)) + "\u2026";
}

// host_of gives none for an IPv6 literal: "[::1]" and its port as written.
std::string bracketed_host(std::string_view address) {
    const auto start = address.find("//");
    if (start == std::string_view::npos) return {};
    std::string_view authority = address.substr(start + 2);
    authority = authority.substr(0, authority.find_first_of("/\\?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (authority.empty() || authority.front() != '[') return {};
    std::string host;
    for (const char c : authority) host += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return host;
}
}  // namespace

std::optional<SiteSign> site_sign(std::string_view address, bool certificate_accepted) {
    const std::string scheme = scheme_of(address);
    if (scheme != "http" && scheme != "https") return std::nullopt;
    std::string host = host_of(address, true);
    if (host.empty()) host = bracketed_host(address);
    if (host.empty()) return std::nullopt;
    const bool secure = scheme == "https" && certificate_accepted;
    return SiteSign{secure ? SiteSign::Lock::closed : SiteSign::Lock::open, secure ? host : "Not secure \u00b7 " + host,
                    cut(address, longest_tooltip)};
}

}  // namespace orvanta
