/*
 * Gives the program its screen-wide stylesheet and turns design sizes in twips into pixel size
 * requests. The stylesheet works through style classes: a rule reaches a widget only when it or an
 * ancestor carries the class named there. The size helpers read the screen's resolution, convert
 * with twips_to_px and add the compact class, which the stylesheet's button, combobox and entry
 * rules look for.
 */
#include "ui/ui_style.hpp"

#include <gdkmm/screen.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

#include "ui/twips.hpp"

namespace orvanta {

namespace {
// Fonts named by the window descriptions fall back to metric-similar free fonts.
constexpr const char* css = R"css(
button.compact { min-height: 0; min-width: 0; padding: 0 2px; }
combobox.compact button { min-height: 0; min-width: 0; padding: 0 2px; }
combobox.compact arrow { min-height: 0; min-width: 12px; }
combobox.compact cellview { min-height: 0; }
combobox.compact entry, entry.compact { min-height: 0; padding-top: 0; padding-bottom: 0; }
/* Picture buttons: the picture fills the button; the outline takes no room. */
button.picture { padding: 0; border-width: 0; box-shadow: inset 0 0 0 1px rgba(0, 0, 0, 0.25); }
button.go-button { background-image: none; background-color: rgb(192, 192, 255); }
/* The picture buttons' symbolic pictures in full black, never the theme's
   pale or red ones; greyed only where the button cannot be pressed (Back
   and Forward with no page that way). */
button.picture image { color: rgb(0, 0, 0); -gtk-icon-shadow: none; }
button.picture:disabled image { color: rgb(160, 160, 160); }
/* The find bar over the bottom of a page. */
box.find-bar { background-color: rgb(246, 245, 244); border: 1px solid rgba(0, 0, 0, 0.4); border-bottom-width: 0;
               border-radius: 4px 4px 0 0; padding: 3px 4px; }
box.find-bar label.find-result { color: rgb(0, 0, 0); }
box.find-bar button image { color: rgb(0, 0, 0); }
box.find-bar entry.not-found { background-color: rgb(255, 221, 221); }
box.price-board { background-color: rgb(246, 245, 244); border: 1px solid rgba(0, 0, 0, 0.4); border-bottom-width: 0;
                  border-radius: 4px 4px 0 0; padding: 3px 4px; }
box.price-board entry.not-found { background-color: rgb(255, 221, 221); }
button.us-prices { font-family: "MS Sans Serif", "Liberation Sans", "DejaVu Sans", sans-serif; font-size: 9.75pt; }
notebook.seller-tabs > header tab label { color: rgb(0, 0, 128); }
/* The tab strip takes 480 twips (32 px), as the pages' places assume. */
notebook.seller-tabs > header tab { min-height: 0; padding: 7px 8px; }
.status-panel { padding: 0 4px; }
progressbar.status-progress trough, progressbar.status-progress progress { min-height: 6px; }
label.list-heading { font-family: "MS Sans Serif", "Liberation Sans", "DejaVu Sans", sans-serif; font-size: 24pt; color: rgb(0, 0, 192); }
treeview.list-box:not(:selected) { background-color: rgb(255, 224, 192); }
/* The selected entry in the classic highlight colours, with the focus or without. */
treeview.list-box:selected { background-color: rgb(0, 0, 128); color: rgb(255, 255, 255); }
textview.entry-box text { background-color: rgb(255, 255, 192); }
label.about-title { font-family: "Comic Sans MS", "Comic Neue", cursive; font-size: 14.25pt; color: rgb(0, 0, 255); }
label.about-version { font-family: "Comic Sans MS", "Comic Neue", cursive; font-size: 9.75pt; }
label.about-description { font-family: "Comic Sans MS", "Comic Neue", cursive; font-size: 12pt; color: rgb(0, 0, 128); }
label.about-disclaimer { font-family: "MS Sans Serif", "Liberation Sans", sans-serif; font-size: 9.75pt; color: rgb(0, 0, 0); }
separator.about-line { background: rgb(128, 128, 128); min-height: 1px; }
/* A page's script dialog, over its own pane only. */
.page-dialog-backdrop { background-color: rgba(0, 0, 0, 0.4); }
.page-dialog { background-color: @theme_bg_color; border: 1px solid rgba(0, 0, 0, 0.4); border-radius: 4px; padding: 12px; }
label.page-dialog-title { font-weight: bold; }
/* Over a pane whose page does not answer. */
.hang-bar { background-color: rgb(252, 233, 79); border-bottom: 1px solid rgba(0, 0, 0, 0.4); padding: 4px 8px; }
)css";
}  // namespace

// Needs a default screen, hence GTK first. A second call would add another provider with the same
// rules, not replace the first.
void install_ui_style() {
    auto provider = Gtk::CssProvider::create();
    provider->load_from_data(css);
    // The screen keeps its own reference to the provider, so the local one may go. Application
    // priority puts these rules above the theme's and below the user's own stylesheet.
    Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), provider,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

double screen_dpi() {
    // GDK reports -1 when no resolution has been set, and the same value stands in here when there
    // is no screen at all; both end up as 96.
    const double dpi = Gdk::Screen::get_default() ? Gdk::Screen::get_default()->get_resolution() : -1.0;
    return dpi > 0 ? dpi : 96.0;
}

// The resolution is read afresh on each call. At 96 dpi 480 twips give 480 * 96 / 1440 = 32 px, at
// 120 dpi 40 px; 100 twips at 96 dpi are 6.67 and round to 7.
int px(int twips) { return twips_to_px(twips, screen_dpi()); }

void size_in_twips(Gtk::Widget& w, int width, int height) {
    // A size request is a minimum: GTK still makes the widget larger when its content needs more.
    // The pixels are worked out once, so a later change of resolution does not resize the widget.
    w.set_size_request(px(width), px(height));
    // Without the compact rules the theme's minimum height and padding could push a small control
    // past its design size.
    w.get_style_context()->add_class("compact");
}

}  // namespace orvanta
