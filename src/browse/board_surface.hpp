#pragma once
// What reading the shops' rows needs of the price board: open it for a
// text, close it, and show each shop as it stands. The board widget
// implements it; tests record what it is told.
#include <string>

#include "browse/page_rows.hpp"

namespace orvanta {

// The board and the find bar below it lie over the lower half of a shop's
// pane; a match shown while the board is open is scrolled into the top 40 %,
// above the board's edge whatever the bar's height.
inline constexpr double board_free_top = 0.5;
inline constexpr double board_match_room = 0.4;

class BoardSurface {
public:
    virtual ~BoardSurface() = default;
    // Opened, or read afresh, for `text`: every shop's lines go until it is read.
    virtual void show_board(const std::string& text) = 0;
    virtual void hide_board() = 0;
    virtual void shop_loading(int shop) = 0;  // its page loads, or is being read
    virtual void shop_failed(int shop) = 0;   // its page did not load
    virtual void shop_read(int shop, const RowsRead& rows) = 0;
};

}  // namespace orvanta
