#pragma once
// frmAbout, the About box.
#include <gtkmm/button.h>
#include <gtkmm/fixed.h>
#include <gtkmm/window.h>

namespace orvanta {

class frmAbout : public Gtk::Window {
public:
    frmAbout();
    Gtk::Button cmdOK{"OK"};

private:
    Gtk::Fixed client_;
};

}  // namespace orvanta
