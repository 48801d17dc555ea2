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

// Bytes of the blank at `i` (space, tab, line end, no-break or thin space), 0 for none.
std::size_t blank_at(std::string_view s, std::size_t i) {
    const char c = s[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') return 1;
    if (s.substr(i, 2) == "\u00A0") return 2;
    if (s.substr(i, 3) == "\u2009" || s.substr(i, 3) == "\u202F") return 3;
    return 0;
}

std::string collapsed(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    bool blank = false;
    for (std::size_t i = 0; i < s.size();) {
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

// What is left of a line once its prices are taken out: "10,000 gold for
// $113.34" is "10,000 gold for", "1000g — $11.99, 5000g — $55.00" is
// "1000g · 5000g".
std::string without_prices(std::string_view line, const std::vector<PriceInText>& prices) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (const PriceInText& p : prices) {
        pieces.push_back(tidied(line.substr(from, p.begin - from)));
        from = p.end;
    }
    pieces.push_back(tidied(line.substr(from)));
    return joined(pieces);
}

// A text's prices and amounts, read once.
struct TextTokens {
    explicit TextTokens(std::string_view text) : prices(find_prices(text)), golds(find_gold(text)) {}
    // The gold price number `index` buys by this text alone.
    std::optional<std::int64_t> gold_for(std::size_t index) const {
        if (auto gold = gold_beside(prices, golds, index)) return gold;
        return only_gold(golds);
    }
    std::vector<PriceInText> prices;
    std::vector<GoldInText> golds;
};

RowPrice row_price(const PriceInText& p, std::optional<std::int64_t> gold) { return {p.written, p.money, gold}; }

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
    RowReading reading;
    std::vector<std::string> parts;
    if (row.kind == PageRow::Kind::table_row && !row.cells.empty()) {
        std::string all;
        for (const PageCell& cell : row.cells) {
            if (!all.empty()) all += '\n';
            all += cell.text;
        }
        const TextTokens whole(all);
        std::size_t index = 0;  // of the price in the whole row
        for (const PageCell& cell : row.cells) {
            const TextTokens own(cell.text);
            const bool fits = whole.prices.size() >= index + own.prices.size();
            std::optional<std::int64_t> heading_gold;
            if (!own.prices.empty()) heading_gold = only_gold(find_gold(cell.heading));
            for (std::size_t k = 0; k < own.prices.size(); ++k, ++index) {
                std::optional<std::int64_t> gold = own.gold_for(k);
                if (!gold) gold = heading_gold;
                if (!gold && fits) gold = whole.gold_for(index);
                reading.prices.push_back(row_price(own.prices[k], gold));
            }
            parts.push_back(without_prices(cell.text, own.prices));
        }
    } else {
        const TextTokens whole(row.text);
        std::size_t index = 0;
        for (const std::string_view line : lines_of(row.text)) {
            const TextTokens own(line);
            const bool fits = whole.prices.size() >= index + own.prices.size();
            for (std::size_t k = 0; k < own.prices.size(); ++k, ++index) {
                std::optional<std::int64_t> gold = own.gold_for(k);
                if (!gold && fits) gold = whole.gold_for(index);
                reading.prices.push_back(row_price(own.prices[k], gold));
            }
            parts.push_back(without_prices(line, own.prices));
        }
    }
    reading.text = shortened(joined(parts));
    return reading;
}

}  // namespace orvanta
