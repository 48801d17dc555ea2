#pragma once
// A page's script dialog (alert, confirm, prompt, "leave this page?") drawn
// over its own pane, so that it holds up that pane only. The pane answers it
// for the page; a command of the user closes it as Cancel would.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/buttonbox.h>
#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <functional>
#include <string>

#include "browse/pane_rules.hpp"

namespace orvanta {

class PageDialog : public Gtk::EventBox {
public:
    using Kind = DialogKind;
    // Called once: whether OK (Leave for leave_page) was chosen, and the
    // prompt's text.
    using Answer = std::function<void(bool confirmed, const std::string& text)>;

    PageDialog();
    ~PageDialog() override {
        window_keys_.disconnect();
        dim_draw_.disconnect();
    }

    void open(Kind kind, const std::string& origin, const std::string& message, const std::string& default_text,
              Answer answer);
    // Closes it without the user: Cancel, or for leave_page the given choice.
    void close(bool confirmed = false);
    bool is_open() const { return static_cast<bool>(answer_); }

    const Gtk::Label& message_label() const { return message_; }
    Gtk::Entry& entry() { return entry_; }
    Gtk::Button& ok_button() { return ok_; }
    Gtk::Button& cancel_button() { return cancel_; }

private:
    void finish(bool confirmed);
    bool on_window_key(GdkEventKey* e);
    void dim_around();

    Gtk::Box card_{Gtk::ORIENTATION_VERTICAL, 8};
    Gtk::Label title_, message_;
    Gtk::Entry entry_;
    Gtk::ButtonBox buttons_{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Button cancel_, ok_;
    Answer answer_;
    sigc::connection window_keys_;  // the window's keys while open
    sigc::connection dim_draw_;     // dims what lies around the pane, on its page
    Gtk::Widget* dimmed_ = nullptr;
};

}  // namespace orvanta
