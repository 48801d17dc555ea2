/*
 * Turns what was read from a shop's page into the prices and targets that watches work with, and
 * converts between price texts and amounts. A watch's target and the lines of a page reading are
 * both built from board lines, with the same row text, amount and currency code. Typed prices are
 * judged against a price the page wrote, which supplies the currency and the style.
 */
#include "prices/watch_reading.hpp"

#include <variant>

#include "prices/money.hpp"

namespace orvanta {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The price `text` is, where all of it is one price.
std::optional<Money> whole_price(std::string_view text) {
    // The one price found must reach from the first character to the last, so a text with a word
    // or a space around its price does not count.
    const auto prices = find_prices(text);
    if (prices.size() != 1 || prices[0].begin != 0 || prices[0].end != text.size()) return std::nullopt;
    return prices[0].money;
}

}  // namespace

std::string currency_code(Currency currency) {
    switch (currency) {
        case Currency::dollar:
            return "USD";
        case Currency::euro:
            return "EUR";
        case Currency::pound:
            return "GBP";
    }
    return "";
}

std::optional<std::pair<WatchTarget, WatchPrice>> watch_of_line(const BoardLine& line, int shop, std::string page,
                                                                std::string text) {
    if (line.kind != BoardLine::Kind::price || !line.currency) return std::nullopt;
    WatchTarget target{shop,          std::move(page), std::move(text),
                       line.row_text, line.amount,     currency_code(*line.currency)};
    return std::pair{std::move(target), WatchPrice{line.minor, line.price}};
}

// A failure returns early with only a reason. A page that was read but has no price lines is a
// different case: it is marked as loaded, with an empty list.
PageReading page_reading(const RowsRead& rows, std::string address) {
    PageReading reading;
    if (const auto* failure = std::get_if<RowsFailure>(&rows)) {
        switch (*failure) {
            case RowsFailure::no_page:
                reading.reason = "the page went away while it was read";
                break;
            case RowsFailure::script:
                reading.reason = "the page could not be read";
                break;
            case RowsFailure::refused:
                reading.reason = "the page sent back what no price row is";
                break;
        }
        return reading;
    }
    reading.loaded = true;
    reading.address = std::move(address);
    ShopRows shop;
    shop.state = ShopRows::State::read;
    shop.rows = std::get<PageRows>(rows);
    for (const BoardLine& line : board_lines({shop})) {
        if (line.kind != BoardLine::Kind::price || !line.currency) continue;
        reading.lines.push_back(
            {line.row_text, line.amount, currency_code(*line.currency), WatchPrice{line.minor, line.price}});
    }
    return reading;
}

std::string load_failure_reason(std::string_view status_text) {
    constexpr std::string_view cannot_open = "Cannot open ";
    if (status_text.starts_with(cannot_open)) {
        // The address has no spaces: the engine writes them escaped.
        const auto end = status_text.find(' ', cannot_open.size());
        // The colon has to stand right before the first space after the address, so one inside the
        // address, as before a port, is not taken for the end. "Cannot open ADDRESS: timed out"
        // gives "timed out"; a status of another form is returned whole.
        if (end != std::string_view::npos && end > cannot_open.size() && status_text[end - 1] == ':')
            return std::string(status_text.substr(end + 1));
    }
    return std::string(status_text);
}

// Where the text of `like` is not exactly one price, the default style is used.
std::string price_like(std::int64_t cents, const WatchPrice& like) {
    const auto money = whole_price(like.text);
    return money_text(cents, money ? money->style : MoneyStyle{});
}

// Tries the text as a full price first, then as a bare number. Without a whole price in `like`
// there is no currency to compare with, so nothing is accepted.
std::optional<WatchPrice> typed_price(std::string_view typed, const WatchPrice& like) {
    typed = trimmed(typed);
    const auto own = whole_price(like.text);
    if (typed.empty() || !own) return std::nullopt;
    if (const auto money = whole_price(typed); money && money->currency == own->currency)
        return WatchPrice{money->minor, std::string(typed)};
    // A bare number, read as if the page had written it.
    const std::string as_page = own->style.before + std::string(typed) + own->style.after;
    // With "$" before the number and nothing after it, a typed 95 is tried as $95. The text is
    // then written anew in the page's style, while a full price keeps the text as it was typed,
    // less the blanks around it.
    if (const auto money = whole_price(as_page); money && money->currency == own->currency)
        return WatchPrice{money->minor, money_text(money->minor, own->style)};
    return std::nullopt;
}

}  // namespace orvanta
