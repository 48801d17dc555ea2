#include "lists/list_file.hpp"

#include <array>
#include <cstdint>

#include "text/utf8.hpp"

namespace orvanta {

namespace {

constexpr char quote = '"';

bool is_line_end(char c) { return c == '\r' || c == '\n'; }
bool is_separator(char c) { return c == ',' || is_line_end(c); }

constexpr auto separator_table = [] {
    std::array<bool, 256> t{};
    t[','] = t['\r'] = t['\n'] = true;
    return t;
}();

// Windows-1252 0x80..0x9F. The five bytes the code page leaves undefined map
// to the C1 controls of the same value, as Windows itself converts them, so
// that no byte is lost.
constexpr std::array<char16_t, 32> cp1252_high = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// A field of the trade list without quotation marks that is a plain decimal
// number: its plain text form, worked out on the digits so that none is lost.
std::optional<std::string> plain_number(std::string_view field) {
    while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
    bool negative = false;
    if (!field.empty() && (field.front() == '+' || field.front() == '-')) {
        negative = field.front() == '-';
        field.remove_prefix(1);
    }
    const auto point = field.find('.');
    std::string_view whole = field.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view{} : field.substr(point + 1);
    const auto all_digits = [](std::string_view d) {
        for (char c : d)
            if (c < '0' || c > '9') return false;
        return true;
    };
    if (whole.empty() && fraction.empty()) return std::nullopt;
    if (!all_digits(whole) || !all_digits(fraction)) return std::nullopt;
    while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
    while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
    std::string text = whole.empty() ? "0" : std::string(whole);
    if (!fraction.empty()) text += "." + std::string(fraction);
    if (negative && text != "0") text.insert(0, 1, '-');
    return text;
}

// How quotation marks inside a quoted field are read.
enum class Marks {
    doubled,  // as this program writes them: "" is one mark, a lone one closes
    plain,    // as written with no escape: only a mark before a separator closes
};

class FieldReader {
public:
    FieldReader(std::string_view text, ListKind kind, Marks marks) : s_(text), kind_(kind), marks_(marks) {
        if (marks_ == Marks::plain) last_closer_ = find_last_closer();
    }

    // Nothing when the marks were not written as `marks` says.
    std::optional<std::vector<std::string>> read_all() {
        std::vector<std::string> entries;
        do {
            while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
            if (pos_ < s_.size() && s_[pos_] == quote) {
                auto value = marks_ == Marks::doubled ? doubled_quoted_field() : plain_quoted_field();
                if (!value) return std::nullopt;
                entries.push_back(std::move(*value));
            } else {
                entries.push_back(unquoted_field());
            }
            skip_separator();
        } while (pos_ < s_.size());
        return entries;
    }

private:
    // True if the mark at `at` closes a field: spaces, then a separator or
    // the end. Leaves `after` at that separator.
    bool closes_at(std::size_t at, std::size_t& after) const {
        std::size_t p = at + 1;
        while (p < s_.size() && s_[p] == ' ') ++p;
        after = p;
        return p == s_.size() || is_separator(s_[p]);
    }

    std::size_t find_last_closer() const {
        for (std::size_t i = s_.size(); i-- > 0;) {
            std::size_t after = 0;
            if (s_[i] == quote && closes_at(i, after)) return i;
        }
        return std::string_view::npos;
    }

    std::optional<std::string> doubled_quoted_field() {
        std::string value;
        std::size_t p = pos_ + 1;
        while (true) {
            const auto next = s_.find(quote, p);
            if (next == std::string_view::npos) {
                // Never closed. On the last line that is a file cut short:
                // the field closes where the data ends. Over line ends it is
                // a mark written without an escape.
                if (s_.find_first_of("\r\n", p) != std::string_view::npos) return std::nullopt;
                value.append(s_, p);
                pos_ = s_.size();
                return value;
            }
            value.append(s_, p, next - p);
            if (next + 1 < s_.size() && s_[next + 1] == quote) {
                value += quote;
                p = next + 2;
                continue;
            }
            std::size_t after = 0;
            if (!closes_at(next, after)) return std::nullopt;  // a mark this program never writes
            pos_ = after;
            return value;
        }
    }

