#pragma once
// A browser pane that is also a widget the window can place on a page.
#include <gtkmm/widget.h>

#include "browse/browser_pane.hpp"

namespace orvanta {

class PaneWidget : public BrowserPane {
public:
    virtual Gtk::Widget& widget() = 0;
    // The engine's own view behind the pane, for a later pane that shares its
    // web process; nothing for panes of no engine.
    virtual void* engine_view() { return nullptr; }
};

}  // namespace orvanta
