#include "prices/money.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

#include "text/grouped_digits.hpp"

namespace orvanta {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_word(char c) { return is_letter(c) || is_digit(c) || c == '_'; }

// Bytes of a space that may stand inside a number or beside its sign at
// `i`: a space, a no-break space, a thin space or a narrow no-break space.
std::size_t space_at(std::string_view s, std::size_t i) {
    if (i >= s.size()) return 0;
    if (s[i] == ' ') return 1;
    if (s.substr(i, 2) == "\u00A0") return 2;
    if (s.substr(i, 3) == "\u2009" || s.substr(i, 3) == "\u202F") return 3;
    return 0;
}
// The same, for a space that ends right before `end`.
std::size_t space_before(std::string_view s, std::size_t end) {
    for (std::size_t n : {1, 2, 3})
        if (end >= n && space_at(s, end - n) == n) return n;
    return 0;
}

// Characters that change how the digits beside them read: another script's
// digit ("1٠٠", "1００") or a combining mark (a strike-through) always, and
// invisible format characters (a zero-width space, a direction mark, a
// soft hyphen) where they stand between digits ("1\u200B000" shows as 1000).
// A number glued to one is not the number it shows, so it is none.
enum class Kind { plain, digit_like, invisible };
Kind kind_of(UChar32 c) {
    if (c < 0x80) return is_digit(static_cast<char>(c)) ? Kind::digit_like : Kind::plain;
    switch (u_charType(c)) {
        case U_DECIMAL_DIGIT_NUMBER:
        case U_OTHER_NUMBER:
        case U_NON_SPACING_MARK:
        case U_ENCLOSING_MARK:
        case U_COMBINING_SPACING_MARK:
            return Kind::digit_like;
        case U_FORMAT_CHAR:
            return Kind::invisible;
        default:
            return Kind::plain;
    }
}
// The character at `i`, or before `end`, moving past it; negative for a
// byte that starts none. Texts here are far below 2 GB.
UChar32 next_char(std::string_view s, std::size_t& i) {
    auto at = static_cast<std::int32_t>(i);
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(s.size(), INT32_MAX));
    UChar32 c = 0;
    U8_NEXT(s.data(), at, length, c);
    i = static_cast<std::size_t>(at);
    return c;
}
UChar32 previous_char(std::string_view s, std::size_t& end) {
    auto at = static_cast<std::int32_t>(end);
    UChar32 c = 0;
    U8_PREV(s.data(), 0, at, c);
    end = static_cast<std::size_t>(at);
    return c;
}
// After a number that ends at `i`.
bool misleads_at(std::string_view s, std::size_t i) {
    if (i >= s.size() || s.size() > INT32_MAX) return false;
    UChar32 c = next_char(s, i);
    if (c < 0) return false;
    if (kind_of(c) == Kind::digit_like) return c >= 0x80;
    if (kind_of(c) != Kind::invisible) return false;
    while (i < s.size() && (c = next_char(s, i)) >= 0 && kind_of(c) == Kind::invisible) {}
    if (c < 0) return false;
    if (kind_of(c) == Kind::digit_like) return true;
    return (c == ',' || c == '.') && i < s.size() && is_digit(s[i]);
}
// Before a number that begins at `end`.
bool misleads_before(std::string_view s, std::size_t end) {
    if (end == 0 || end > s.size() || s.size() > INT32_MAX) return false;
    UChar32 c = previous_char(s, end);
    if (c < 0) return false;
    if (kind_of(c) == Kind::digit_like) return c >= 0x80;
    // The decimals of a number that was none ("12\u2060.00"): none either.
    if ((c == '.' || c == ',') && end > 0) {
        std::size_t before = end;
        const UChar32 d = previous_char(s, before);
        return d >= 0 && kind_of(d) != Kind::plain;
    }
    if (kind_of(c) != Kind::invisible) return false;
    while (end > 0 && (c = previous_char(s, end)) >= 0 && kind_of(c) == Kind::invisible) {}
    if (c < 0) return false;
    if (kind_of(c) == Kind::digit_like) return true;
    return (c == ',' || c == '.') && end > 0 && is_digit(s[end - 1]);
}

