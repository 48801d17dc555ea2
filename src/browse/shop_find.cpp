#include "browse/shop_find.hpp"

#include <algorithm>

#include "browse/page_find.hpp"

namespace orvanta {

namespace {
constexpr unsigned step_limit = BrowserPane::find_count_limit;

bool has_matches(const ShopCount& c) { return c.state == ShopCount::State::counted && c.matches > 0; }
unsigned steps_in(const ShopCount& c) { return has_matches(c) ? std::min(c.matches, step_limit) : 0; }
}  // namespace

std::optional<ShopPlace> step_across_shops(const std::array<ShopCount, shop_count>& counts, ShopPlace from,
                                           bool forward) {
    const bool on_shop = from.shop >= 0 && from.shop < shop_count;
    if (on_shop) {
        const unsigned steps = steps_in(counts[from.shop]);
        if (forward && from.match < steps) return ShopPlace{from.shop, from.match + 1};
        if (!forward && from.match > 1 && steps > 0) return ShopPlace{from.shop, std::min(from.match - 1, steps)};
    }
    // On to the next shop with matches; round to the same one when it is the only one.
    const int start = on_shop ? from.shop : (forward ? -1 : shop_count);
    for (int i = 1; i <= shop_count; ++i) {
        const int s = ((forward ? start + i : start - i) % shop_count + shop_count) % shop_count;
        if (has_matches(counts[s])) return ShopPlace{s, forward ? 1u : steps_in(counts[s])};
    }
    return std::nullopt;
}

std::string shop_button_text(const std::string& caption, const ShopCount& count) {
    switch (count.state) {
        case ShopCount::State::no_text:
            return caption;
        case ShopCount::State::counting:
            return caption + " \u2026";
        case ShopCount::State::failed:
            return caption + " \u2013";
        case ShopCount::State::counted:
            if (count.matches > BrowserPane::find_count_limit)
                return caption + " " + std::to_string(BrowserPane::find_count_limit) + "+";
            return caption + " " + std::to_string(count.matches);
    }
    return caption;
}

std::string shop_button_tooltip(const std::string& caption, const ShopCount& count) {
    const std::string to_page = "; click to show its page";
    switch (count.state) {
        case ShopCount::State::no_text:
            return caption + ": click to show its page";
        case ShopCount::State::counting:
            return caption + ": still loading" + to_page;
        case ShopCount::State::failed:
            return caption + ": the page did not load" + to_page;
        case ShopCount::State::counted:
            if (count.matches == 0) return caption + ": no matches" + to_page;
            if (count.matches == 1) return caption + ": 1 match; click to show it";
            if (count.matches > BrowserPane::find_count_limit)
                return caption + ": more than " + std::to_string(BrowserPane::find_count_limit) +
                       " matches; click to show the first";
            return caption + ": " + std::to_string(count.matches) + " matches; click to show the first";
    }
    return caption;
}

ShopFind::ShopFind(FindBarSurface& bar, const std::array<BrowserPane*, shop_count>& panes,
                   const std::array<std::string, shop_count>& captions)
    : bar_(bar), captions_(captions) {
    for (int s = 0; s < shop_count; ++s) shops_[s].pane = panes[s];
}

int ShopFind::shop_of(const BrowserPane* pane) const {
    for (int s = 0; s < shop_count; ++s)
        if (shops_[s].pane == pane) return s;
    return -1;
}

void ShopFind::open(int current_page) {
    if (!open_) {
        open_ = true;
        text_.clear();
    }
    follow_page(current_page);
    bar_.show_find_bar();
    text_changed();
}

void ShopFind::follow_page(int page) {
    const int shop = page >= 1 && page <= shop_count ? page - 1 : -1;
    if (place_.shop != shop) place_ = {shop, 0};
}

void ShopFind::text_changed() {
    if (!open_) return;
    text_ = bar_.find_text();
    place_.match = 0;
    for (int s = 0; s < shop_count; ++s) count(s);
    show_counts();
    show_result();
}

// Counts the text afresh in one shop, as far as its page lets it.
void ShopFind::count(int s) {
    Shop& shop = shops_[s];
    if (text_.empty()) {
        counts_[s] = {};
        shop.recount = false;
        if (shop.marked) shop.pane->find_finish();
        shop.marked = false;
        return;
    }
    if (shop.failed) {
        counts_[s] = {ShopCount::State::failed, 0};
        return;
    }
    counts_[s] = {ShopCount::State::counting, 0};
    if (shop.loading) return;  // counted when the page has loaded
    if (std::find(shop.asked.begin(), shop.asked.end(), Asked::count) != shop.asked.end()) {
        shop.recount = true;  // one count at a time: a long page keeps the engine busy
        return;
    }
    ask_count(s);
}

void ShopFind::ask_count(int s) {
    Shop& shop = shops_[s];
    shop.asked.push_back(Asked::count);
    shop.marked = true;
    shop.pane->find(text_);
}

void ShopFind::found(const BrowserPane* pane, unsigned matches) {
    const int s = shop_of(pane);
    if (s < 0 || !open_) return;
    Shop& shop = shops_[s];
    if (shop.asked.empty()) return;  // asked of a page that has gone since
    const Asked answered = shop.asked.front();
    shop.asked.pop_front();
    // The match shown is selected once the last step asked has answered.
    if (shop.room && shop.asked.empty() && matches > 0) shop.pane->show_match_within_top(*shop.room);
    if (shop.asked.empty()) shop.room.reset();
    if (answered == Asked::step) return;
    if (shop.recount) {
        shop.recount = false;
        if (!text_.empty() && !shop.loading && !shop.failed) ask_count(s);
        return;
    }
    if (std::find(shop.asked.begin(), shop.asked.end(), Asked::count) != shop.asked.end()) return;
    if (text_.empty() || shop.loading || shop.failed) return;
    counts_[s] = {ShopCount::State::counted, matches};
    if (place_.shop == s) place_.match = std::min(place_.match, steps_in(counts_[s]));
    show_counts();
    show_result();
}

void ShopFind::load_state(const BrowserPane* pane, LoadState state) {
    const int s = shop_of(pane);
    if (s < 0) return;
    Shop& shop = shops_[s];
    shop.asked.clear();  // what was asked of the old page has no answer worth waiting for
    shop.recount = false;
    shop.room.reset();
    shop.loading = state == LoadState::started;
    shop.failed = state == LoadState::failed;
    // Still marked: the pane draws a selection as the selected match until
    // find_finish, whatever page it holds by then.
    if (!open_) return;
    if (place_.shop == s) place_.match = 0;
    count(s);
    show_counts();
    show_result();
}

void ShopFind::prices_requested() {
    for (Shop& shop : shops_) {
        shop.loading = true;
        shop.failed = false;
        shop.asked.clear();
        shop.recount = false;
        shop.room.reset();
    }
    if (!open_) return;
    place_.match = 0;
    for (int s = 0; s < shop_count; ++s) count(s);
    show_counts();
    show_result();
}

void ShopFind::next(int current_page) { step(current_page, true); }
void ShopFind::previous(int current_page) { step(current_page, false); }

void ShopFind::step(int current_page, bool forward) {
    if (!open_) return open(current_page);
    follow_page(current_page);
    if (const auto target = step_across_shops(counts_, place_, forward)) go_to(*target);
}

void ShopFind::show_shop(int s) {
    if (!open_ || s < 0 || s >= shop_count) return;
    if (place_.shop != s) {
        selecting_ = true;
        bar_.select_page(s + 1);
        selecting_ = false;
        place_ = {s, 0};
    }
    if (has_matches(counts_[s]))
        go_to({s, 1});
    else
        show_result();
}

void ShopFind::show_match(int s, unsigned match) {
    if (!open_ || s < 0 || s >= shop_count || match == 0) return;
    go_to({s, match});
}

// Shows a match. The next or previous one of the same shop is the engine's
// own step; any other is searched from the top of the page and stepped to
// from the first, the last one step back round the end of the page.
void ShopFind::go_to(ShopPlace target) {
    Shop& shop = shops_[target.shop];
    const bool same_shop = target.shop == place_.shop && place_.match != 0;
    if (target.shop != place_.shop) {
        selecting_ = true;
        bar_.select_page(target.shop + 1);
        selecting_ = false;
    }
    if (same_shop && target.match == place_.match + 1) {
        shop.asked.push_back(Asked::step);
        shop.pane->find_next();
    } else if (same_shop && target.match + 1 == place_.match) {
        shop.asked.push_back(Asked::step);
        shop.pane->find_previous();
    } else {
        // Searched again to start from the top; the count it brings is the same
        // unless the page changed, and then it is the one to show.
        ask_count(target.shop);
        if (target.match != 1 && target.match == steps_in(counts_[target.shop])) {
            shop.asked.push_back(Asked::step);
            shop.pane->find_previous();
        } else {
            for (unsigned m = 1; m < target.match; ++m) {
                shop.asked.push_back(Asked::step);
                shop.pane->find_next();
            }
        }
    }
    shop.room = room_;
    place_ = target;
    show_result();
}

void ShopFind::page_switched(int page) {
    if (!open_) return;
    bar_.show_find_bar();  // over the page now shown
    if (!selecting_) follow_page(page);
    show_result();
}

void ShopFind::pane_clicked(const BrowserPane* pane) {
    const int s = shop_of(pane);
    if (!open_ || s < 0 || s != place_.shop) return;
    place_.match = 0;  // the engine goes on from the click: searched afresh from the top
    show_result();
}

void ShopFind::unmark_all() {
    for (Shop& shop : shops_) {
        if (shop.marked) shop.pane->find_finish();
        shop.marked = false;
        shop.asked.clear();
        shop.recount = false;
    }
    counts_ = {};
    text_.clear();
    place_ = {};
    open_ = false;
}

void ShopFind::close() {
    if (!open_) return;
    leave();
    bar_.hide_find_bar(true);
}

void ShopFind::leave() {
    if (!open_) return;
    unmark_all();
    bar_.hide_shop_buttons();
}

void ShopFind::show_counts() {
    std::vector<ShopButton> buttons;
    for (int s = 0; s < shop_count; ++s)
        buttons.push_back({shop_button_text(captions_[s], counts_[s]), shop_button_tooltip(captions_[s], counts_[s])});
    bar_.show_shop_buttons(buttons);
}

// "2 of 5" for the match shown; red when no shop has the text.
void ShopFind::show_result() {
    const bool none = !text_.empty() && std::all_of(counts_.begin(), counts_.end(), [](const ShopCount& c) {
        return c.state == ShopCount::State::failed || (c.state == ShopCount::State::counted && c.matches == 0);
    });
    if (none) return bar_.show_find_result("Not found", true);
    if (place_.shop >= 0 && place_.match > 0 && has_matches(counts_[place_.shop]))
        return bar_.show_find_result(find_result_text(place_.match, counts_[place_.shop].matches), false);
    bar_.show_find_result("", false);
}

}  // namespace orvanta
