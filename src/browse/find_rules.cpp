#include "browse/find_rules.hpp"

namespace orvanta {

FindRules::FindRules(FindBarSurface& bar, const std::array<std::string, shop_count>& captions, BoardSurface* board)
    : bar_(bar), one_page_(bar), shops_(bar, {}, captions), board_(board) {}

void FindRules::set_pane(int page, BrowserPane* pane) {
    panes_.at(page) = pane;
    if (page >= 1) {
        shops_.set_pane(page - 1, pane);
        board_.set_pane(page - 1, pane);
    }
}

int FindRules::shop_of(const BrowserPane* pane) const {
    for (int s = 0; s < shop_count; ++s)
        if (panes_[s + 1] && panes_[s + 1] == pane) return s;
    return -1;
}

BrowserPane* FindRules::pane_on(int page) const { return page >= 0 && page < find_pane_count ? panes_[page] : nullptr; }

FindRules::Mode FindRules::mode() const {
    if (shops_.is_open()) return Mode::shops;
    return one_page_.is_open() ? Mode::page : Mode::closed;
}

void FindRules::open(int page) {
    page_ = page;
    BrowserPane* pane = pane_on(page);
    if (!pane) return;
    board_.close();
    shops_.leave();
    shops_closed_ = false;
    one_page_.open(pane);
}

void FindRules::open_in_shops(int page) {
    page_ = page;
    if (one_page_.is_open()) one_page_.page_switched();  // its marks go; the bar comes back at once
    shops_closed_ = false;
    shops_.open(page);
}

void FindRules::set_all_shops(int page, bool on) {
    page_ = page;
    if (on == shops_.is_open()) return;
    if (on) return open_in_shops(page);
    board_.close();
    shops_.leave();
    if (BrowserPane* pane = pane_on(page)) {
        one_page_.open(pane);  // the same text, in this page alone
    } else {
        shops_closed_ = true;
        bar_.hide_find_bar(true);
    }
}

// While the board is open a match shown goes above it.
void FindRules::tell_room() {
    shops_.keep_matches_within_top(board_.is_open() ? std::optional(board_match_room) : std::nullopt);
}

void FindRules::next(int page) {
    page_ = page;
    tell_room();
    if (shops_.is_open()) return shops_.next(page);
    if (!shops_closed_) one_page_.next(pane_on(page));
}

void FindRules::previous(int page) {
    page_ = page;
    tell_room();
    if (shops_.is_open()) return shops_.previous(page);
    if (!shops_closed_) one_page_.previous(pane_on(page));
}

void FindRules::close() {
    if (shops_.is_open()) {
        shops_closed_ = true;
        board_.close();
        return shops_.close();
    }
    one_page_.close();
}

void FindRules::text_changed() {
    if (!shops_.is_open()) return one_page_.text_changed();
    shops_.text_changed();
    board_.text_changed(bar_.find_text());
}

// The one-page find belongs to the page it was opened on; the four shops'
// goes along, and the board with it.
void FindRules::page_switched(int page) {
    page_ = page;
    if (shops_.is_open()) return shops_.page_switched(page);
    one_page_.page_switched();
}

void FindRules::show_shop(int shop) {
    tell_room();
    shops_.show_shop(shop);
}

// The shops' find and the board keep up with the shops' pages whether or not they are open.
void FindRules::prices_requested() {
    shops_.prices_requested();
    board_.prices_requested();
}

void FindRules::load_state(const BrowserPane* pane, LoadState state) {
    shops_.load_state(pane, state);
    board_.load_state(shop_of(pane), state);
    open_board_if_started();
}

void FindRules::open_board_if_started() {
    if (!board_at_start_ || !board_.started()) return;
    board_at_start_ = false;
    if (!board_.is_open()) open_board(page_);
}

void FindRules::found(const BrowserPane* pane, unsigned matches) {
    if (shops_.is_open()) return shops_.found(pane, matches);
    one_page_.found(pane, matches);
}

void FindRules::progress(const BrowserPane* pane) { one_page_.pane_progress(pane); }

void FindRules::clicked(const BrowserPane* pane) {
    if (shops_.is_open()) return shops_.pane_clicked(pane);
    one_page_.pane_clicked(pane);
}

// The shops are stepped through from any page, the Trade/Wish page too;
// elsewhere the keys are the find's only where a page can be searched.
bool FindRules::takes_step_keys(int page) const {
    if (shops_.is_open()) return true;
    return !shops_closed_ && pane_on(page) != nullptr;
}

void FindRules::toggle_board(int page) {
    page_ = page;
    if (board_.is_open()) return close_board();
    // The board lies over a page's pane: the Trade/Wish page has none, and
    // its lists' boxes and buttons stay in reach.
    if (!pane_on(page)) return;
    open_board(page);
}

void FindRules::open_board(int page) {
    if (!board_.can_open()) return;
    if (!shops_.is_open()) open_in_shops(page);
    board_.open(bar_.find_text());
}

void FindRules::close_board() { board_.close(); }

void FindRules::show_board_match(int shop, unsigned first_match) {
    if (!board_.is_open()) return;
    tell_room();
    shops_.show_match(shop, first_match + 1);
}

void FindRules::open_board_once_started() {
    board_at_start_ = true;
    open_board_if_started();
}

}  // namespace orvanta
