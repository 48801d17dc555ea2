#pragma once
// Finding text, in one owner: the one-page find (PageFind), the find in all
// four shops (ShopFind) and the bar's toggle between them. Each command of
// the user and each report of a pane comes in once, here, and goes to the
// mode it concerns; whether a find key means something on a page is
// decided here too. Plain C++: the bar is reached through FindBarSurface,
// the pages through BrowserPane.
//
// One bar serves both modes and at most one of them is open: opening one
// closes the other, its marks and all. Next and previous open a closed bar
// on a page with a pane, except after the four shops' find was closed: it
// was no search of that page, so until a find is opened again they do
// nothing (and their keys keep their ordinary meaning).
#include <array>
#include <string>

#include "browse/browser_pane.hpp"
#include "browse/find_bar_surface.hpp"
#include "browse/page_find.hpp"
#include "browse/shop_find.hpp"

namespace orvanta {

inline constexpr int find_pane_count = shop_count + 1;  // pages 0..4 hold panes; 1..4 are the shops

class FindRules {
public:
    // `captions`: the shops' tab captions, pages 1..4.
    FindRules(FindBarSurface& bar, const std::array<std::string, shop_count>& captions);
    // The pane of page 0..4, as the panes are made.
    void set_pane(int page, BrowserPane* pane);

    // The user's commands, on the current page `page` (0..8).
    void open(int page);                    // this page alone; nothing on a page without a pane
    void open_in_shops(int page);           // the four shops, from any page
    void set_all_shops(int page, bool on);  // the bar's toggle
    void next(int page);                    // a closed bar opens (see PageFind and ShopFind)
    void previous(int page);
    void close();  // Esc, the close button: the page under the bar takes the keys
    void text_changed();
    void page_switched(int page);
    void show_shop(int shop);  // a shop's button: its tab and first match
    void prices_requested();   // US or EU Prices: the shops' pages are about to change

    // What the panes report.
    void found(const BrowserPane* pane, unsigned matches);
    void load_state(const BrowserPane* pane, LoadState state);
    void progress(const BrowserPane* pane);
    void clicked(const BrowserPane* pane);

    // Whether the keys that step through matches (F3, Ctrl+G, with Shift
    // or not) are the find's on page `page`; elsewhere they keep their
    // ordinary meaning.
    bool takes_step_keys(int page) const;

    enum class Mode { closed, page, shops };
    Mode mode() const;

private:
    BrowserPane* pane_on(int page) const;

    FindBarSurface& bar_;
    std::array<BrowserPane*, find_pane_count> panes_{};
    PageFind page_;
    ShopFind shops_;
    bool shops_closed_ = false;  // the find closed last was the four shops'; none opened since
};

}  // namespace orvanta
