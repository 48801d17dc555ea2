#include "prices/recent_texts.hpp"

#include <unicode/unistr.h>

#include <algorithm>

#include "lists/list_file.hpp"

namespace orvanta {

namespace {

std::string_view trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// No control character: C0, DEL, or C1 (U+0080 to U+009F, UTF-8 C2 80 to C2 9F).
bool can_keep(std::string_view text) {
    if (text.empty() || text.size() > recent_text_bytes) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x20 || b == 0x7F) return false;
        if (b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) return false;
    }
    return true;
}

std::string folded(std::string_view text) {
    icu::UnicodeString s =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::string out;
    s.foldCase().toUTF8String(out);
    return out;
}

// The texts that can be kept, in order, each once, at most ten.
std::vector<std::string> kept(const std::vector<std::string>& texts) {
    std::vector<std::string> out, seen;
    for (const std::string& t : texts) {
        const std::string_view text = trimmed(t);
        if (!can_keep(text)) continue;
        std::string key = folded(text);
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
        seen.push_back(std::move(key));
        out.emplace_back(text);
        if (out.size() == recent_texts_count) break;
    }
    return out;
}

}  // namespace

std::vector<std::string> with_recent_text(std::vector<std::string> texts, std::string_view text) {
    text = trimmed(text);
    if (!can_keep(text)) return texts;
    texts.insert(texts.begin(), std::string(text));
    return kept(texts);
}

RecentTextsFile read_recent_texts(const std::filesystem::path& path, const ReadFileOps& ops) {
    KeptFileBytes got = read_kept_file(path, recent_texts_file_bytes, "list of recent texts", ops);
    // A NUL is a control character like the others, and no find bar holds
    // one: its line goes. The list reader would show it as U+2400, which is
    // a text a user can type, and kept as such.
    std::replace(got.bytes.begin(), got.bytes.end(), '\0', '\x7F');
    return {kept(parse_list_file(got.bytes, ListKind::wish)), got.what_was_read()};
}

std::string recent_texts_bytes(const std::vector<std::string>& texts) { return list_file_bytes(kept(texts)); }

SaveResult save_recent_texts(KeptFile& file, const std::vector<std::string>& texts, const SaveFileOps& ops) {
    // Nobody is asked about ten texts: what is there stays.
    return file.save(
        recent_texts_bytes(texts), [](SaveStep) { return false; }, ops);
}

}  // namespace orvanta
