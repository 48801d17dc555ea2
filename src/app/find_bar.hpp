#pragma once
// The find bar that lies over the bottom of the current page's pane: the
// text to find (with the price board's last texts to complete it), what was
// found ("3 of 12"), previous, next, the "All four shops" toggle with one
// button per shop and "Compare prices" while it is on, and close. It shows
// and places itself, and the price board above it; what it does is the
// window's commands and FindRules.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/entry.h>
#include <gtkmm/entrycompletion.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/liststore.h>
#include <gtkmm/notebook.h>
#include <gtkmm/overlay.h>
#include <gtkmm/togglebutton.h>
#include <gtkmm/tooltip.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "browse/find_bar_surface.hpp"

namespace orvanta {

class FindBar : public Gtk::Box, public FindBarSurface {
public:
    FindBar();

    // Where the bar goes: the page `page` of `tabs` holds it in `overlay`,
    // over the bottom of the widget `pane` gives, or over the page's top
    // where it gives none (the Trade/Wish page). `clip`: what cuts the pages
    // off at the bottom when the window is small.
    void lie_over(Gtk::Notebook& tabs, Gtk::Widget& clip);
    void add_page(int page, Gtk::Overlay& overlay, std::function<Gtk::Widget*()> pane);
    // Around the tab control's switch of pages: before its own handler
    // moves the focus, and after the find has followed the switch.
    void switch_starting();
    void switch_done();
    std::function<void()> on_compare_prices;  // the user pressed "Compare prices"
    // The user set the toggle (not FindRules showing which mode is open).
    std::function<void(bool on)> on_all_shops;
    // The price board goes where the bar goes, above it (over the lower
    // part of the page's pane; on a page without a pane it does not show),
    // and shows while `board` is shown.
    void carry(Gtk::Widget& board);
    // "Compare prices" pressed or not, as the board is open or not.
    void show_board_open(bool open);
    // The texts offered as the text is typed, the first one first.
    void set_completions(const std::vector<std::string>& texts);

    // FindBarSurface
    void show_find_bar() override;
    void hide_find_bar(bool focus_page) override;
    std::string find_text() const override { return text_.get_text(); }
    void show_find_result(const std::string& text, bool not_found) override { show_result(text, not_found); }
    void show_shop_buttons(const std::vector<ShopButton>& buttons) override;
    void hide_shop_buttons() override;
    void select_page(int page) override;

    Gtk::Entry& text() { return text_; }
    const Gtk::Entry& text() const { return text_; }
    Gtk::Label& result() { return result_; }
    Gtk::Button& previous() { return previous_; }
    Gtk::Button& next() { return next_; }
    Gtk::Button& close() { return close_; }
    Gtk::CheckButton& all_shops() { return all_shops_; }
    Gtk::Button& shop(int shop) { return shops_.at(shop); }
    Gtk::ToggleButton& compare_prices() { return compare_; }

    void show_result(const Glib::ustring& text, bool not_found);
    // Until the first count: the shops' buttons carry their captions alone.
    void name_shops(const std::array<std::string, 4>& captions);

private:
    bool place(int page, Gtk::Widget& child, Gdk::Rectangle& where);
    bool tooltip_at(Gtk::Widget& overlay, int x, int y, const Glib::RefPtr<Gtk::Tooltip>& tooltip);
    struct Page {
        Gtk::Overlay* overlay = nullptr;
        std::function<Gtk::Widget*()> pane;
    };
    Gtk::Notebook* tabs_ = nullptr;
    Gtk::Widget* clip_ = nullptr;
    std::array<Page, 6> pages_{};
    std::optional<int> typing_at_switch_;  // where the cursor was in the text before a tab switch
    bool switching_pages_ = false;         // between the tab control's switch and its end
    bool showing_shops_ = false;           // the toggle is being set to the mode shown
    Gtk::Widget* board_ = nullptr;
    Gtk::Container* board_parent() const;
    Gtk::Widget* focus_in_board() const;  // the control of the board that has the keyboard, if one has
    Gtk::Widget* board_focus_at_switch_ = nullptr;
    void move_board_to(int page);
    bool showing_board_ = false;  // "Compare prices" is being set to what the board shows
    struct Completions : Gtk::TreeModelColumnRecord {
        Completions() { add(text); }
        Gtk::TreeModelColumn<Glib::ustring> text;
    } completion_columns_;
    Glib::RefPtr<Gtk::ListStore> completion_texts_;
    Glib::RefPtr<Gtk::EntryCompletion> completion_;

    Gtk::Entry text_;
    Gtk::Label result_;
    Gtk::Button previous_, next_, close_;
    Gtk::CheckButton all_shops_{"All four shops"};
    // The shops' buttons, in a row of their own under the text: beside it
    // they would push the close button off a narrow page.
    Gtk::Box first_row_{Gtk::ORIENTATION_HORIZONTAL, 4}, shops_row_{Gtk::ORIENTATION_HORIZONTAL, 4};
    std::array<Gtk::Button, 4> shops_;
    Gtk::ToggleButton compare_{"Compare prices"};
    std::array<Gtk::Image, 3> pictures_;
};

}  // namespace orvanta
