#pragma once
// What the main window's browsing controls do: start-up navigation, the region
// buttons, the navigation commands, page printing and the two pane event
// handlers. No toolkit types: the window is reached through WindowSurface.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "browse/browser_pane.hpp"
#include "browse/dialog_line.hpp"
#include "browse/find_bar_surface.hpp"
#include "browse/find_rules.hpp"
#include "browse/seller_sites.hpp"
#include "browse/site_sign.hpp"

namespace orvanta {

inline constexpr int pane_count = 5;  // pages 0..4 hold panes 0..4
inline constexpr int page_count = 9;  // pages 5..8 hold none

// The sign beside a pane's tab caption: a spinner while it loads, a warning
// with the status text as its tooltip after a failed load or an ended page,
// until the pane's next load starts; over either, while the tab is not on
// screen, a message sign while a page's dialog waits in it (see
// DialogLine). The caption itself never changes.
struct TabSign {
    enum class Kind { none, loading, warning, message };
    Kind kind = Kind::none;
    std::string tooltip;
    bool operator==(const TabSign&) const = default;
};
TabSign tab_sign_for(LoadState state, const std::string& text);

// The parts of the main window that browsing reads and writes.
class WindowSurface {
public:
    virtual ~WindowSurface() = default;
    virtual int current_page() const = 0;
    virtual std::string address_text() const = 0;
    virtual void set_address_text(const std::string& text) = 0;
    virtual void set_status_text(const std::string& text) = 0;
    // After every progress report: how far the current page's pane has
    // loaded, nothing when it is idle or the page has no pane.
    virtual void show_load_progress(std::optional<double> progress) = 0;
    virtual void show_tab_sign(int page, const TabSign& sign) = 0;  // pages 0..4
    virtual std::string page_caption(int page) const = 0;
    // Back and Forward can be pressed only where the current page's pane has
    // a page that way.
    virtual void show_history_steps(bool back, bool forward) = 0;
    // The current page's pane's zoom ("125 %"); nothing at 100 % or without a pane.
    virtual void show_zoom(const std::optional<std::string>& sign) = 0;
    // The site of the current page's pane, after each page switch and each
    // load of that pane; nothing without a pane or a web site.
    virtual void show_site(const std::optional<SiteSign>& sign) = 0;
};

class Browsing {
public:
    // Connects the panes' events to the two handlers. Panes, window and bar outlive this.
    Browsing(WindowSurface& window, FindBarSurface& find_bar, const std::array<BrowserPane*, pane_count>& panes,
             SiteCatalogue catalogue, BoardSurface* board = nullptr);
    // The start-up: makes panes 0..4 in turn through `make_pane`, sending each
    // to its start page as soon as it is made, before the next one. The web
    // engine loses a start now and then when views sharing a web process are
    // all made before any of them loads.
    using PaneMaker = std::function<BrowserPane&(int pane)>;
    Browsing(WindowSurface& window, FindBarSurface& find_bar, const PaneMaker& make_pane, SiteCatalogue catalogue,
             BoardSurface* board = nullptr);

    void navigate_to_start_pages();  // pane 0 to the home page, panes 1..4 to their start pages
    void show_us_prices();           // "US Prices": panes 3, 2, 1, 4
    void show_eu_prices();           // "EU Prices": panes 1, 2, 3, 4

    // Toolbar commands; each acts on the pane of the current page or not at all.
    void go_back();
    void go_forward();
    void stop();
    void refresh();
    void go_to_address();  // Go button and Enter in the address box
    void print_page();     // Print button and File, Print

    // Find in page, on the pane of the current page, or in all four shops
    // (see FindRules): each a call on the current page.
    void open_find();
    void open_shop_find();
    void set_all_shops(bool on);  // the bar's toggle
    void find_next();
    void find_previous();
    void close_find();
    void find_text_changed();
    void show_shop(int shop);
    // Whether F3 and Ctrl+G step a find on the current page.
    bool takes_find_steps() const;
    // The price board (see FindRules).
    void toggle_board();
    void close_board();
    void show_board_match(int shop, unsigned first_match);
    void read_board_again();  // "Read all four again": Refresh on each shop's pane
    void open_board_once_started();
    // The user has switched pages: the find goes along or closes, and Back,
    // Forward and the zoom show the new page's pane.
    void page_switched();
    void pane_clicked(const BrowserPane* pane);
    void zoom_in();
    void zoom_out();
    void zoom_reset();

    // Event handlers serving all five panes; the reporting pane is not consulted.
    void status_text_changed(const std::string& text);
    void progress_changed();

    BrowserPane* pane_of_current_page() const;

private:
    void connect(int k);
    std::optional<int> pane_on_screen() const;
    void page_dialog_changed(int k, bool open, const std::string& host);
    void show_tab_sign(int k);
    const std::string& start_page(int pane) const;
    void show_history_steps();
    void show_zoom();
    void show_site();

    WindowSurface& window_;
    std::array<BrowserPane*, pane_count> panes_;
    SiteCatalogue catalogue_;
    FindRules find_;
    std::array<TabSign, pane_count> signs_{};        // of the panes' loads
    std::array<TabSign, pane_count> shown_signs_{};  // on the tabs
    DialogLine dialog_line_;
};

}  // namespace orvanta
