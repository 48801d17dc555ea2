#include "help_about/help_window.hpp"

#include <gtkmm/viewport.h>

#include "ui/artwork.hpp"
#include "ui/ui_style.hpp"

namespace orvanta {

namespace {
constexpr int client_width = 11715, client_height = 9645;  // twips
constexpr int pane_top = 120, pane_width = 11655, pane_height = 9495;
}  // namespace

Form2::Form2(const std::filesystem::path& app_path, std::unique_ptr<PaneWidget> pane) : pane_(std::move(pane)) {
    set_title("Help Page");
    set_icon(program_icon());
    set_resizable(true);
    set_default_size(px(client_width), px(client_height));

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

}  // namespace orvanta
