/*
 * Carries the window's commands to the pane of the current page, and the panes' events back to the
 * window. The current page is looked up at each call, so a page without a pane turns navigation
 * and zoom commands into no-ops. Two finders, one for a single page and one for the four shops,
 * share one find bar; opening one first takes the other off it. Tab signs are kept per pane, while
 * address, progress, history buttons and zoom show the current page's pane and are read from it
 * anew.
 */
#include "browse/browsing.hpp"

#include <utility>

#include "browse/zoom.hpp"

namespace orvanta {

// A finished load gives the default sign, kind none with no tooltip, which clears a spinner or an
// earlier warning.
TabSign tab_sign_for(LoadState state, const std::string& text) {
    switch (state) {
        case LoadState::started:
            return {TabSign::Kind::loading, {}};
        case LoadState::failed:
            return {TabSign::Kind::warning, text};
        case LoadState::finished:
            break;
    }
    return {};
}

namespace {
// Shop numbers run one behind page numbers: page 1 is shop 0 and page 4 is shop 3. Page 0 is the
// home page and no shop.
std::array<BrowserPane*, shop_count> shop_panes(const std::array<BrowserPane*, pane_count>& panes) {
    return {panes[1], panes[2], panes[3], panes[4]};
}
std::array<std::string, shop_count> shop_captions(const WindowSurface& window) {
    return {window.page_caption(1), window.page_caption(2), window.page_caption(3), window.page_caption(4)};
}
}  // namespace

// Takes panes that already exist and loads nothing; navigate_to_start_pages() is the separate step
// for that.
Browsing::Browsing(WindowSurface& window, const std::array<BrowserPane*, pane_count>& panes, SiteCatalogue catalogue)
    : window_(window),
      panes_(panes),
      catalogue_(std::move(catalogue)),
      find_(window),
      shops_find_(window, shop_panes(panes), shop_captions(window)) {
    for (int k = 0; k < pane_count; ++k) connect(k);
    show_history_steps();
    show_zoom();
}

// All pane pointers start as null and are filled one at a time, so pane_of_current_page() can give
// null for a page whose pane is not made yet.
Browsing::Browsing(WindowSurface& window, const PaneMaker& make_pane, SiteCatalogue catalogue)
    : window_(window),
      panes_{},
      catalogue_(std::move(catalogue)),
      find_(window),
      shops_find_(window, {}, shop_captions(window)) {
    for (int k = 0; k < pane_count; ++k) {
        panes_[k] = &make_pane(k);
        if (k > 0) shops_find_.set_pane(k - 1, panes_[k]);
        // The handlers are set before navigate(), so that a report of the first load's start finds
        // them in place.
        connect(k);
        panes_[k]->navigate(start_page(k));
    }
    show_history_steps();
    show_zoom();
}

// The callbacks capture the pane and, where needed, its number, so one set of handlers can tell
// who reported. They also hold `this`, so the object must stay where it is while panes can report.
void Browsing::connect(int k) {
    BrowserPane* p = panes_[k];
    p->on_load_state = [this, p, k](LoadState state, const std::string& text) {
        // The window hears only of changes: a second "started" while the spinner shows is dropped,
        // but a second failure with another text passes, as the tooltip differs.
        if (const TabSign sign = tab_sign_for(state, text); sign != signs_[k]) {
            signs_[k] = sign;
            window_.show_tab_sign(k, sign);
        }
        // Outside the test above, because the shop search needs each load event, even one that
        // leaves the sign as it was.
        shops_find_.load_state(p, state);
    };
    p->on_status_text_change = [this](const std::string& text) { status_text_changed(text); };
    // The two numbers are ignored; progress_changed() asks the current page's pane instead, which
    // may be another than the one reporting.
    p->on_progress_change = [this, p](int, int) {
        progress_changed();
        find_.pane_progress(p);
        show_history_steps();
    };
    // A change in a background pane is skipped here; page_switched() reads its history when its
    // page comes up.
    p->on_history_change = [this, p] {
        if (p == pane_of_current_page()) show_history_steps();
    };
    // Both finders get each result together with its pane; nothing here chooses between them.
    p->on_find_result = [this, p](unsigned matches) {
        find_.found(p, matches);
        shops_find_.found(p, matches);
    };
}

const std::string& Browsing::start_page(int pane) const {
    return pane == 0 ? catalogue_.home_page : catalogue_.seller_on_page(pane).start_page;
}

void Browsing::navigate_to_start_pages() {
    for (int k = 0; k < pane_count; ++k) panes_[k]->navigate(start_page(k));
}

// The shop search is told before the first navigate(), so it knows of the request before any of
// these four loads can report.
void Browsing::show_us_prices() {
    shops_find_.prices_requested();
    for (const int page : {3, 2, 1, 4}) panes_.at(page)->navigate(catalogue_.seller_on_page(page).us_price_page);
}

void Browsing::show_eu_prices() {
    shops_find_.prices_requested();
    for (const int page : {1, 2, 3, 4}) panes_.at(page)->navigate(catalogue_.seller_on_page(page).eu_price_page);
}

// Without a pane on the current page this returns before leave(), so an open shop search stays as
// it is.
void Browsing::open_find() {
    if (!pane_of_current_page()) return;
    shops_find_.leave();
    find_.open(pane_of_current_page());
}

void Browsing::open_shop_find() {
    if (find_.is_open()) find_.page_switched();  // its marks go; the bar comes back at once
    shops_find_.open(window_.current_page());
}

// The first test makes a repeated toggle a no-op. Switching off on page 6, say, leaves no pane to
// search, so the bar is hidden instead of handed to the one-page search.
void Browsing::set_all_shops(bool on) {
    if (on == shops_find_.is_open()) return;
    if (on) return open_shop_find();
    shops_find_.leave();
    if (pane_of_current_page())
        find_.open(pane_of_current_page());  // the same text, in this page alone
    else
        window_.hide_find_bar(true);
}

// The shop search has precedence while open and gets a page number, since it also works from pages
// without a pane. The one-page search gets a pane pointer, which is null on such pages.
void Browsing::find_next() {
    if (shops_find_.is_open()) return shops_find_.next(window_.current_page());
    find_.next(pane_of_current_page());
}

void Browsing::find_previous() {
    if (shops_find_.is_open()) return shops_find_.previous(window_.current_page());
    find_.previous(pane_of_current_page());
}

void Browsing::close_find() {
    shops_find_.close();
    find_.close();
}

void Browsing::find_text_changed() {
    shops_find_.text_changed();
    find_.text_changed();
}

// The buttons and the zoom sign must be read anew here, as they still show the page just left.
void Browsing::page_switched() {
    shops_find_.page_switched(window_.current_page());
    find_.page_switched();
    show_history_steps();
    show_zoom();
}

void Browsing::pane_clicked(const BrowserPane* pane) {
    shops_find_.pane_clicked(pane);
    find_.pane_clicked(pane);
}

// Null for pages 5 to 8 and for a negative page number; callers have to test the result.
BrowserPane* Browsing::pane_of_current_page() const {
    const int page = window_.current_page();
    return page >= 0 && page < pane_count ? panes_[page] : nullptr;
}

void Browsing::go_back() {
    if (auto* p = pane_of_current_page()) p->go_back();
}
void Browsing::go_forward() {
    if (auto* p = pane_of_current_page()) p->go_forward();
}
void Browsing::stop() {
    if (auto* p = pane_of_current_page()) p->stop();
}
void Browsing::refresh() {
    if (auto* p = pane_of_current_page()) p->refresh();
}
void Browsing::go_to_address() {
    if (auto* p = pane_of_current_page()) p->navigate(window_.address_text());
}
void Browsing::print_page() {
    if (auto* p = pane_of_current_page()) p->print_with_dialog();
}

// The step starts from the pane's own level, so each pane keeps its own zoom. The sign is read
// back from the pane after the change.
void Browsing::zoom_in() {
    if (auto* p = pane_of_current_page()) p->set_zoom_level(zoom_step_in(p->zoom_level()));
    show_zoom();
}
void Browsing::zoom_out() {
    if (auto* p = pane_of_current_page()) p->set_zoom_level(zoom_step_out(p->zoom_level()));
    show_zoom();
}
void Browsing::zoom_reset() {
    if (auto* p = pane_of_current_page()) p->set_zoom_level(actual_size);
    show_zoom();
}

void Browsing::show_history_steps() {
    const BrowserPane* p = pane_of_current_page();
    window_.show_history_steps(p && p->can_go_back(), p && p->can_go_forward());
}

void Browsing::show_zoom() {
    const BrowserPane* p = pane_of_current_page();
    window_.show_zoom(p ? zoom_sign(p->zoom_level()) : std::nullopt);
}

// Text from any pane is shown, even a background one, as long as the current page has a pane; on
// other pages it is dropped.
void Browsing::status_text_changed(const std::string& text) {
    if (pane_of_current_page()) window_.set_status_text(text);
}

// On a page without a pane the address box keeps its text, but the progress is still sent, as
// nothing, so that the display goes idle.
void Browsing::progress_changed() {
    auto* p = pane_of_current_page();
    if (p) window_.set_address_text(p->location_url());
    window_.show_load_progress(p ? p->load_progress() : std::nullopt);
}

}  // namespace orvanta
