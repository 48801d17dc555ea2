/*
 * Holds each shop's state, rows and time of reading, and works out the board's lines again when
 * these or the amount wanted change. One shop index serves shops_ and read_at_ alike, in the order
 * of the captions. The changing methods end in update(), so lines() stays current, while
 * freshness() is put together on each call.
 */
#include "prices/board_state.hpp"

#include <utility>
#include <variant>

#include "prices/money.hpp"

namespace orvanta {

BoardState::BoardState(const std::array<std::string, shop_count>& captions) {
    for (const std::string& caption : captions) shops_.push_back({caption, ShopRows::State::loading, {}});
    update();
}

// wanted_ is left alone, so an amount typed holds for the next text too.
void BoardState::clear() {
    for (int s = 0; s < shop_count; ++s) {
        shops_[s].state = ShopRows::State::loading;
        shops_[s].rows = {};
        read_at_[s].clear();
    }
    update();
}

void BoardState::shop_loading(int s) {
    // at() throws for an index out of range, a negative one included, before anything changes; the
    // plain [] below rest on it.
    shops_.at(s).state = ShopRows::State::loading;
    shops_[s].rows = {};
    read_at_[s].clear();
    update();
}

void BoardState::shop_failed(int s) {
    shops_.at(s).state = ShopRows::State::failed;
    shops_[s].rows = {};
    read_at_[s].clear();
    update();
}

void BoardState::shop_read(int s, const RowsRead& rows, std::string read_at) {
    ShopRows& shop = shops_.at(s);
    if (const auto* read = std::get_if<PageRows>(&rows)) {
        shop.state = ShopRows::State::read;
        shop.rows = *read;
        read_at_[s] = std::move(read_at);
    } else {
        shop.state = ShopRows::State::unreadable;
        shop.rows = {};
        read_at_[s].clear();
    }
    update();
}

bool BoardState::set_wanted(std::string_view typed) {
    const bool blank = typed.find_first_not_of(" \t") == std::string_view::npos;
    const auto wanted = blank ? std::nullopt : parse_gold_wanted(typed);
    // "10k" after "10,000" is the same 10000, so nothing is worked out again; a text that is no
    // amount drops the old one.
    if (wanted != wanted_) {
        wanted_ = wanted;
        update();
    }
    return blank || wanted.has_value();
}

std::string BoardState::freshness() const {
    std::string line;
    for (int s = 0; s < shop_count; ++s) {
        if (s > 0) line += " \u00b7 ";
        line += shops_[s].caption + " ";
        switch (shops_[s].state) {
            case ShopRows::State::read:
                line += read_at_[s];
                break;
            case ShopRows::State::loading:
                line += "\u2026";
                break;
            case ShopRows::State::failed:
            case ShopRows::State::unreadable:
                line += "\u2013";
                break;
        }
    }
    return line;
}

void BoardState::update() { lines_ = board_lines(shops_, wanted_); }

}  // namespace orvanta
