#pragma once
// A tab control whose hidden pages are no part of what screen readers see:
// a page that can never be opened has no page tab for them either. The
// toolkit's own lists every page, shown or not.
#include <glibmm/extraclassinit.h>
#include <gtkmm/notebook.h>

namespace orvanta {

class TabControlInit : public Glib::ExtraClassInit {
protected:
    TabControlInit();
};

class TabControl : public TabControlInit, public Gtk::Notebook {
public:
    TabControl();
    // What a screen reader hears of page's tab besides its name: the state
    // of its sign ("Loading", a warning's text); "" for none.
    void set_tab_description(int page, const std::string& description);
};

}  // namespace orvanta
