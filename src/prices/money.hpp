#pragma once
// Money and gold as shop pages write them: finding prices ("$1,234.56",
// "1.234,56 €", "USD 113.34") and amounts of gold ("10,000 gold", "10k",
// "1.000 g") in a text, the price of 1,000 gold, and writing money back in
// the page's own style. Plain C++. Page text is hostile: anything that does
// not read cleanly as one of these forms is no price and no amount, and
// numbers too long to hold exactly are neither.
//
// Money is kept in exact minor units (cents); no floating point anywhere.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// In the board's order: dollar lines first, then euro, then the others.
enum class Currency { dollar, euro, pound };

// Largest amounts read: a number past these is no price (no amount), so
// that every sum and product below stays far inside 64 bits.
inline constexpr std::int64_t max_minor_units = 1'000'000'000'000'000;  // 10 trillion in cents
inline constexpr std::int64_t max_gold = 1'000'000'000'000;

// How a page writes its money, so that a price we work out reads like the
// page's own: the sign or code with the spacing it had, the decimal mark and
// the thousands separator.
struct MoneyStyle {
    std::string before;  // "$", "US$", "USD ", "" ...
    std::string after;   // " €", "€", " EUR", "" ...
    char decimal_mark = '.';
    std::string thousands;  // ",", ".", " ", U+2009 ...; "" where the page grouped none
    bool operator==(const MoneyStyle&) const = default;
};

struct Money {
    Currency currency = Currency::dollar;
    std::int64_t minor = 0;  // 0 .. max_minor_units
    MoneyStyle style;
};

// A price as it stands in a text.
struct PriceInText {
    std::size_t begin = 0, end = 0;  // its bytes in the text
    std::string written;             // exactly as the page wrote it: "104,99 €"
    Money money;
};

// An amount of gold as it stands in a text.
struct GoldInText {
    std::size_t begin = 0, end = 0;
    std::int64_t gold = 0;  // 1 .. max_gold
};

// Every price in `text`, in text order. A price is a number with a currency
// sign or code right before or after it ($, US$, USD, €, EUR, £, GBP; one
// space, no-break space or thin space may stand between), "." or "," as the
// decimal mark with one or two digits after it, and ",", ".", a space or a
// thin space between groups of three digits. A number without a currency is
// none; so is a "$" glued to a word ("C$ 5", "A$5"), a number glued to
// letters ("$5k", "$5x", "1e9 €"), one written ambiguously ("1,23,456"), a negative
// one ("-5 €", "-$5"), and one that does not read as its digits: glued to
// another script's digit, an invisible or combining character ("$1\u200B000",
// "$1٠٠"), or drawn in another order by a bidirectional override.
std::vector<PriceInText> find_prices(std::string_view text);

// Every amount of gold in `text`, in text order: a whole number followed by
// "g", "G" or "gold" (any case), or by "k" or "K" (× 1,000), alone or before
// one of those: "10,000 gold", "1000g", "10k", "1.5k", "10 000 Gold",
// "1.000 g". Prices are never amounts, and a number glued to letters before
// it ("x10k") is none.
std::vector<GoldInText> find_gold(std::string_view text);

// The gold that price number `index` of `prices` buys, from the same text:
// where the text's first price or amount is an amount, each price buys the
// last amount before it ("10,000 gold for $113.34", "1000g — $11.99"), else
// the first one after it ("$57.50 / 5k"). Nothing where the text has none
// on that side.
std::optional<std::int64_t> gold_beside(const std::vector<PriceInText>& prices, const std::vector<GoldInText>& golds,
                                        std::size_t index);
// The same, as the index of that amount in `golds`.
std::optional<std::size_t> amount_beside(const std::vector<PriceInText>& prices, const std::vector<GoldInText>& golds,
                                         std::size_t index);

// The one amount a text names, where all its amounts are the same one.
std::optional<std::int64_t> only_gold(const std::vector<GoldInText>& golds);

// The price of 1,000 gold in minor units, rounded to the nearest one
// (halves up); nothing for no gold.
std::optional<std::int64_t> per_1000_gold(std::int64_t minor, std::int64_t gold);

// How `minor_a` for `gold_a` compares with `minor_b` for `gold_b` per gold:
// negative where a is cheaper, 0 for the same price per gold, positive where
// b is. Exact, with no rounding; both golds above 0.
int compare_per_gold(std::int64_t minor_a, std::int64_t gold_a, std::int64_t minor_b, std::int64_t gold_b);

// `minor` written in `style`: "$11.33", "10,50 €", "USD 1,234.00".
std::string money_text(std::int64_t minor, const MoneyStyle& style);

// "10,000 g", the board's own way of writing gold.
std::string gold_text(std::int64_t gold);

// The amount typed into "Amount wanted": "37500", "37,500", "37 500",
// "37.5k", "37,500 g", "1.000.000". Nothing for an empty text, 0, a
// fraction of a gold, garbage or an amount past max_gold.
std::optional<std::int64_t> parse_gold_wanted(std::string_view text);

}  // namespace orvanta
