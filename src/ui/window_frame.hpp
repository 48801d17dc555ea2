#pragma once
// What a window system puts round a top-level window's client area: the frame
// a window manager draws and reports (X11), and the title bar that GTK draws
// itself where the compositor leaves decorations to the client (Wayland).
// A shadow drawn round the window is no part of either.
#include <gdk/gdk.h>
#include <gtkmm/window.h>

namespace orvanta {

struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0;  // pixels
    friend bool operator==(const FrameExtents&, const FrameExtents&) = default;
};

// The frame the window manager reports for `window` (_NET_FRAME_EXTENTS).
// None reported (no window manager, or not yet decorated): no frame.
FrameExtents reported_frame(const Gtk::Window& window);

// The height of the title bar GTK draws inside `window`; 0 where the window
// manager draws it, or where none shows (full screen).
int client_side_title_bar_height(Gtk::Window& window);

// The window needs GDK_PROPERTY_CHANGE_MASK for these to reach it.
bool is_frame_change(const GdkEventProperty& event);

}  // namespace orvanta
