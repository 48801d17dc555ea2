/*
 * Turns what was read of each shop's page into the lines the board shows, then into tab-separated
 * text. board_lines reads each row of a shop whose page was read, sorts the results into six
 * separate groups, and only joins them at the end, so the order of the groups never depends on the
 * order of the shops. Mixes wait until every shop has been read, because the steps each one may
 * take depend on how many there are. The "cheapest" marks come after sorting, from a pass that
 * finds the lowest prices and a second that marks them.
 */
#include "prices/board.hpp"

#include <algorithm>
#include <map>

#include "prices/cheapest_mix.hpp"
#include "prices/row_prices.hpp"
#include "text/grouped_digits.hpp"

namespace orvanta {

namespace {

constexpr const char* cheapest = "cheapest";

// The default serves State::read: board_lines asks for this text on a page that was read but gave
// no rows and no further matches.
const char* state_text(ShopRows::State state) {
    switch (state) {
        case ShopRows::State::loading:
            return "loading\u2026";
        case ShopRows::State::failed:
            return "page not loaded";
        case ShopRows::State::unreadable:
            return "page not read";
        default:
            return "not on this page";
    }
}

std::string more_text(unsigned more) {
    return grouped_digits(more) + (more == 1 ? " more row matched" : " more rows matched");
}

// Leaves row at -1 and first_match at 0, which is right for state and more lines; price and mix
// lines set both afterwards.
BoardLine line_of(BoardLine::Kind kind, int shop, const ShopRows& rows) {
    BoardLine line;
    line.kind = kind;
    line.shop = shop;
    line.shop_text = rows.caption;
    return line;
}

// Without gold only the currency and the price in minor units are set, and the amount and
// per-1,000 columns stay empty. The price column is left to the caller, as a row's price is shown
// as written but a mix's total has to be formatted.
void fill_money(BoardLine& line, Currency currency, std::int64_t minor, std::optional<std::int64_t> gold,
                const MoneyStyle& style) {
    line.currency = currency;
    line.minor = minor;
    line.gold = gold;
    if (!gold) return;
    line.amount = gold_text(*gold);
    line.per_1000_minor = per_1000_gold(minor, *gold);
    if (line.per_1000_minor) line.per_1000 = money_text(*line.per_1000_minor, style);
}

// The cheapest way to buy `wanted` from one row's packages in one currency.
struct RowMix {
    Mix mix;
    int row = -1;
    // Gold of each package in the order given to cheapest_mix, so that sizes[k] belongs to
    // mix.counts[k].
    std::vector<std::int64_t> sizes;
    MoneyStyle style;
};

// The steps all the board's mixes may take together, so that a page of
// packages chosen to make each one long cannot hold the window: some tens of
// milliseconds. Shared among the mixes, each still works through thousands
// of amounts, exact for any sane packages.
constexpr std::int64_t board_mix_steps = std::int64_t{1} << 22;
// The floor for one mix, 4,096 steps. It takes over once more than 1,024 mixes share the 4,194,304
// above, and from there the total can exceed that figure.
constexpr std::int64_t least_mix_steps = std::int64_t{1} << 12;

// The mixes the board works out: one per row and currency with packages.
std::int64_t mixes_of(const std::vector<RowReading>& readings) {
    // Each any_of adds 0 or 1, under the same test add_mix_lines uses to pick packages, so rows
    // without an amount in a currency take no share of the steps.
    std::int64_t count = 0;
    for (const RowReading& reading : readings)
        for (const Currency currency : {Currency::dollar, Currency::euro, Currency::pound})
            count += std::any_of(reading.prices.begin(), reading.prices.end(),
                                 [&](const RowPrice& p) { return p.money.currency == currency && p.gold; });
    return count;
}

// Adds at most one line per currency for this shop. Each row is worked out by itself: packages of
// different rows are never combined.
void add_mix_lines(std::vector<BoardLine>& out, int shop, const ShopRows& rows, const std::vector<RowReading>& readings,
                   std::int64_t wanted, std::int64_t steps) {
    for (const Currency currency : {Currency::dollar, Currency::euro, Currency::pound}) {
        std::optional<RowMix> best;
        for (std::size_t r = 0; r < readings.size(); ++r) {
            std::vector<Package> packages;
            std::optional<MoneyStyle> style;
            for (const RowPrice& p : readings[r].prices) {
                if (p.money.currency != currency || !p.gold) continue;
                packages.push_back({*p.gold, p.money.minor});
                // The row's first package in this currency decides how the total is written.
                if (!style) style = p.money.style;
            }
            if (packages.empty()) continue;
            const auto mix = cheapest_mix(packages, wanted, steps);
            if (!mix) continue;
            // A later row replaces the best only with a lower total, or with more gold for the
            // same total. After 500 for 1,000 gold, a row giving 1,200 for 500 wins; another with
            // 1,200 for 500 does not, so full ties keep the earlier row.
            if (best &&
                (mix->minor > best->mix.minor || (mix->minor == best->mix.minor && mix->gold <= best->mix.gold)))
                continue;
            RowMix found{*mix, static_cast<int>(r), {}, *style};
            for (const Package& p : packages) found.sizes.push_back(p.gold);
            best = std::move(found);
        }
        if (!best) continue;
        BoardLine line = line_of(BoardLine::Kind::mix, shop, rows);
        line.row = best->row;
        line.first_match = rows.rows.rows[static_cast<std::size_t>(best->row)].first_match;
        line.row_text = "cheapest way to buy " + gold_text(wanted);
        // The amount shown is what the mix buys, not the amount wanted, which stands in the row
        // text.
        fill_money(line, currency, best->mix.minor, best->mix.gold, best->style);
        line.price = money_text(best->mix.minor, best->style);
        // Sizes not bought are left out: sizes 100 and 500 with counts 0 and 2 give the single
        // pair (500, 2).
        for (std::size_t k = 0; k < best->sizes.size(); ++k)
            if (best->mix.counts[k] > 0) line.mix.emplace_back(best->sizes[k], best->mix.counts[k]);
        out.push_back(std::move(line));
    }
}

std::string cell(const std::string& text) {
    std::string out = text;
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    // A spreadsheet reads a cell that begins with a quote as quoted: such a
    // cell is quoted whole, its own quotes doubled, so that it reads as it stands.
    if (!out.starts_with('"')) return out;
    // For example, "a" b becomes """a"" b".
    std::string quoted = "\"";
    for (const char c : out) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + '"';
}

}  // namespace

std::vector<BoardLine> board_lines(const std::vector<ShopRows>& shops, std::optional<std::int64_t> wanted) {
    std::vector<BoardLine> mixes, priced, unpriced, no_price, states, more;
    std::vector<std::pair<int, std::vector<RowReading>>> shop_readings;  // for the mixes
    for (std::size_t s = 0; s < shops.size(); ++s) {
        const ShopRows& shop = shops[s];
        const int index = static_cast<int>(s);
        if (shop.state != ShopRows::State::read || shop.rows.rows.empty()) {
            // A page that was read without rows but with further matches gets no state line, since
            // its "more" line already speaks for it.
            if (shop.state != ShopRows::State::read || shop.rows.more == 0) {
                BoardLine line = line_of(BoardLine::Kind::state, index, shop);
                line.row_text = state_text(shop.state);
                states.push_back(std::move(line));
            }
        }
        if (shop.state != ShopRows::State::read) continue;
        std::vector<RowReading> readings;
        for (std::size_t r = 0; r < shop.rows.rows.size(); ++r) {
            const PageRow& row = shop.rows.rows[r];
            // Rows without a price are kept too, so a position in readings is also the row's
            // position on the page; add_mix_lines looks up first_match by it.
            readings.push_back(read_row(row));
            const RowReading& reading = readings.back();
            BoardLine base = line_of(BoardLine::Kind::price, index, shop);
            base.row = static_cast<int>(r);
            base.first_match = row.first_match;
            base.row_text = reading.text;
            if (reading.prices.empty()) {
                base.kind = BoardLine::Kind::no_price;
                no_price.push_back(std::move(base));
                continue;
            }
            for (const RowPrice& p : reading.prices) {
                BoardLine line = base;
                line.price = p.written;
                // Must come before the choice of group below, which tests the per_1000_minor set
                // here. A price whose amount was read but which has no per-1,000 figure therefore
                // goes to unpriced.
                fill_money(line, p.money.currency, p.money.minor, p.gold, p.money.style);
                (line.per_1000_minor ? priced : unpriced).push_back(std::move(line));
            }
        }
        // The shop's index goes along because shops not read are skipped, so positions here can
        // differ from those in shops.
        if (wanted) shop_readings.emplace_back(index, std::move(readings));
        if (shop.rows.more > 0) {
            BoardLine line = line_of(BoardLine::Kind::more, index, shop);
            line.row_text = more_text(shop.rows.more);
            more.push_back(std::move(line));
        }
    }

    if (wanted) {
        std::int64_t count = 0;
        for (const auto& [shop, readings] : shop_readings) count += mixes_of(readings);
        // With 12 mixes each may take 349,525 steps. The inner max avoids dividing by zero when no
        // row has a package.
        const std::int64_t steps = std::max(least_mix_steps, board_mix_steps / std::max<std::int64_t>(count, 1));
        for (const auto& [shop, readings] : shop_readings)
            add_mix_lines(mixes, shop, shops[static_cast<std::size_t>(shop)], readings, *wanted, steps);
    }

    // Cheapest first per currency; equal ones keep tab and page order.
    std::stable_sort(priced.begin(), priced.end(), [](const BoardLine& a, const BoardLine& b) {
        if (*a.currency != *b.currency) return *a.currency < *b.currency;
        // Both gold values are present: fill_money sets per_1000_minor, the condition for being in
        // priced, only where there is gold.
        return compare_per_gold(a.minor, *a.gold, b.minor, *b.gold) < 0;
    });
    std::stable_sort(mixes.begin(), mixes.end(), [](const BoardLine& a, const BoardLine& b) {
        if (*a.currency != *b.currency) return *a.currency < *b.currency;
        return a.minor < b.minor;
    });

    // The lowest price of each amount in each currency.
    std::map<std::pair<Currency, std::int64_t>, std::int64_t> lowest;
    for (const BoardLine& line : priced) {
        // Amounts compete only with the same amount in the same currency: of 1,000 gold at 450 and
        // at 480, the 450 is marked, whatever 2,000 gold costs.
        const auto key = std::pair{*line.currency, *line.gold};
        const auto it = lowest.find(key);
        if (it == lowest.end() || line.minor < it->second) lowest[key] = line.minor;
    }
    for (BoardLine& line : priced)
        if (lowest[{*line.currency, *line.gold}] == line.minor) line.best = cheapest;
    std::map<Currency, std::int64_t> lowest_mix;
    for (const BoardLine& line : mixes) {
        const auto it = lowest_mix.find(*line.currency);
        if (it == lowest_mix.end() || line.minor < it->second) lowest_mix[*line.currency] = line.minor;
    }
    for (BoardLine& line : mixes)
        if (lowest_mix[*line.currency] == line.minor) line.best = cheapest;

    std::vector<BoardLine> lines;
    lines.reserve(mixes.size() + priced.size() + unpriced.size() + no_price.size() + states.size() + more.size());
    // The lines are moved out, so the groups must not be read after this.
    for (auto* part : {&mixes, &priced, &unpriced, &no_price, &states, &more})
        for (BoardLine& line : *part) lines.push_back(std::move(line));
    return lines;
}

std::string board_copy_text(const std::vector<BoardLine>& lines) {
    std::string out;
    for (std::size_t k = 0; k < board_headings.size(); ++k) {
        if (k > 0) out += '\t';
        out += board_headings[k];
    }
    out += '\n';
    for (const BoardLine& line : lines) {
        // The cells must keep the order of board_headings, or the columns would stand under the
        // wrong heading.
        out += cell(line.shop_text) + '\t' + cell(line.row_text) + '\t' + cell(line.amount) + '\t' + cell(line.price) +
               '\t' + cell(line.per_1000) + '\t' + cell(line.best) + '\n';
    }
    return out;
}

}  // namespace orvanta