    std::optional<std::string> plain_quoted_field() {
        const std::size_t open = pos_;
        // No mark closes it: the opening mark is a character like any other.
        if (last_closer_ == std::string_view::npos || last_closer_ <= open) return unquoted_field();
        for (std::size_t p = open + 1;; ++p) {
            p = s_.find(quote, p);
            std::size_t after = 0;
            if (closes_at(p, after)) {
                pos_ = after;
                return std::string(s_.substr(open + 1, p - open - 1));
            }
        }
    }

    std::string unquoted_field() {
        std::size_t end = pos_;
        while (end < s_.size() && !separator_table[static_cast<unsigned char>(s_[end])]) ++end;
        const std::string_view field = s_.substr(pos_, end - pos_);
        pos_ = end;
        if (kind_ == ListKind::trade)
            if (auto number = plain_number(field)) return *number;
        return std::string(field);
    }

    void skip_separator() {
        if (pos_ >= s_.size()) return;
        if (s_[pos_] == ',') {
            ++pos_;
        } else if (s_[pos_] == '\r') {
            ++pos_;
            if (pos_ < s_.size() && s_[pos_] == '\n') ++pos_;
        } else if (s_[pos_] == '\n') {
            ++pos_;
        }
    }

    std::string_view s_;
    ListKind kind_;
    Marks marks_;
    std::size_t pos_ = 0;
    std::size_t last_closer_ = std::string_view::npos;
};

// Valid UTF-8 without a NUL: an entry as it can stand.
bool is_entry_text(std::string_view s) { return is_valid_utf8(s) && s.find('\0') == std::string_view::npos; }

}  // namespace

std::string list_file_bytes(const std::vector<std::string>& entries) {
    std::string out;
    std::size_t size = 0;
    for (const auto& e : entries) size += e.size() + 4;
    out.reserve(size);
    for (const std::string_view e : entries) {
        out += quote;
        for (std::size_t from = 0;;) {
            const auto mark = e.find(quote, from);
            if (mark == std::string_view::npos) {
                out.append(e, from);
                break;
            }
            out.append(e, from, mark + 1 - from);
            out += quote;  // doubled
            from = mark + 1;
        }
        out += "\"\r\n";
    }
    return out;
}

std::string decode_list_entry(std::string_view bytes) {
    const bool utf8 = is_valid_utf8(bytes);
    if (utf8 && bytes.find('\0') == std::string_view::npos) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    std::size_t plain = 0;  // start of the run of bytes copied as they are
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c != 0 && (c < 0x80 || utf8)) continue;
        out.append(bytes, plain, i - plain);
        plain = i + 1;
        if (c == 0)
            out += nul_symbol;
        else if (c < 0xA0)
            append_utf8(out, cp1252_high[c - 0x80]);
        else
            append_utf8(out, c);
    }
    out.append(bytes, plain, bytes.size() - plain);
    return out;
}

std::vector<std::string> parse_list_file(std::string_view bytes, ListKind kind) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    // A file this program wrote always reads with doubled marks; a file that
    // does not was written without escapes, and is read again that way. Every
    // byte the reader looks at is ASCII, which UTF-8 and Windows-1252 share,
    // so the fields are found in the raw bytes and each decoded on its own.
    auto entries = FieldReader(bytes, kind, Marks::doubled).read_all();
    if (!entries) entries = FieldReader(bytes, kind, Marks::plain).read_all();
    for (auto& e : *entries)
        if (!is_entry_text(e)) e = decode_list_entry(e);
    return std::move(*entries);
}

ListFileContents read_list_file(const std::filesystem::path& path, ListKind kind, const ReadFileOps& ops) {
    KeptFileBytes file = read_kept_file(path, max_list_file_bytes, "list", ops);
    return {parse_list_file(file.bytes, kind), std::move(file.unread), file.stamp};
}

std::optional<SaveError> save_list_file(const std::filesystem::path& path, const std::vector<std::string>& entries,
                                        const SaveFileOps& ops) {
    WriteResult written = write_kept_file(path, list_file_bytes(entries), ops);
    if (written.changed_meanwhile)
        return SaveError{look_at(path).file, "another program replaced it while the list was being saved"};
    return std::move(written.error);
}

void remove_abandoned_save_files(const std::filesystem::path& folder) {
    remove_abandoned_save_files(folder, {trade_list_file_name, wish_list_file_name});
}

}  // namespace orvanta
