#pragma once
// The program's own pictures, drawn once in code so that nothing can go missing.
#include <gdkmm/pixbuf.h>

namespace orvanta {

Glib::RefPtr<Gdk::Pixbuf> program_icon();   // 32 x 32, a gold coin
Glib::RefPtr<Gdk::Pixbuf> go_picture();     // 43 x 40, an arrow centred on a clear ground
Glib::RefPtr<Gdk::Pixbuf> about_picture();  // 63 x 72, opaque: coins under a night sky

}  // namespace orvanta