// Bytes of a minus sign ending at `end` that stands alone before a number
// or its sign ("-5 €", "-$5", "price: −5 €"), not one joining two words
// ("1000g-$11.99"); 0 for none.
std::size_t minus_before(std::string_view s, std::size_t end) {
    std::size_t n = 0;
    if (end >= 1 && s[end - 1] == '-')
        n = 1;
    else if (end >= 3 && s.substr(end - 3, 3) == "\u2212")
        n = 3;
    if (n == 0) return 0;
    const std::size_t at = end - n;
    return at == 0 || !is_word(s[at - 1]) ? n : 0;
}

// Bidirectional overrides (U+202D, U+202E) draw the characters after them
// in another order than the text holds ("\u202E00.21$" shows as "$12.00"),
// until U+202C or the end of the line.
bool overrides_at(std::string_view s, std::size_t i) {
    return s.substr(i, 3) == "\u202D" || s.substr(i, 3) == "\u202E";
}
bool override_ends_at(std::string_view s, std::size_t i) { return s[i] == '\n' || s.substr(i, 3) == "\u202C"; }

// A number as written: groups of digits and what stood between them.
struct Number {
    std::size_t begin = 0, end = 0;
    bool valid = false;
    std::string whole;      // the digits before the decimal mark
    std::string fraction;   // one or two digits after it; empty for none
    char decimal_mark = 0;  // 0 where none was written
    std::string thousands;  // the separator between groups, "" for none
};

Number scan_number(std::string_view s, std::size_t begin) {
    std::vector<std::string_view> groups, seps;
    std::size_t i = begin;
    const auto digits_from = [&](std::size_t from) {
        std::size_t j = from;
        while (j < s.size() && is_digit(s[j])) ++j;
        return j;
    };
    std::size_t j = digits_from(i);
    groups.push_back(s.substr(i, j - i));
    i = j;
    while (i < s.size()) {
        if ((s[i] == ',' || s[i] == '.') && i + 1 < s.size() && is_digit(s[i + 1])) {
            j = digits_from(i + 1);
            seps.push_back(s.substr(i, 1));
            groups.push_back(s.substr(i + 1, j - i - 1));
            i = j;
            continue;
        }
        // A space joins groups only before exactly three digits: "10 000 Gold",
        // while "2 100" in "Horde 2 100 g" is taken as written too.
        const std::size_t sp = space_at(s, i);
        if (sp && digits_from(i + sp) == i + sp + 3) {
            seps.push_back(s.substr(i, sp));
            groups.push_back(s.substr(i + sp, 3));
            i += sp + 3;
            continue;
        }
        break;
    }
    Number n;
    n.begin = begin;
    n.end = i;
    const std::size_t count = seps.size();
    if (count == 0) {
        n.whole = groups[0];
        n.valid = true;
        return n;
    }
    const std::string_view last_sep = seps.back(), last_group = groups.back();
    const bool mark_sep = last_sep == "," || last_sep == ".";
    if (mark_sep && (last_group.size() < 1 || last_group.size() > 3)) return n;
    const bool decimal = mark_sep && last_group.size() <= 2;
    const std::size_t grouping = decimal ? count - 1 : count;
    for (std::size_t k = 1; k < grouping; ++k)
        if (seps[k] != seps[0]) return n;  // "1,000.000" mixes two
    if (grouping > 0) {
        if (groups[0].size() > 3) return n;  // "12345,678"
        for (std::size_t k = 1; k <= grouping; ++k)
            if (groups[k].size() != 3) return n;       // "1,23,456"
        if (decimal && seps[0] == last_sep) return n;  // "1,234,56"
        n.thousands = seps[0];
    }
    for (std::size_t k = 0; k <= grouping; ++k) n.whole += groups[k];
    if (decimal) {
        n.fraction = last_group;
        n.decimal_mark = last_sep[0];
    }
    n.valid = true;
    return n;
}

