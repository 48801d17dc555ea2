#pragma once
// Screen-wide look: compact controls so that design sizes show their whole
// text, and the colours and fonts of the window descriptions.
#include <gtkmm/widget.h>

#include "ui/twips.hpp"

namespace orvanta {

void install_ui_style();  // once per process, after GTK is up
double screen_dpi();      // 96 on an ordinary screen
int px(int twips);        // twips to pixels at the screen's dpi

// Puts `w` at a twips place and size and marks it compact.
void size_in_twips(Gtk::Widget& w, int width, int height);

}  // namespace orvanta
