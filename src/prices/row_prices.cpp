#include "prices/row_prices.hpp"

#include <algorithm>

namespace orvanta {

namespace {

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t from = 0;;) {
        const std::size_t nl = text.find('\n', from);
        lines.push_back(text.substr(from, nl == std::string_view::npos ? std::string_view::npos : nl - from));
        if (nl == std::string_view::npos) return lines;
        from = nl + 1;
    }
}

// Bytes of the blank at `i` (space, tab, line end, no-break or thin space),
// 0 for none. Control characters count as blanks too: a page's text may
// hold them, and neither the board nor a spreadsheet shows them.
std::size_t blank_at(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c <= 0x20 || c == 0x7F) return 1;
    if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(s[i + 1]) <= 0xA0)
        return 2;  // U+0080 to U+009F, and the no-break space
    const std::string_view three = s.substr(i, 3);
    if (three == "\u2009" || three == "\u202F" || three == "\u2028" || three == "\u2029") return 3;
    return 0;
}

// Bytes of an invisible character that joins nothing at `i` (a zero-width
// space, a word joiner where the page hid text, a byte order mark), 0 for none.
std::size_t invisible_at(std::string_view s, std::size_t i) {
    const std::string_view three = s.substr(i, 3);
    return three == "\u200B" || three == "\u2060" || three == "\uFEFF" ? 3 : 0;
}

std::string collapsed(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    bool blank = false;
    for (std::size_t i = 0; i < s.size();) {
        if (const std::size_t n = invisible_at(s, i)) {
            i += n;
            continue;
        }
        if (const std::size_t n = blank_at(s, i)) {
            blank = true;
            i += n;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += s[i++];
    }
    return out;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        if (!out.empty()) out += " \u00B7 ";
        out += part;
    }
    return out;
}

// A piece of a line between its prices, without the dashes, strokes and
// brackets that stood between it and a price; nothing where no letter or
// digit is left.
std::string tidied(std::string_view piece) {
    std::string rest = collapsed(piece);
    static constexpr std::string_view joints[] = {" ", "-", "/",      "|",      ":",      ",",
                                                  ";", "=", "\u2013", "\u2014", "\u00B7", "\u2022"};
    const auto joint_at_start = [&]() -> std::size_t {
        for (const std::string_view j : joints)
            if (rest.starts_with(j)) return j.size();
        if (rest.starts_with(')') || rest.starts_with(']')) return 1;
        return 0;
    };
    const auto joint_at_end = [&]() -> std::size_t {
        for (const std::string_view j : joints)
            if (rest.ends_with(j)) return j.size();
        if (rest.ends_with('(') || rest.ends_with('[')) return 1;
        return 0;
    };
    while (const std::size_t n = joint_at_start()) rest.erase(0, n);
    while (const std::size_t n = joint_at_end()) rest.erase(rest.size() - n);
    const bool has_word = std::any_of(rest.begin(), rest.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
               static_cast<unsigned char>(c) >= 0x80;
    });
    return has_word ? rest : std::string();
}

// Words that only join an amount and its price: "10,000 gold for $113.34",
// "from $11.99", "$12 per 1,000 g".
bool joining_word(std::string_view word) {
    static constexpr std::string_view words[] = {"for", "at", "per", "only", "just", "from", "each"};
    for (const std::string_view w : words) {
        if (w.size() != word.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < w.size() && same; ++k) same = (word[k] | 0x20) == w[k];
        if (same) return true;
    }
    return false;
}

// `piece` without the joining words at the ends that touch a price or its amount.
std::string without_joining_words(std::string piece, bool at_start, bool at_end) {
    for (bool again = true; again;) {
        again = false;
        if (at_end) {
            const std::size_t space = piece.rfind(' ');
            const std::size_t from = space == std::string::npos ? 0 : space + 1;
            if (joining_word(std::string_view(piece).substr(from))) {
                piece = tidied(piece.substr(0, from));
                again = true;
            }
        }
        if (at_start) {
            const std::size_t space = piece.find(' ');
            if (joining_word(std::string_view(piece).substr(0, space))) {
                piece = space == std::string::npos ? std::string() : tidied(piece.substr(space));
                again = true;
            }
        }
    }
    return piece;
}

// A byte range of a text that the row's text leaves out.
struct Cut {
    std::size_t begin, end;
    bool operator<(const Cut& other) const { return begin < other.begin; }
};

