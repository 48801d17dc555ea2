#pragma once
// What the main window's browsing controls do: start-up navigation, the region
// buttons, the navigation commands, page printing and the two pane event
// handlers. No toolkit types: the window is reached through WindowSurface.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "browse/browser_pane.hpp"
#include "browse/page_find.hpp"
#include "browse/seller_sites.hpp"

namespace orvanta {

inline constexpr int pane_count = 5;  // pages 0..4 hold panes 0..4
inline constexpr int page_count = 9;  // pages 5..8 hold none

// The parts of the main window that browsing reads and writes.
class WindowSurface : public FindBarSurface {
public:
    virtual int current_page() const = 0;
    virtual std::string address_text() const = 0;
    virtual void set_address_text(const std::string& text) = 0;
    virtual void set_status_text(const std::string& text) = 0;
    // After every progress report: how far the current page's pane has
    // loaded, nothing when it is idle or the page has no pane.
    virtual void show_load_progress(std::optional<double> progress) = 0;
    // Back and Forward can be pressed only where the current page's pane has
    // a page that way.
    virtual void show_history_steps(bool back, bool forward) = 0;
    // The current page's pane's zoom ("125 %"); nothing at 100 % or without a pane.
    virtual void show_zoom(const std::optional<std::string>& sign) = 0;
};

class Browsing {
public:
    // Connects the panes' events to the two handlers. Panes and window outlive this.
    Browsing(WindowSurface& window, const std::array<BrowserPane*, pane_count>& panes, SiteCatalogue catalogue);
    // The start-up: makes panes 0..4 in turn through `make_pane`, sending each
    // to its start page as soon as it is made, before the next one. The web
    // engine loses a start now and then when views sharing a web process are
    // all made before any of them loads.
    using PaneMaker = std::function<BrowserPane&(int pane)>;
    Browsing(WindowSurface& window, const PaneMaker& make_pane, SiteCatalogue catalogue);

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

    // Find in page and zoom, on the pane of the current page.
    void open_find() { find_.open(pane_of_current_page()); }
    void find_next() { find_.next(pane_of_current_page()); }
    void find_previous() { find_.previous(pane_of_current_page()); }
    void close_find() { find_.close(); }
    PageFind& page_find() { return find_; }
    // The user has switched pages: the find bar closes, and Back, Forward
    // and the zoom show the new page's pane.
    void page_switched();
    void zoom_in();
    void zoom_out();
    void zoom_reset();

    // Event handlers serving all five panes; the reporting pane is not consulted.
    void status_text_changed(const std::string& text);
    void progress_changed();

    BrowserPane* pane_of_current_page() const;

private:
    void connect(BrowserPane* pane);
    const std::string& start_page(int pane) const;
    void show_history_steps();
    void show_zoom();

    WindowSurface& window_;
    std::array<BrowserPane*, pane_count> panes_;
    SiteCatalogue catalogue_;
    PageFind find_;
};

}  // namespace orvanta
