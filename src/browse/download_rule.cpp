/*
 * Decides which responses and downloads go ahead, proposes file names and words the message for a
 * transfer that fell short. Both name functions first deal with path separators in their own way,
 * then share tidy, which cleans, trims, falls back to a default and shortens, in that order.
 */
#include "browse/download_rule.hpp"

#include <algorithm>
#include <utility>

#include "text/utf8.hpp"

namespace orvanta {

// Reads and clears the flag in one step: after one user_acted, the first call gives true and a
// second gives false.
bool DownloadGate::download_started() { return std::exchange(armed_, false); }

bool response_is_download(bool engine_shows_it, bool whole_page, unsigned http_status) {
    return !engine_shows_it && whole_page && http_status >= 200 && http_status < 300 && http_status != 204;
}

namespace {

// Valid UTF-8 without control characters: invalid bytes become '_', control
// characters (C0, DEL, C1) are dropped.
std::string clean_text(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8_sequence_length(s, i);
        // An invalid byte moves the scan on by one, so a valid character right after it is still
        // recognised.
        if (n == 0) {
            out += '_';
            ++i;
            continue;
        }
        const auto c = static_cast<unsigned char>(s[i]);
        const bool c0 = n == 1 && (c < 0x20 || c == 0x7f);
        // C1 controls are encoded as C2 80 to C2 9F; C2 A0, the no-break space, is kept. The
        // length of 2 ensures that the second byte exists.
        const bool c1 = n == 2 && c == 0xc2 && static_cast<unsigned char>(s[i + 1]) < 0xa0;
        if (!c0 && !c1) out.append(s.substr(i, n));
        i += n;
    }
    return out;
}

// Cuts `name` to `max_file_name` bytes on a character boundary, keeping a
// short extension.
std::string shortened(std::string name) {
    if (name.size() <= max_file_name) return name;
    std::string extension;
    // The 16 bytes include the dot. A dot at position 0 starts no extension.
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0 && name.size() - dot <= 16)
        extension = name.substr(dot);
    // For a 250-byte name ending in ".pdf", keep is 196 and the result has 200 bytes. If the first
    // byte cut off is a continuation byte, the cut moves back to the start of that character.
    std::size_t keep = max_file_name - extension.size();
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xc0) == 0x80) --keep;
    return name.substr(0, keep) + extension;
}

std::string tidy(std::string_view raw, std::string_view fallback) {
    // Cleaning comes before trimming, since dropping a control character can bring a leading dot
    // to the front.
    std::string name = clean_text(raw);
    const auto first = name.find_first_not_of(". \t");
    name.erase(0, first == std::string::npos ? name.size() : first);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    if (name.empty()) return std::string(fallback);
    return shortened(std::move(name));
}

}  // namespace

std::string download_file_name(std::string_view suggested) {
    const auto slash = suggested.find_last_of("/\\");
    if (slash != std::string_view::npos) suggested.remove_prefix(slash + 1);
    return tidy(suggested, "download");
}

std::optional<std::string> incomplete_download(std::uint64_t received, std::int64_t expected) {
    // The sign is tested first, as a negative length would turn into a huge number in the cast.
    if (expected <= 0 || received >= static_cast<std::uint64_t>(expected)) return std::nullopt;
    return "the transfer broke off after " + std::to_string(received) + " of " + std::to_string(expected) + " bytes";
}

std::string file_name_for_title(std::string_view title) {
    std::string text(title);
    std::replace(text.begin(), text.end(), '/', '-');
    std::replace(text.begin(), text.end(), '\\', '-');
    return tidy(text, "page");
}

}  // namespace orvanta