// What is left of a line or cell once its prices and the amounts they buy
// are taken out: "Amberwatch Horde: 10,000 gold for $113.34" is "Amberwatch
// Horde", "Amberwatch: 1000g — $11.99, 5000g — $55.00" is "Amberwatch"; what
// else stands between them stays, a dot between ("1,000 g: was $12.99, now
// $11.99" is "was · now").
std::string without_cuts(std::string_view line, std::vector<Cut> cuts) {
    std::sort(cuts.begin(), cuts.end());
    std::vector<std::string> pieces;
    std::size_t from = 0;
    // Joining words go at the end that touches a price or amount after
    // them, and at the start too between two.
    const auto add = [&](std::size_t to, bool before_cut) {
        if (to > from)
            pieces.push_back(
                without_joining_words(tidied(line.substr(from, to - from)), from > 0 && before_cut, before_cut));
    };
    for (const Cut& c : cuts) {
        if (c.begin < from) {  // inside the one before
            from = std::max(from, c.end);
            continue;
        }
        add(c.begin, true);
        from = c.end;
    }
    add(line.size(), false);
    return joined(pieces);
}

// A text's prices and amounts, read once.
struct TextTokens {
    explicit TextTokens(std::string_view text) : prices(find_prices(text)), golds(find_gold(text)) {}
    // The gold price number `index` buys by this text alone, and which of
    // the text's amounts say so.
    std::optional<std::int64_t> gold_for(std::size_t index, std::vector<std::size_t>& amounts) const {
        if (const auto g = amount_beside(prices, golds, index)) {
            amounts.push_back(*g);
            return golds[*g].gold;
        }
        const auto only = only_gold(golds);
        if (only)
            for (std::size_t g = 0; g < golds.size(); ++g) amounts.push_back(g);
        return only;
    }
    std::vector<PriceInText> prices;
    std::vector<GoldInText> golds;
};

RowPrice row_price(const PriceInText& p, std::optional<std::int64_t> gold) { return {p.written, p.money, gold}; }

// One row read from its parts (a table row's cells, another row's lines),
// each with the heading over it: every price of each part with the gold it
// buys, and the text of the parts without the prices and their amounts.
RowReading read_parts(const std::vector<std::string_view>& parts, const std::vector<std::string_view>& headings) {
    RowReading reading;
    std::string all;
    std::vector<std::size_t> offsets;  // of each part in `all`
    for (const std::string_view part : parts) {
        if (!offsets.empty()) all += '\n';
        offsets.push_back(all.size());
        all += part;
    }
    const TextTokens whole(all);
    std::vector<std::vector<Cut>> cuts(parts.size());
    // An amount of the whole row, cut from the part it stands in.
    const auto cut_whole = [&](std::size_t g) {
        const GoldInText& gold = whole.golds[g];
        const std::size_t p = static_cast<std::size_t>(std::upper_bound(offsets.begin(), offsets.end(), gold.begin) -
                                                       offsets.begin() - 1);
        cuts[p].push_back({gold.begin - offsets[p], gold.end - offsets[p]});
    };
    std::size_t index = 0;  // of the price in the whole row
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const TextTokens own(parts[p]);
        const bool fits = whole.prices.size() >= index + own.prices.size();
        std::optional<std::int64_t> heading_gold;
        if (!own.prices.empty() && !headings[p].empty()) heading_gold = only_gold(find_gold(headings[p]));
        for (std::size_t k = 0; k < own.prices.size(); ++k, ++index) {
            std::vector<std::size_t> amounts;
            std::optional<std::int64_t> gold = own.gold_for(k, amounts);
            for (const std::size_t g : amounts) cuts[p].push_back({own.golds[g].begin, own.golds[g].end});
            if (!gold) gold = heading_gold;
            if (!gold && fits) {
                amounts.clear();
                gold = whole.gold_for(index, amounts);
                for (const std::size_t g : amounts) cut_whole(g);
            }
            cuts[p].push_back({own.prices[k].begin, own.prices[k].end});
            reading.prices.push_back(row_price(own.prices[k], gold));
        }
    }
    std::vector<std::string> texts;
    for (std::size_t p = 0; p < parts.size(); ++p) texts.push_back(without_cuts(parts[p], cuts[p]));
    std::string text = joined(texts);
    // A spreadsheet takes a cell that begins so as a formula.
    while (!text.empty() && (text[0] == '+' || text[0] == '@' || text[0] == '=' || text[0] == '-'))
        text = tidied(text.substr(1));
    reading.text = shortened(text);
    return reading;
}

}  // namespace

std::string shortened(std::string_view text, std::size_t characters) {
    std::string s = collapsed(text);
    if (characters == 0) return {};
    std::size_t count = 0, cut = std::string::npos;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;  // inside a character
        if (count == characters - 1) cut = i;
        if (++count > characters) {
            s.erase(cut);
            while (!s.empty() && s.back() == ' ') s.pop_back();
            return s + "\u2026";
        }
    }
    return s;
}

RowReading read_row(const PageRow& row) {
    std::vector<std::string_view> parts, headings;
    if (row.kind == PageRow::Kind::table_row && !row.cells.empty()) {
        for (const PageCell& cell : row.cells) {
            parts.push_back(cell.text);
            headings.push_back(cell.heading);
        }
    } else {
        parts = lines_of(row.text);
        headings.assign(parts.size(), std::string_view());
    }
    return read_parts(parts, headings);
}

}  // namespace orvanta