// The whole part as a number no larger than `max`; nothing past it.
std::optional<std::int64_t> whole_value(const Number& n, std::int64_t max) {
    std::int64_t v = 0;
    for (const char c : n.whole) {
        if (v > (max - (c - '0')) / 10) return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

struct Sign {
    Currency currency;
    std::size_t length;
};

// A currency sign or code that ends right at `end`; a "$" glued to another
// word ("C$", "NZ$") is `foreign`.
std::optional<Sign> sign_ending_at(std::string_view s, std::size_t end, bool& foreign) {
    const auto ends_with = [&](std::string_view what) {
        return end >= what.size() && s.substr(end - what.size(), what.size()) == what;
    };
    const auto free_before = [&](std::size_t length) { return end == length || !is_word(s[end - length - 1]); };
    if (ends_with("US$") && free_before(3)) return Sign{Currency::dollar, 3};
    if (ends_with("$")) {
        if (end >= 2 && is_letter(s[end - 2])) {
            foreign = true;
            return std::nullopt;
        }
        return Sign{Currency::dollar, 1};
    }
    if (ends_with("\u20AC")) return Sign{Currency::euro, 3};
    if (ends_with("\u00A3")) return Sign{Currency::pound, 2};
    for (const auto& [code, currency] :
         {std::pair{"USD", Currency::dollar}, std::pair{"EUR", Currency::euro}, std::pair{"GBP", Currency::pound}})
        if (ends_with(code) && free_before(3)) return Sign{currency, 3};
    return std::nullopt;
}

// A currency sign or code that starts right at `begin`.
std::optional<Sign> sign_starting_at(std::string_view s, std::size_t begin) {
    const std::string_view rest = s.substr(std::min(begin, s.size()));
    const auto free_after = [&](std::size_t length) { return rest.size() == length || !is_word(rest[length]); };
    if (rest.starts_with("US$")) return Sign{Currency::dollar, 3};
    if (rest.starts_with("$")) return Sign{Currency::dollar, 1};
    if (rest.starts_with("\u20AC")) return Sign{Currency::euro, 3};
    if (rest.starts_with("\u00A3")) return Sign{Currency::pound, 2};
    for (const auto& [code, currency] :
         {std::pair{"USD", Currency::dollar}, std::pair{"EUR", Currency::euro}, std::pair{"GBP", Currency::pound}})
        if (rest.starts_with(code) && free_after(3)) return Sign{currency, 3};
    return std::nullopt;
}

bool is_code(std::string_view s, std::size_t at) { return at < s.size() && is_letter(s[at]); }

// Case-insensitive "gold" at `i`.
bool gold_word_at(std::string_view s, std::size_t i) {
    if (s.size() - std::min(i, s.size()) < 4) return false;
    for (std::size_t k = 0; k < 4; ++k)
        if ((s[i + k] | 0x20) != "gold"[k]) return false;
    return true;
}

// The end of a gold unit after a number ending at `i`, and its factor: "g",
// "gold", "k", "k gold"; nothing where no unit stands there.
std::optional<std::pair<std::size_t, std::int64_t>> gold_unit(std::string_view s, std::size_t i) {
    const auto free_at = [&](std::size_t j) { return j >= s.size() || !is_word(s[j]); };
    const auto plain_unit = [&](std::size_t j) -> std::optional<std::size_t> {
        if (gold_word_at(s, j) && free_at(j + 4)) return j + 4;
        if (j < s.size() && (s[j] == 'g' || s[j] == 'G') && free_at(j + 1)) return j + 1;
        return std::nullopt;
    };
    const std::size_t j = i + space_at(s, i);
    if (const auto end = plain_unit(j)) return std::pair{*end, std::int64_t{1}};
    if (j < s.size() && (s[j] == 'k' || s[j] == 'K')) {
        if (free_at(j + 1)) {
            // "10k gold" as well as "10k".
            const std::size_t after = j + 1 + space_at(s, j + 1);
            if (const auto end = plain_unit(after)) return std::pair{*end, std::int64_t{1000}};
            return std::pair{j + 1, std::int64_t{1000}};
        }
        if (const auto end = plain_unit(j + 1)) return std::pair{*end, std::int64_t{1000}};  // "10kg"
    }
    return std::nullopt;
}

// Gold for `n` times `factor`, where that is a whole, positive amount.
std::optional<std::int64_t> gold_value(const Number& n, std::int64_t factor) {
    if (!n.fraction.empty() && factor == 1) return std::nullopt;  // "1.5 g"
    const auto whole = whole_value(n, max_gold / factor);
    if (!whole) return std::nullopt;
    std::int64_t gold = *whole * factor;
    if (!n.fraction.empty()) {
        const std::int64_t hundredths = (n.fraction[0] - '0') * 10 + (n.fraction.size() > 1 ? n.fraction[1] - '0' : 0);
        gold += hundredths * factor / 100;
        if (gold > max_gold) return std::nullopt;
    }
    if (gold <= 0) return std::nullopt;
    return gold;
}

MoneyStyle style_of(const Number& n, Currency currency, std::string before, std::string after) {
    MoneyStyle style;
    style.before = std::move(before);
    style.after = std::move(after);
    style.thousands = n.thousands;
    if (n.decimal_mark)
        style.decimal_mark = n.decimal_mark;
    else if (n.thousands == ".")
        style.decimal_mark = ',';
    else if (n.thousands == ",")
        style.decimal_mark = '.';
    else  // "12 €" is continental; "€12" and "$12" are not
        style.decimal_mark = currency == Currency::euro && style.before.empty() ? ',' : '.';
    return style;
}

struct Found {
    std::vector<PriceInText> prices;
    std::vector<GoldInText> golds;
};

Found scan(std::string_view s) {
    Found found;
    std::size_t taken = 0;  // bytes before this belong to a price or amount already read
    std::size_t i = 0;
    bool overridden = false;  // the text here is drawn in another order
    while (i < s.size()) {
        if (overrides_at(s, i))
            overridden = true;
        else if (override_ends_at(s, i))
            overridden = false;
        if (!is_digit(s[i]) || (i > 0 && is_digit(s[i - 1]))) {
            ++i;
            continue;
        }
        const Number n = scan_number(s, i);
        i = std::max(n.end, i + 1);
        if (!n.valid) continue;  // its digits are no part of anything else either
        // "1\u200B000" shows as 1000, "1,\u200B000" as 1,000: neither is 1.
        const bool mark_after = n.end < s.size() && (s[n.end] == ',' || s[n.end] == '.');
        if (overridden || misleads_before(s, n.begin) || misleads_at(s, n.end) ||
            (mark_after && misleads_at(s, n.end + 1)))
            continue;

        // The sign before: right before the digits, or one space before them.
        bool foreign = false;
        std::optional<Sign> before;
        std::size_t sign_begin = n.begin;
        const auto try_before = [&](std::size_t gap) {
            const std::size_t at = n.begin - gap;
            if (at < taken) return false;
            const auto sign = sign_ending_at(s, at, foreign);
            if (!sign || at - sign->length < taken) return false;
            before = sign;
            sign_begin = at - sign->length;
            return true;
        };
        if (!try_before(0) && !foreign)
            if (const std::size_t gap = space_before(s, n.begin)) try_before(gap);
        if (foreign) continue;
        // The sign after: right after, or after one space. After a sign before
        // the number only a code of the same currency ("$12.00 USD").
        std::optional<Sign> after;
        std::size_t sign_end = n.end;
        const auto try_after = [&](std::size_t gap) {
            const auto sign = sign_starting_at(s, n.end + gap);
            if (!sign) return false;
            // "5 $11.00": the sign is the next number's.
            if (gap > 0 && n.end + gap + sign->length < s.size() && is_digit(s[n.end + gap + sign->length]))
                return false;
            if (before && (sign->currency != before->currency || !is_code(s, n.end + gap))) return false;
            after = sign;
            sign_end = n.end + gap + sign->length;
            return true;
        };
        if (!try_after(0))
            if (const std::size_t gap = space_at(s, n.end)) try_after(gap);
        const bool glued_before = !before && n.begin > 0 && is_letter(s[n.begin - 1]);
        const bool glued_after = !after && n.end < s.size() && is_letter(s[n.end]);

        if (before || after) {
            if (glued_after || glued_before) continue;  // "$5k", "€3x", "1e9 €"
            if (minus_before(s, sign_begin)) continue;  // "-5 €", "-$5": no price to pay
            const auto whole = whole_value(n, max_minor_units / 100);
            if (!whole) continue;
            std::int64_t cents = 0;
            if (!n.fraction.empty())
                cents = (n.fraction[0] - '0') * 10 + (n.fraction.size() == 2 ? n.fraction[1] - '0' : 0);
            PriceInText price;
            price.begin = sign_begin;
            price.end = sign_end;
            price.written = std::string(s.substr(sign_begin, sign_end - sign_begin));
            price.money.currency = before ? before->currency : after->currency;
            price.money.minor = *whole * 100 + cents;
            price.money.style =
                style_of(n, price.money.currency, std::string(s.substr(sign_begin, n.begin - sign_begin)),
                         std::string(s.substr(n.end, sign_end - n.end)));
            found.prices.push_back(std::move(price));
            taken = sign_end;
            i = std::max(i, sign_end);
            continue;
        }
        if (glued_before || minus_before(s, n.begin)) continue;  // "x10k", "ID1000g", "-5k"
        if (const auto unit = gold_unit(s, n.end)) {
            if (const auto gold = gold_value(n, unit->second)) {
                found.golds.push_back({n.begin, unit->first, *gold});
                taken = unit->first;
                i = std::max(i, unit->first);
            }
        }
    }
    return found;
}

std::string grouped(std::int64_t whole, const std::string& separator) {
    std::string digits = std::to_string(whole), out;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % 3 == 0) out += separator;
        out += digits[k];
    }
    return out;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && space_at(s, 0)) s.remove_prefix(space_at(s, 0));
    while (!s.empty() && space_before(s, s.size())) s.remove_suffix(space_before(s, s.size()));
    return s;
}

}  // namespace

