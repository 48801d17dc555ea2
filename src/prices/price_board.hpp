#pragma once
// The price board: above the four shops' find bar, over the lower part of
// the page, one line per price read from the shops' rows (BoardState), the
// "Amount wanted" field, the line that says when each shop was read and
// "Read all four again". It only shows; when it reads is FindRules', what a
// line means is the board's lines' (board.hpp).
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/liststore.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/treeview.h>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <string>

#include "browse/board_surface.hpp"
#include "prices/board_state.hpp"
#include "prices/watch.hpp"

namespace orvanta {

class PriceBoard : public Gtk::Box, public BoardSurface {
public:
    // `captions`: the shops' tab captions, in tab order.
    explicit PriceBoard(const std::array<std::string, shop_count>& captions);

    Gtk::TreeView& lines_view() { return view_; }
    Gtk::Entry& amount_wanted() { return wanted_; }
    Gtk::Label& freshness() { return freshness_; }
    Gtk::Button& read_again() { return read_again_; }
    Gtk::Button& watch_button() { return watch_; }
    Gtk::Button& watched_prices_button() { return watched_prices_; }
    Gtk::Menu& line_menu() { return line_menu_; }
    Gtk::MenuItem& watch_item() { return watch_item_; }
    // The line selected, if it is a price line (one a watch can be made of).
    const BoardLine* selected_price() const;
    const std::string& text() const { return text_; }
    const BoardState& state() const { return state_; }

    // The board as tab-separated text, the headings first (a spreadsheet takes it as it is).
    std::string copy_text() const;
    void copy_to_clipboard();

    // A line activated (double click, Enter): the shop (0..3) and its row's first match.
    std::function<void(int shop, unsigned first_match)> on_line_activated;
    std::function<void()> on_read_again;
    // Opened for a text, or closed.
    std::function<void(bool shown)> on_shown;
    // "Watch" or the line's "Watch this price": watch that line's price.
    std::function<void(const BoardLine& line)> on_watch;
    std::function<void()> on_watched_prices;
    // Which way a line's watched price went since the user last saw it
    // (shown before its price); show_marks() once that may have changed:
    // the prices change in place, the lines, their selection and where the
    // list is scrolled stay as they are.
    std::function<Direction(const BoardLine& line)> line_mark;
    void show_marks();

    // BoardSurface
    void show_board(const std::string& text) override;
    void hide_board() override;
    void shop_loading(int shop) override;
    void shop_failed(int shop) override;
    void shop_read(int shop, const RowsRead& rows) override;

private:
    void refill();
    std::string price_shown(const BoardLine& line) const;
    void wanted_changed();
    void line_activated(int shop, unsigned first_match);
    void watch_selected();
    bool line_pressed(GdkEventButton* event);

    struct Columns : Gtk::TreeModelColumnRecord {
        Columns();
        std::array<Gtk::TreeModelColumn<Glib::ustring>, 6> text;
        Gtk::TreeModelColumn<int> line;  // index into the state's lines
    };
    BoardState state_;
    std::string text_;
    std::optional<std::pair<int, unsigned>> activated_on_press_;  // shop and match, shown once the button is up
    Columns columns_;
    Glib::RefPtr<Gtk::ListStore> store_;
    Gtk::Box top_{Gtk::ORIENTATION_HORIZONTAL, 6};
    Gtk::Label wanted_label_{"Amount wanted"};
    Gtk::Entry wanted_;
    Gtk::Label freshness_;
    Gtk::Button read_again_{"Read all four again"};
    Gtk::Button watch_{"Watch"}, watched_prices_{"Watched prices"};
    Gtk::Menu line_menu_;
    Gtk::MenuItem watch_item_{"Watch this price"};
    Gtk::ScrolledWindow scroller_;
    Gtk::TreeView view_;
};

}  // namespace orvanta
