#pragma once
// Form2, the help window: one browser pane showing help.htm from the program's folder.
#include <gtkmm/fixed.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "browse/pane_widget.hpp"

namespace orvanta {

class Form2 : public Gtk::Window {
public:
    // Builds the window and runs its load step: the pane is sent to help.htm.
    Form2(const std::filesystem::path& app_path, std::unique_ptr<PaneWidget> pane);
    PaneWidget& WebBrowser1() { return *pane_; }

protected:
    void on_realize() override;
    bool on_map_event(GdkEventAny* event) override;
    bool on_property_notify_event(GdkEventProperty* event) override;

private:
    // Where the window manager has put the window, moved up (or aside) so
    // that the whole of it shows, its size kept.
    void keep_on_screen();

    Gtk::ScrolledWindow client_scroll_;  // lets the window shrink below the pane, cutting it off
    Gtk::Fixed client_;
    std::unique_ptr<PaneWidget> pane_;
    std::optional<std::chrono::steady_clock::time_point> mapped_at_;
};

}  // namespace orvanta
