#pragma once
// When the price board reads the four shops' rows, one of FindRules' parts.
// Plain C++: the board is reached through BoardSurface, the pages through
// BrowserPane::read_rows.
//
// While the board is open, a shop's page is read when the board opens, when
// the text changes and whenever its page has finished loading (US or EU
// Prices, Back, a typed address, Refresh); a page that loads is shown as
// loading until then, one that failed as failed. One read runs at a time
// per page: a page that holds thousands of matching rows keeps the engine
// busy for a while, so a text changed meanwhile is read once the read out
// has answered, and an answer to anything but the latest read is dropped.
#include <array>
#include <memory>
#include <string>

#include "browse/board_surface.hpp"
#include "browse/browser_pane.hpp"
#include "browse/shop_find.hpp"

namespace orvanta {

class BoardReading {
public:
    explicit BoardReading(BoardSurface* board) : board_(board) {}
    void set_pane(int shop, BrowserPane* pane) { shops_.at(shop).pane = pane; }

    bool can_open() const { return board_ != nullptr; }
    void open(const std::string& text);
    void close();
    bool is_open() const { return open_; }
    void text_changed(const std::string& text);
    // Whether or not the board is open: what it reads depends on it.
    void load_state(int shop, LoadState state);
    void prices_requested();  // US or EU Prices: every page about to load
    // Whether each shop's page has finished its first load, or failed it.
    bool started() const;

private:
    struct Shop {
        BrowserPane* pane = nullptr;
        bool loading = false;  // read once its page has loaded
        bool failed = false;   // its page did not load: nothing to read
        bool settled = false;  // a load of it has ended, one way or the other
        bool reading = false;  // a read is out
        bool again = false;    // ...and the text has changed since
        unsigned asked = 0;    // the latest read asked of it
    };
    void read(int shop);
    void ask(int shop);
    void answered(int shop, unsigned asked, const RowsRead& rows);

    BoardSurface* board_;
    std::array<Shop, shop_count> shops_{};
    std::string text_;
    bool open_ = false;
    // Reads out when the owner goes answer into nothing.
    std::shared_ptr<BoardReading*> self_ = std::make_shared<BoardReading*>(this);
};

}  // namespace orvanta
