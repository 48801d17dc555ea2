#pragma once
// frmAbout, the About box: product, version, publisher and disclaimer beside
// a picture; its OK button closes it. It opens centred on the window it
// belongs to, and stays above it.
#include <gtkmm/button.h>
#include <gtkmm/fixed.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>
#include <gtkmm/window.h>

namespace orvanta {

class frmAbout : public Gtk::Window {
    Gtk::Fixed client_;

public:
    explicit frmAbout(Gtk::Window& owner);
    ~frmAbout() override;

    Gtk::Image picIcon;
    Gtk::Label lblTitle, lblVersion, lblDescription, lblDisclaimer;
    Gtk::Separator Line1{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Button cmdOK{"OK"};

protected:
    void on_realize() override;
    bool on_key_press_event(GdkEventKey* event) override;
};

}  // namespace orvanta
