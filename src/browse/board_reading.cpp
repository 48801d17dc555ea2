#include "browse/board_reading.hpp"

#include <algorithm>

namespace orvanta {

void BoardReading::open(const std::string& text) {
    if (!board_) return;
    open_ = true;
    text_.clear();
    text_changed(text);
}

void BoardReading::close() {
    if (!open_) return;
    open_ = false;
    for (Shop& shop : shops_) {
        ++shop.asked;  // an answer still out is of a board that is gone
        shop.reading = shop.again = false;
    }
    board_->hide_board();
}

void BoardReading::text_changed(const std::string& text) {
    if (!open_) return;
    text_ = text;
    board_->show_board(text_);
    for (int s = 0; s < shop_count; ++s) read(s);
}

// Reads one shop's page afresh, as far as the page lets it.
void BoardReading::read(int s) {
    Shop& shop = shops_[s];
    if (shop.failed) return board_->shop_failed(s);
    board_->shop_loading(s);
    if (shop.loading || !shop.pane) return;  // read once the page has loaded
    if (shop.reading) {
        shop.again = true;
        return;
    }
    ask(s);
}

void BoardReading::ask(int s) {
    Shop& shop = shops_[s];
    if (text_.empty()) return board_->shop_read(s, PageRows{});  // nothing matches no text
    shop.reading = true;
    const unsigned asked = ++shop.asked;
    shop.pane->read_rows(text_, [self = std::weak_ptr<BoardReading*>(self_), s, asked](RowsRead rows) {
        if (const auto owner = self.lock()) (*owner)->answered(s, asked, rows);
    });
}

void BoardReading::answered(int s, unsigned asked, const RowsRead& rows) {
    Shop& shop = shops_[s];
    if (asked != shop.asked) return;  // of a page or a board that has gone since
    shop.reading = false;
    if (!open_) return;
    if (shop.again) {
        shop.again = false;
        return ask(s);  // the board shows it loading still
    }
    board_->shop_read(s, rows);
}

void BoardReading::load_state(int s, LoadState state) {
    if (s < 0 || s >= shop_count) return;
    Shop& shop = shops_[s];
    shop.loading = state == LoadState::started;
    shop.failed = state == LoadState::failed;
    shop.settled = shop.settled || state != LoadState::started;
    // What was asked of the old page answers of a page no longer shown.
    ++shop.asked;
    shop.reading = shop.again = false;
    if (open_) read(s);
}

void BoardReading::prices_requested() {
    for (int s = 0; s < shop_count; ++s) {
        Shop& shop = shops_[s];
        shop.loading = true;
        shop.failed = false;
        ++shop.asked;
        shop.reading = shop.again = false;
        if (open_) read(s);
    }
}

bool BoardReading::started() const {
    return std::all_of(shops_.begin(), shops_.end(), [](const Shop& shop) { return shop.settled && !shop.loading; });
}

}  // namespace orvanta
