#pragma once
// Finding text, in one owner: the one-page find (PageFind), the find in all
// four shops (ShopFind), the bar's toggle between them, and the price board
// over the four shops' find, which reads their rows (BoardReading). Each
// command of the user and each report of a pane comes in once, here, and
// goes to the parts it concerns; whether a find key means something on a
// page is decided here too. Plain C++: the bar is reached through
// FindBarSurface, the board through BoardSurface, the pages through
// BrowserPane.
//
// One bar serves both modes and at most one of them is open: opening one
// closes the other, its marks and all. Next and previous open a closed bar
// on a page with a pane, except after the four shops' find was closed: it
// was no search of that page, so until a find is opened again they do
// nothing (and their keys keep their ordinary meaning). The board is open
// only while the shops are searched: it reads the bar's text.
#include <array>
#include <string>

#include "browse/board_reading.hpp"
#include "browse/board_surface.hpp"
#include "browse/browser_pane.hpp"
#include "browse/find_bar_surface.hpp"
#include "browse/page_find.hpp"
#include "browse/shop_find.hpp"

namespace orvanta {

inline constexpr int find_pane_count = shop_count + 1;  // pages 0..4 hold panes; 1..4 are the shops

class FindRules {
public:
    // `captions`: the shops' tab captions, pages 1..4. Without a board, the
    // board's commands do nothing.
    FindRules(FindBarSurface& bar, const std::array<std::string, shop_count>& captions, BoardSurface* board = nullptr);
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

    // The price board: "Compare prices" opens it for the bar's text (the
    // shops' find with it, where it is not open) or closes it. It opens on
    // a page with a pane only; on the others an open board keeps its lines
    // but does not show.
    void toggle_board(int page);
    void close_board();
    // A line of the board: shop 0..3's tab, its match `first_match` (from 0,
    // in page order) selected as the steps select one.
    void show_board_match(int shop, unsigned first_match);
    // At start-up, where the board was open at the last close: opens it once
    // the four shops' start pages have loaded (or failed).
    void open_board_once_started();
    bool board_open() const { return board_.is_open(); }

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
    int shop_of(const BrowserPane* pane) const;
    void open_board(int page);
    void open_board_if_started();
    void tell_room();

    FindBarSurface& bar_;
    std::array<BrowserPane*, find_pane_count> panes_{};
    PageFind one_page_;
    ShopFind shops_;
    BoardReading board_;
    bool shops_closed_ = false;    // the find closed last was the four shops'; none opened since
    bool board_at_start_ = false;  // to be opened once the start pages have loaded
    int page_ = 0;                 // the current page, as the last command or switch gave it
};

}  // namespace orvanta
