#include "browse/find_rules.hpp"

namespace orvanta {

FindRules::FindRules(FindBarSurface& bar, const std::array<std::string, shop_count>& captions)
    : bar_(bar), page_(bar), shops_(bar, {}, captions) {}

void FindRules::set_pane(int page, BrowserPane* pane) {
    panes_.at(page) = pane;
    if (page >= 1) shops_.set_pane(page - 1, pane);
}

BrowserPane* FindRules::pane_on(int page) const { return page >= 0 && page < find_pane_count ? panes_[page] : nullptr; }

FindRules::Mode FindRules::mode() const {
    if (shops_.is_open()) return Mode::shops;
    return page_.is_open() ? Mode::page : Mode::closed;
}

void FindRules::open(int page) {
    BrowserPane* pane = pane_on(page);
    if (!pane) return;
    shops_.leave();
    shops_closed_ = false;
    page_.open(pane);
}

void FindRules::open_in_shops(int page) {
    if (page_.is_open()) page_.page_switched();  // its marks go; the bar comes back at once
    shops_closed_ = false;
    shops_.open(page);
}

void FindRules::set_all_shops(int page, bool on) {
    if (on == shops_.is_open()) return;
    if (on) return open_in_shops(page);
    shops_.leave();
    if (BrowserPane* pane = pane_on(page)) {
        page_.open(pane);  // the same text, in this page alone
    } else {
        shops_closed_ = true;
        bar_.hide_find_bar(true);
    }
}

void FindRules::next(int page) {
    if (shops_.is_open()) return shops_.next(page);
    if (!shops_closed_) page_.next(pane_on(page));
}

void FindRules::previous(int page) {
    if (shops_.is_open()) return shops_.previous(page);
    if (!shops_closed_) page_.previous(pane_on(page));
}

void FindRules::close() {
    if (shops_.is_open()) {
        shops_closed_ = true;
        return shops_.close();
    }
    page_.close();
}

void FindRules::text_changed() {
    if (shops_.is_open()) return shops_.text_changed();
    page_.text_changed();
}

// The one-page find belongs to the page it was opened on; the four shops'
// goes along.
void FindRules::page_switched(int page) {
    if (shops_.is_open()) return shops_.page_switched(page);
    page_.page_switched();
}

void FindRules::show_shop(int shop) { shops_.show_shop(shop); }

// The shops' find keeps up with their pages whether or not it is open.
void FindRules::prices_requested() { shops_.prices_requested(); }
void FindRules::load_state(const BrowserPane* pane, LoadState state) { shops_.load_state(pane, state); }

void FindRules::found(const BrowserPane* pane, unsigned matches) {
    if (shops_.is_open()) return shops_.found(pane, matches);
    page_.found(pane, matches);
}

void FindRules::progress(const BrowserPane* pane) { page_.pane_progress(pane); }

void FindRules::clicked(const BrowserPane* pane) {
    if (shops_.is_open()) return shops_.pane_clicked(pane);
    page_.pane_clicked(pane);
}

// The shops are stepped through from any page, the Trade/Wish page too;
// elsewhere the keys are the find's only where a page can be searched.
bool FindRules::takes_step_keys(int page) const {
    if (shops_.is_open()) return true;
    return !shops_closed_ && pane_on(page) != nullptr;
}

}  // namespace orvanta
