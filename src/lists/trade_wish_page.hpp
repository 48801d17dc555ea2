#pragma once
// Page 5, "Trade/Wish": the trade list and the wish list with their entry
// boxes and buttons, placed in twips like the rest of the window.
#include <gtkmm/button.h>
#include <gtkmm/fixed.h>
#include <gtkmm/label.h>
#include <gtkmm/liststore.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>
#include <gtkmm/treeview.h>

#include <filesystem>

namespace orvanta {

class TradeWishPage : public Gtk::Fixed {
public:
    explicit TradeWishPage(std::filesystem::path app_path);

    // Last step of start-up: reads file3.dtt into List1 and file4.dtt into List2.
    void load_lists();

    Gtk::Label Label7{"ITEMS to Trade"};
    Gtk::Label Label10{"My Wish List"};
    Gtk::TreeView List1;
    Gtk::TreeView List2;
    Gtk::TextView Text11;
    Gtk::TextView Text12;
    Gtk::Button Command14{"ADD"}, Command15{"DELETE"}, Command25{"SAVE"}, Command26{"PRINT"};
    Gtk::Button Command20{"ADD"}, Command23{"DELETE"}, Command28{"SAVE"}, Command27{"PRINT"};

private:
    std::filesystem::path app_path_;
    Gtk::ScrolledWindow list1_scroll_, list2_scroll_, text11_scroll_, text12_scroll_;
};

}  // namespace orvanta
