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
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/treeview.h>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <string>

#include "browse/board_surface.hpp"
#include "prices/board_state.hpp"

namespace orvanta {

class PriceBoard : public Gtk::Box, public BoardSurface {
public:
    // `captions`: the shops' tab captions, in tab order.
    explicit PriceBoard(const std::array<std::string, shop_count>& captions);

    Gtk::TreeView& lines_view() { return view_; }
    Gtk::Entry& amount_wanted() { return wanted_; }
    Gtk::Label& freshness() { return freshness_; }
    Gtk::Button& read_again() { return read_again_; }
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

    // BoardSurface
    void show_board(const std::string& text) override;
    void hide_board() override;
    void shop_loading(int shop) override;
    void shop_failed(int shop) override;
    void shop_read(int shop, const RowsRead& rows) override;

private:
    void refill();
    void wanted_changed();
    void line_activated(int shop, unsigned first_match);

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
    Gtk::ScrolledWindow scroller_;
    Gtk::TreeView view_;
};

}  // namespace orvanta
