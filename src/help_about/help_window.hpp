#pragma once
// Form2, the help window: one browser pane showing help.htm from the program's folder.
#include <gtkmm/fixed.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include <filesystem>
#include <memory>

#include "browse/pane_widget.hpp"

namespace orvanta {

class Form2 : public Gtk::Window {
public:
    // Builds the window and runs its load step: the pane is sent to help.htm.
    Form2(const std::filesystem::path& app_path, std::unique_ptr<PaneWidget> pane);
    PaneWidget& WebBrowser1() { return *pane_; }

protected:
    void on_realize() override;

private:
    Gtk::ScrolledWindow client_scroll_;  // lets the window shrink below the pane, cutting it off
    Gtk::Fixed client_;
    std::unique_ptr<PaneWidget> pane_;
};

}  // namespace orvanta
