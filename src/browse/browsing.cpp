/*
 * Joins the browser panes to the main window. Events from a pane enter through the callbacks set
 * in connect, update the load signs, the find and the dialog line, and come out as calls on the
 * window. Commands go the other way: they ask the window for its current page at the moment of the
 * call and act on that page's pane. Nothing here caches the current page, so the window must
 * already report the new one when page_switched is called. On a page without a pane, toolbar
 * commands do nothing and the zoom, site and history displays are cleared.
 */
#include "browse/browsing.hpp"

#include <utility>

#include "browse/zoom.hpp"

namespace orvanta {

// A finished load falls out of the switch to the default sign, which clears a spinner or warning.
// The text is used for a failure and dropped otherwise.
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
// Shops count from 0 but their pages from 1, so element 0 is the caption of page 1 and element 3
// that of page 4.
std::array<std::string, shop_count> shop_captions(const WindowSurface& window) {
    return {window.page_caption(1), window.page_caption(2), window.page_caption(3), window.page_caption(4)};
}
// Pane numbers index DialogLine's arrays directly, and pane_captions is handed to its constructor,
// so the two constants must change together.
static_assert(DialogLine::tabs == pane_count);
std::array<std::string, pane_count> pane_captions(const WindowSurface& window) {
    return {window.page_caption(0), window.page_caption(1), window.page_caption(2), window.page_caption(3),
            window.page_caption(4)};
}
}  // namespace

// The window must be able to answer page_caption already here, as the find and the dialog line are
// built from it. The pane pointers must not be null, because connect uses them at once. The
// callbacks capture `this`, so the object has to stay at its address while panes can report.
Browsing::Browsing(WindowSurface& window, FindBarSurface& find_bar, const std::array<BrowserPane*, pane_count>& panes,
                   SiteCatalogue catalogue, BoardSurface* board)
    : window_(window),
      panes_(panes),
      catalogue_(std::move(catalogue)),
      find_(find_bar, shop_captions(window), board),
      dialog_line_(pane_captions(window)) {
    for (int k = 0; k < pane_count; ++k) connect(k);
    show_history_steps();
    show_zoom();
    show_site();
}

Browsing::Browsing(WindowSurface& window, FindBarSurface& find_bar, const PaneMaker& make_pane, SiteCatalogue catalogue,
                   BoardSurface* board)
    : window_(window),
      panes_{},
      catalogue_(std::move(catalogue)),
      find_(find_bar, shop_captions(window), board),
      dialog_line_(pane_captions(window)) {
    // Connecting comes before navigating, so that the events of the first load find their
    // callbacks. Panes not yet made are null in panes_ meanwhile: if page 3 is current while pane
    // 0 loads, pane_of_current_page gives null and the handlers treat it as a page without a pane.
    for (int k = 0; k < pane_count; ++k) {
        panes_[k] = &make_pane(k);
        connect(k);
        panes_[k]->navigate(start_page(k));
    }
    show_history_steps();
    show_zoom();
    show_site();
}

void Browsing::connect(int k) {
    BrowserPane* p = panes_[k];
    p->set_caption(window_.page_caption(k));
    find_.set_pane(k, p);
    // The load's sign is stored before show_tab_sign reads it. The find hears of loads in any
    // pane, while the site display changes only for the pane on the current page.
    p->on_load_state = [this, p, k](LoadState state, const std::string& text) {
        signs_[k] = tab_sign_for(state, text);
        show_tab_sign(k);
        find_.load_state(p, state);
        if (p == pane_of_current_page()) show_site();
    };
    p->on_status_text_change = [this](const std::string& text) { status_text_changed(text); };
    p->on_page_dialog = [this, k](bool open, const std::string& host) { page_dialog_changed(k, open, host); };
    // The reported numbers are ignored: progress_changed reads the current page's pane afresh,
    // whichever pane reported. The find, in contrast, is told which pane it was.
    p->on_progress_change = [this, p](int, int) {
        progress_changed();
        find_.progress(p);
        show_history_steps();
        if (p == pane_of_current_page()) show_site();
    };
    p->on_history_change = [this, p] {
        if (p == pane_of_current_page()) show_history_steps();
    };
    p->on_find_result = [this, p](unsigned matches) { find_.found(p, matches); };
}

const std::string& Browsing::start_page(int pane) const {
    return pane == 0 ? catalogue_.home_page : catalogue_.seller_on_page(pane).start_page;
}

void Browsing::navigate_to_start_pages() {
    for (int k = 0; k < pane_count; ++k) panes_[k]->navigate(start_page(k));
}

// The find is told before the first navigation, since the loads started here send it events
// through the callbacks from connect.
void Browsing::show_us_prices() {
    find_.prices_requested();
    for (const int page : {3, 2, 1, 4}) panes_.at(page)->navigate(catalogue_.seller_on_page(page).us_price_page);
}