std::vector<PriceInText> find_prices(std::string_view text) { return scan(text).prices; }

std::vector<GoldInText> find_gold(std::string_view text) { return scan(text).golds; }

std::optional<std::size_t> amount_beside(const std::vector<PriceInText>& prices, const std::vector<GoldInText>& golds,
                                         std::size_t index) {
    if (index >= prices.size() || golds.empty()) return std::nullopt;
    const std::size_t at = prices[index].begin;
    const bool gold_first = golds.front().begin < prices.front().begin;
    if (gold_first) {
        std::optional<std::size_t> last;
        for (std::size_t g = 0; g < golds.size(); ++g)
            if (golds[g].end <= at) last = g;
        return last;
    }
    for (std::size_t g = 0; g < golds.size(); ++g)
        if (golds[g].begin >= prices[index].end) return g;
    return std::nullopt;
}

std::optional<std::int64_t> gold_beside(const std::vector<PriceInText>& prices, const std::vector<GoldInText>& golds,
                                        std::size_t index) {
    if (const auto g = amount_beside(prices, golds, index)) return golds[*g].gold;
    return std::nullopt;
}

std::optional<std::int64_t> only_gold(const std::vector<GoldInText>& golds) {
    if (golds.empty()) return std::nullopt;
    for (const GoldInText& g : golds)
        if (g.gold != golds.front().gold) return std::nullopt;
    return golds.front().gold;
}

