#pragma once
// The find bar that lies over the bottom of the current page's pane: the
// text to find, what was found ("3 of 12"), previous, next, the "All four
// shops" toggle with one button per shop while it is on, and close. It only
// shows; what it does is the window's commands, PageFind and ShopFind.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/entry.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <array>
#include <string>
#include <vector>

namespace orvanta {

class FindBar : public Gtk::Box {
public:
    FindBar();

    Gtk::Entry& text() { return text_; }
    const Gtk::Entry& text() const { return text_; }
    Gtk::Label& result() { return result_; }
    Gtk::Button& previous() { return previous_; }
    Gtk::Button& next() { return next_; }
    Gtk::Button& close() { return close_; }
    Gtk::CheckButton& all_shops() { return all_shops_; }
    Gtk::Button& shop(int shop) { return shops_.at(shop); }

    void show_result(const Glib::ustring& text, bool not_found);
    // The toggle on and the shops' buttons named `texts`, or off without them.
    void show_shops(const std::vector<std::string>& texts);
    void hide_shops();
    // Until the first count: the shops' buttons carry their captions alone.
    void name_shops(const std::array<std::string, 4>& captions);

private:
    Gtk::Entry text_;
    Gtk::Label result_;
    Gtk::Button previous_, next_, close_;
    Gtk::CheckButton all_shops_{"All four shops"};
    // The shops' buttons, in a row of their own under the text: beside it
    // they would push the close button off a narrow page.
    Gtk::Box first_row_{Gtk::ORIENTATION_HORIZONTAL, 4}, shops_row_{Gtk::ORIENTATION_HORIZONTAL, 4};
    std::array<Gtk::Button, 4> shops_;
    std::array<Gtk::Image, 3> pictures_;
};

}  // namespace orvanta
