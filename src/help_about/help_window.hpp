#pragma once
// Form2, the help window: one browser pane showing help.htm from the program's folder.
#include <gtkmm/fixed.h>
#include <gtkmm/window.h>

#include <filesystem>
#include <memory>

#include "browse/pane_widget.hpp"

namespace orvanta {

class Form2 : public Gtk::Window {
public:
    Form2(const std::filesystem::path& app_path, std::unique_ptr<PaneWidget> pane);
    PaneWidget& WebBrowser1() { return *pane_; }

private:
    Gtk::Fixed client_;
    std::unique_ptr<PaneWidget> pane_;
};

}  // namespace orvanta
