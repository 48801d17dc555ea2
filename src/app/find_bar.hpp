#pragma once
// The find bar that lies over the bottom of the current page's pane: the
// text to find, what was found ("3 of 12"), previous, next and close. It only
// shows; what it does is the window's commands and PageFind.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <array>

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

    void show_result(const Glib::ustring& text, bool not_found);

private:
    Gtk::Entry text_;
    Gtk::Label result_;
    Gtk::Button previous_, next_, close_;
    std::array<Gtk::Image, 3> pictures_;
};

}  // namespace orvanta
