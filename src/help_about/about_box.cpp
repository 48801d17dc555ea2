#include "help_about/about_box.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/cssprovider.h>

#include <string>

#include "ui/artwork.hpp"
#include "ui/ui_style.hpp"

namespace orvanta {

namespace {
constexpr int client_width = 5730, client_height = 3855;  // twips

// The parts stand on lines of their own. Runs of spaces would do that too, but
// a wrapping label counts a part with its trailing spaces as one word and
// grows wider than its design width, so the lines are broken here instead.
constexpr const char* publisher_text =
    "Orvanta Software\n"
    "Millbrook\n"
    "info@orvanta.example.org\n"
    "support@orvanta.example.org";
constexpr const char* disclaimer_text =
    "Copyright \u00a9 2007 Orvanta Software\n"
    "This software is not affiliated or endorsed by Blizzard.";

void place_label(Gtk::Fixed& client, Gtk::Label& label, const char* text, const char* style_class, int left, int top,
                 int width, int height) {
    label.set_text(text);
    label.set_line_wrap(true);
    label.set_line_wrap_mode(Pango::WRAP_WORD);
    label.set_xalign(0);
    label.set_yalign(0);
    label.set_size_request(px(width), px(height));
    label.get_style_context()->add_class(style_class);
    client.put(label, px(left), px(top));
}
}  // namespace

frmAbout::frmAbout(Gtk::Window& owner) {
    set_title("About Orvanta - (WOW)");
    set_icon(program_icon());
    set_resizable(false);
    set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
    set_skip_taskbar_hint(true);
    // Over the window it was opened from, where the user looks, and kept
    // above it: a fixed spot near the screen's corner lies beside a window
    // moved elsewhere, or on another monitor. Still modeless.
    set_transient_for(owner);
    set_position(Gtk::WIN_POS_CENTER_ON_PARENT);
    // The place is the client area's, not the frame's: a window manager
    // would put the frame's corner there and the box a title bar too low.
    set_gravity(Gdk::GRAVITY_STATIC);

    picIcon.set(about_picture());
    picIcon.set_size_request(px(975), px(1110));  // a one-pixel margin round the 63 x 72 picture
    client_.put(picIcon, px(120), px(120));

    place_label(client_, lblTitle, "Orvanta - (WOW)", "about-title", 1320, 240, 4125, 480);
    place_label(client_, lblVersion, "Version 1.20", "about-version", 1320, 780, 3885, 225);
    place_label(client_, lblDescription, publisher_text, "about-description", 1560, 1125, 3885, 1530);
    place_label(client_, lblDisclaimer, disclaimer_text, "about-disclaimer", 255, 2865, 3870, 825);

    // Both end points of the line are drawn.
    Line1.set_size_request(px(5654) - px(90) + 1, 1);
    Line1.get_style_context()->add_class("about-line");
    client_.put(Line1, px(90), px(2640));

    size_in_twips(cmdOK, 1260, 345);
    client_.put(cmdOK, px(4320), px(3360));
    cmdOK.signal_clicked().connect([this] { hide(); });  // the opener destroys the box on hide

    client_.set_size_request(px(client_width), px(client_height));
    add(client_);
    show_all_children();

    // The version is drawn in the theme's colour for button captions.
    const auto rgba = cmdOK.get_style_context()->get_color(Gtk::STATE_FLAG_NORMAL);
    auto version_colour = Gtk::CssProvider::create();
    version_colour->load_from_data("label { color: " + rgba.to_string() + "; }");
    lblVersion.get_style_context()->add_provider(version_colour, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);

    // OK is the default button (Enter) and has the focus; Escape is handled below.
    cmdOK.set_can_default(true);
    set_default(cmdOK);
    set_focus(cmdOK);
}

frmAbout::~frmAbout() {
    // The members go before the window: let it forget its focus and default
    // button first, or its own destruction would touch them afterwards.
    unset_focus();
    unset_default();
}

void frmAbout::on_realize() {
    Gtk::Window::on_realize();
    // A fixed dialog: it can be moved and closed, nothing else.
    get_window()->set_functions(Gdk::FUNC_MOVE | Gdk::FUNC_CLOSE);
    get_window()->set_decorations(Gdk::DECOR_BORDER | Gdk::DECOR_TITLE | Gdk::DECOR_MENU);
}

bool frmAbout::on_key_press_event(GdkEventKey* event) {
    if (event->keyval == GDK_KEY_Escape) {  // OK is also the cancel button
        cmdOK.clicked();
        return true;
    }
    return Gtk::Window::on_key_press_event(event);
}

}  // namespace orvanta
