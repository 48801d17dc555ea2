#include "help_about/help_window.hpp"

#include <gdkmm/display.h>
#include <gdkmm/monitor.h>
#include <gtkmm/viewport.h>

#include "ui/artwork.hpp"
#include "ui/on_screen.hpp"
#include "ui/ui_style.hpp"
#include "ui/window_frame.hpp"

namespace orvanta {

namespace {
constexpr int client_width = 11715, client_height = 9645;  // twips
constexpr int pane_top = 120, pane_width = 11655, pane_height = 9495;
// The frame a window manager puts round the window comes with its placing or
// just after it; a change later is no new placing.
constexpr auto placing_time = std::chrono::seconds(2);
}  // namespace

Form2::Form2(const std::filesystem::path& app_path, std::unique_ptr<PaneWidget> pane) : pane_(std::move(pane)) {
    set_title("Help Page");
    set_icon(program_icon());
    set_resizable(true);
    set_default_size(px(client_width), px(client_height));
    add_events(Gdk::PROPERTY_CHANGE_MASK);  // the window manager's frame, as it comes

    // The pane keeps its design size: a larger window shows empty space beside
    // it, a smaller one cuts it off. No scroll bars, as nothing scrolls.
    pane_->widget().set_size_request(px(pane_width), px(pane_height));
    client_.put(pane_->widget(), 0, px(pane_top));
    client_scroll_.set_policy(Gtk::POLICY_EXTERNAL, Gtk::POLICY_EXTERNAL);
    client_scroll_.set_shadow_type(Gtk::SHADOW_NONE);
    client_scroll_.add(client_);
    if (auto* viewport = dynamic_cast<Gtk::Viewport*>(client_scroll_.get_child()))
        viewport->set_shadow_type(Gtk::SHADOW_NONE);  // no frame to shift the pane
    add(client_scroll_);
    show_all_children();
    pane_->widget().grab_focus();

    pane_->navigate((app_path / "help.htm").string());  // outcome ignored: a missing file shows the engine's page
}

void Form2::on_realize() {
    Gtk::Window::on_realize();
    // Sizable, with minimize and close but no maximize. GDK has no per-button
    // setting; these are the Motif hints that X11 window managers read.
    get_window()->set_functions(Gdk::FUNC_ALL | Gdk::FUNC_MAXIMIZE);      // all but maximize
    get_window()->set_decorations(Gdk::DECOR_ALL | Gdk::DECOR_MAXIMIZE);  // all but its button
}

// Placed by the window manager by now: its design size can run off a small
// screen (781 x 643 and a title bar, on 768 lines with a panel).
bool Form2::on_map_event(GdkEventAny* event) {
    mapped_at_ = std::chrono::steady_clock::now();
    keep_on_screen();
    return Gtk::Window::on_map_event(event);
}

bool Form2::on_property_notify_event(GdkEventProperty* event) {
    if (is_frame_change(*event) && mapped_at_ && std::chrono::steady_clock::now() - *mapped_at_ < placing_time)
        keep_on_screen();
    return Gtk::Window::on_property_notify_event(event);
}

void Form2::keep_on_screen() {
    const auto window = get_window();
    const auto monitor = window ? get_display()->get_monitor_at_window(window) : Glib::RefPtr<Gdk::Monitor>();
    if (!monitor) return;
    Gdk::Rectangle area;
    monitor->get_workarea(area);
    int x = 0, y = 0, width = 0, height = 0;
    window->get_origin(x, y);  // the client area; a window manager's frame lies round it
    get_size(width, height);
    const FrameExtents frame = reported_frame(*this);
    const ScreenBox outer{x - frame.left, y - frame.top, width + frame.left + frame.right,
                          height + frame.top + frame.bottom};
    // move() places the frame's corner, as the window manager reads it.
    if (const auto place = moved_on_screen(outer, {area.get_x(), area.get_y(), area.get_width(), area.get_height()}))
        move(place->x, place->y);
}

}  // namespace orvanta
