#include "prices/recent_texts.hpp"

#include <unicode/unistr.h>

#include <algorithm>

#include "text/system_reason.hpp"

namespace orvanta {

namespace {

std::string_view trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool can_keep(std::string_view text) {
    if (text.empty() || text.size() > recent_text_bytes) return false;
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F;
    });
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
    RecentTextsFile file;
    // Ten texts never take this much: a larger file is no file of ours, and
    // is left alone.
    const auto too_large = [&](std::uint64_t size) {
        file.unread = system_reason(EFBIG) + ": the file holds " + grouped_digits(size) + " bytes, more than " +
                      grouped_digits(recent_texts_file_bytes) + " are read";
    };
    if (const auto stamp = list_file_stamp(path); stamp && stamp->size > recent_texts_file_bytes) {
        too_large(stamp->size);
        return file;
    }
    ListFileContents contents = read_list_file(path, ListKind::wish, ops);
    if (contents.stamp && contents.stamp->size > recent_texts_file_bytes) {  // grew since
        too_large(contents.stamp->size);
        return file;
    }
    file.unread = std::move(contents.unread);
    file.texts = kept(contents.entries);
    return file;
}

std::optional<SaveError> save_recent_texts(const std::filesystem::path& path, const std::vector<std::string>& texts,
                                           const SaveFileOps& ops) {
    return save_list_file(path, kept(texts), ops);
}

}  // namespace orvanta