void Browsing::show_eu_prices() {
    find_.prices_requested();
    for (const int page : {1, 2, 3, 4}) panes_.at(page)->navigate(catalogue_.seller_on_page(page).eu_price_page);
}

// The find commands hand over the page number unchecked, 5..8 included; what to do on a page
// without a pane is left to find_.
void Browsing::open_find() { find_.open(window_.current_page()); }
void Browsing::open_shop_find() { find_.open_in_shops(window_.current_page()); }
void Browsing::set_all_shops(bool on) { find_.set_all_shops(window_.current_page(), on); }
void Browsing::find_next() { find_.next(window_.current_page()); }
void Browsing::find_previous() { find_.previous(window_.current_page()); }
void Browsing::close_find() { find_.close(); }
void Browsing::find_text_changed() { find_.text_changed(); }
void Browsing::show_shop(int shop) { find_.show_shop(shop); }
bool Browsing::takes_find_steps() const { return find_.takes_step_keys(window_.current_page()); }
void Browsing::pane_clicked(const BrowserPane* pane) { find_.clicked(pane); }
void Browsing::toggle_board() { find_.toggle_board(window_.current_page()); }
void Browsing::close_board() { find_.close_board(); }
void Browsing::show_board_match(int shop, unsigned first_match) { find_.show_board_match(shop, first_match); }
void Browsing::open_board_once_started() { find_.open_board_once_started(); }

// Starts at 1 because page 0 holds the home page, not a shop. It acts on the shops' panes whatever
// page is current.
void Browsing::read_board_again() {
    for (int page = 1; page < pane_count; ++page) panes_[page]->refresh();
}

void Browsing::page_switched() {
    find_.page_switched(window_.current_page());
    show_history_steps();
    show_zoom();
    show_site();
    if (const auto line = dialog_line_.switched(pane_on_screen())) window_.set_status_text(*line);
    // A switch can change two tabs at once. With a dialog open in pane 2, going from page 2 to 3
    // puts the message sign on tab 2, and going back removes it. Unchanged tabs cost no window
    // call.
    for (int k = 0; k < pane_count; ++k) show_tab_sign(k);
}

// An empty result tells DialogLine that no pane is on screen, as on pages 5..8; a number from here
// is always a valid index into its arrays.
std::optional<int> Browsing::pane_on_screen() const {
    const int page = window_.current_page();
    if (page >= 0 && page < pane_count) return page;
    return std::nullopt;
}

void Browsing::page_dialog_changed(int k, bool open, const std::string& host) {
    if (!open)
        dialog_line_.closed(k);
    else if (const auto line = dialog_line_.opened(k, host, pane_on_screen()))
        window_.set_status_text(*line);
    // Must follow opened or closed, because the sign depends on the dialog state they have just
    // changed.
    show_tab_sign(k);
}

// The waiting message covers the load's sign without overwriting signs_, so a warning from a
// failed load reappears once the dialog closes or its tab comes on screen.
void Browsing::show_tab_sign(int k) {
    TabSign sign = signs_[k];
    if (auto waiting = dialog_line_.waiting_in(k, pane_on_screen()))
        sign = {TabSign::Kind::message, std::move(*waiting)};
    // Both arrays start with empty signs, so an empty first sign never reaches the window: the
    // tabs are expected to start out without one.
    if (sign == shown_signs_[k]) return;
    shown_signs_[k] = sign;
    window_.show_tab_sign(k, sign);
}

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

void Browsing::zoom_in() {
    // The level is read from the pane and written back to it, so panes keep separate zooms and
    // page_switched has to show the new one.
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

void Browsing::show_site() {
    const BrowserPane* p = pane_of_current_page();
    window_.show_site(p ? site_sign(p->shown_page_address(), p->certificate_accepted()) : std::nullopt);
}

void Browsing::show_zoom() {
    const BrowserPane* p = pane_of_current_page();
    window_.show_zoom(p ? zoom_sign(p->zoom_level()) : std::nullopt);
}

void Browsing::status_text_changed(const std::string& text) {
    // The pane check is needed beside lets_through, which answers true when no pane is on screen;
    // without it, pane texts would overwrite the status bar on pages 5..8.
    if (!pane_of_current_page() || !dialog_line_.lets_through(pane_on_screen())) return;
    window_.set_status_text(text);
    dialog_line_.replaced();
}

// Without a pane the address box keeps its text, but the load progress is cleared.
void Browsing::progress_changed() {
    auto* p = pane_of_current_page();
    if (p) window_.set_address_text(p->location_url());
    window_.show_load_progress(p ? p->load_progress() : std::nullopt);
}

}  // namespace orvanta
