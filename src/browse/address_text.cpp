/*
 * Turns typed text into an address to load, and takes addresses apart for their scheme, host and
 * port. Typed text is trimmed, then sorted by its first character and its scheme; the port check
 * builds on the host reading, which keeps the port when asked to. The functions are pure: they
 * share constant tables but no state, so they can be called in any order.
 */
#include "browse/address_text.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace orvanta {

namespace {

bool is_blank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && is_blank(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string file_address(std::string_view path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out = "file://";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // Works on bytes, not characters: the high four bits give the first digit and the low
            // four the second, so a space (0x20) becomes %20 and a two-byte UTF-8 letter becomes
            // two escapes.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Schemes a typed address may name. Anything else that merely parses as a
// scheme ("localhost:8080", "127.0.0.1:80") is a host with a port.
constexpr std::array<std::string_view, 7> known_schemes = {"http", "https", "file", "about", "data", "mailto", "blob"};

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = lower_ascii(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string host_of(std::string_view address, bool port) {
    const auto colon = address.find(':');
    if (colon == std::string_view::npos) return {};
    std::string scheme;
    for (const char c : address.substr(0, colon)) scheme += lower_ascii(c);
    if (scheme != "http" && scheme != "https") return {};
    // A run of slashes of either kind, even none, is skipped, so "http:\\Shop/a" gives "shop".
    std::string_view rest = address.substr(colon + 1);
    while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) rest.remove_prefix(1);
    std::string_view authority = rest.substr(0, rest.find_first_of("/\\?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (!authority.empty() && authority.front() == '[') return {};
    const std::string_view host = port ? authority : authority.substr(0, authority.find(':'));
    std::string out;
    for (std::size_t i = 0; i < host.size(); ++i) {
        // Escapes are read only after the host has been cut out, so "%2F" cannot end it early.
        // "%41" becomes 'A' and then 'a'; a '%' without two hex digits after it stays as written.
        if (host[i] == '%' && i + 2 < host.size() && hex_value(host[i + 1]) >= 0 && hex_value(host[i + 2]) >= 0) {
            out += lower_ascii(static_cast<char>(hex_value(host[i + 1]) * 16 + hex_value(host[i + 2])));
            i += 2;
        } else {
            out += lower_ascii(host[i]);
        }
    }
    return out;
}

bool on_blocked_port(std::string_view address) {
    static constexpr std::array<int, 82> blocked = {
        1,    7,    9,    11,   13,   15,   17,   19,   20,   21,   22,   23,   25,   37,   42,   43,   53,
        69,   77,   79,   87,   95,   101,  102,  103,  104,  109,  110,  111,  113,  115,  117,  119,  123,
        135,  137,  139,  143,  161,  179,  389,  427,  465,  512,  513,  514,  515,  526,  530,  531,  532,
        540,  548,  554,  556,  563,  587,  601,  636,  989,  990,  993,  995,  1719, 1720, 1723, 2049, 3659,
        4045, 4190, 5060, 5061, 6000, 6566, 6665, 6666, 6667, 6668, 6669, 6679, 6697, 10080};
    const std::string host = host_of(address, true);
    const auto colon = host.rfind(':');
    // The colon and at most five digits may remain, which keeps the sum below at 99999 or less,
    // well inside an int. An empty port, as in "shop:", is not blocked.
    if (colon == std::string::npos || colon + 1 == host.size() || host.size() - colon > 6) return false;
    int port = 0;
    for (std::size_t i = colon + 1; i < host.size(); ++i) {
        if (host[i] < '0' || host[i] > '9') return false;
        port = port * 10 + (host[i] - '0');
    }
    // The binary search needs the table in ascending order; a port added out of place could be
    // missed.
    return std::binary_search(blocked.begin(), blocked.end(), port);
}

std::string scheme_of(std::string_view s) {
    const auto colon = s.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    if (!std::isalpha(static_cast<unsigned char>(s[0]))) return {};
    for (std::size_t i = 1; i < colon; ++i) {
        const unsigned char c = s[i];
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
    }
    return lower(s.substr(0, colon));
}

std::optional<std::string> address_for_engine(std::string_view typed) {
    const std::string_view text = trim(typed);
    if (text.empty()) return std::string("about:blank");
    if (text.front() == '/') return file_address(text);
    const std::string scheme = scheme_of(text);
    if (scheme == "javascript" || scheme == "vbscript") return std::nullopt;
    if (text.find("://") != std::string_view::npos) return std::string(text);
    if (std::find(known_schemes.begin(), known_schemes.end(), scheme) != known_schemes.end()) return std::string(text);
    return "http://" + std::string(text);
}

}  // namespace orvanta