std::optional<std::int64_t> per_1000_gold(std::int64_t minor, std::int64_t gold) {
    if (gold <= 0 || minor < 0 || minor > max_minor_units) return std::nullopt;
    // At most 10^15 × 2,000: inside 64 bits.
    return (minor * 2000 + gold) / (2 * gold);
}

int compare_per_gold(std::int64_t minor_a, std::int64_t gold_a, std::int64_t minor_b, std::int64_t gold_b) {
    // Up to 10^15 × 10^12: past 64 bits.
    __extension__ using Wide = __int128;
    const Wide a = static_cast<Wide>(minor_a) * gold_b, b = static_cast<Wide>(minor_b) * gold_a;
    return a < b ? -1 : a > b ? 1 : 0;
}

std::string money_text(std::int64_t minor, const MoneyStyle& style) {
    if (minor < 0) minor = 0;
    std::string separator = style.thousands;
    if (separator.empty()) separator = style.decimal_mark == ',' ? "." : ",";
    const std::int64_t cents = minor % 100;
    std::string out = style.before + grouped(minor / 100, separator);
    out += style.decimal_mark;
    out += static_cast<char>('0' + cents / 10);
    out += static_cast<char>('0' + cents % 10);
    return out + style.after;
}

std::string gold_text(std::int64_t gold) {
    return grouped_digits(static_cast<std::uint64_t>(std::max<std::int64_t>(gold, 0))) + " g";
}

std::optional<std::int64_t> parse_gold_wanted(std::string_view text) {
    text = trimmed(text);
    if (text.empty() || !is_digit(text[0])) return std::nullopt;
    const Number n = scan_number(text, 0);
    if (!n.valid) return std::nullopt;
    std::int64_t factor = 1;
    std::size_t end = n.end;
    if (end < text.size()) {
        const auto unit = gold_unit(text, end);
        if (!unit) return std::nullopt;
        factor = unit->second;
        end = unit->first;
    }
    if (end != text.size()) return std::nullopt;
    return gold_value(n, factor);
}

}  // namespace orvanta
