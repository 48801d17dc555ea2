#include "ui/window_frame.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdint>

namespace orvanta {

namespace {
GdkAtom frame_extents_atom() { return gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"); }

// A window manager's numbers are outside input: a side wider than any screen
// means that what is there is no frame.
constexpr std::uint32_t widest_side = 1000;
}  // namespace

FrameExtents reported_frame(const Gtk::Window& window) {
    const auto gdk_window = window.get_window();
    if (!gdk_window) return {};
    GdkAtom type = nullptr;
    gint format = 0, length = 0;
    guchar* data = nullptr;
    FrameExtents frame;
    if (gdk_property_get(const_cast<GdkWindow*>(gdk_window->gobj()), frame_extents_atom(),
                         gdk_atom_intern_static_string("CARDINAL"), 0, 4 * 4, FALSE, &type, &format, &length, &data) &&
        format == 32 && length >= static_cast<gint>(4 * sizeof(long))) {
        // Format 32 comes as longs, which Xlib sign-extends: left, right, top, bottom.
        const auto* v = reinterpret_cast<const long*>(data);
        std::uint32_t side[4];
        for (int i = 0; i < 4; ++i) side[i] = static_cast<std::uint32_t>(v[i]);
        if (std::all_of(side, side + 4, [](std::uint32_t s) { return s <= widest_side; }))
            frame = {int(side[0]), int(side[1]), int(side[2]), int(side[3])};
    }
    g_free(data);
    return frame;
}

int client_side_title_bar_height(Gtk::Window& window) {
    // GTK keeps the title bar it makes for itself out of its public API: it is
    // the window's internal child that carries the style class "titlebar".
    struct Search {
        GtkWidget* content;
        int height = 0;
    } search{GTK_WIDGET(window.get_child() ? window.get_child()->gobj() : nullptr)};
    gtk_container_forall(
        GTK_CONTAINER(window.gobj()),
        [](GtkWidget* child, gpointer data) {
            auto& s = *static_cast<Search*>(data);
            if (child == s.content || !gtk_widget_get_visible(child) || !gtk_widget_get_child_visible(child)) return;
            if (!gtk_style_context_has_class(gtk_widget_get_style_context(child), "titlebar")) return;
            // The height GTK itself gives it, whether or not it has been allocated yet.
            int minimum = 0, natural = 0;
            gtk_widget_get_preferred_height(child, &minimum, &natural);
            s.height = std::max(s.height, natural);
        },
        &search);
    return search.height;
}

bool is_frame_change(const GdkEventProperty& event) { return event.atom == frame_extents_atom(); }

}  // namespace orvanta
