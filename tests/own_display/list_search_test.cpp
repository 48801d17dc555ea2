// Typing in a list box. Runs on a display of its own: the view searches only
// while it has the keyboard focus, which other tests' windows would take.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/window.h>

#include <functional>
#include <memory>

#include "lists/trade_wish_page.hpp"
#include "support/bytes.hpp"
#include "support/temp_folder.hpp"
#include "support/ui_wait.hpp"

using namespace orvanta;
using namespace orvanta::test;

namespace {

// The entry of the view's own search box, once it shows.
Gtk::Entry* search_box_entry() {
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
        if (!w->get_visible() || w->get_window_type() != Gtk::WINDOW_POPUP) continue;
        Gtk::Entry* found = nullptr;
        std::function<void(Gtk::Widget&)> look = [&](Gtk::Widget& child) {
            if (auto* entry = dynamic_cast<Gtk::Entry*>(&child)) found = entry;
            if (auto* box = dynamic_cast<Gtk::Container*>(&child))
                for (Gtk::Widget* c : box->get_children()) look(*c);
        };
        look(*w);
        if (found) return found;
    }
    return nullptr;
}

int cursor_row(Gtk::TreeView& view) {
    Gtk::TreeModel::Path cursor;
    Gtk::TreeViewColumn* column = nullptr;
    view.get_cursor(cursor, column);
    return cursor.empty() ? -1 : cursor[0];
}

}  // namespace

// Typing in a list goes to the first entry that begins with what was typed,
// case ignored, as the view's own search does (a list of millions is
// searched on the entries themselves, not through the view's column).
TEST(ListSearch, TypingInAListGoesToTheFirstEntryThatBeginsWithIt) {
    TempFolder folder;
    write_bytes(folder / "file3.dtt",
                "\"apple\"\r\n\"Gold ore\"\r\n\"gold bar\"\r\n\"\xC3\xA9"
                "clair\"\r\n\"zebra\"\r\n");
    Gtk::Window window;
    TradeWishPage page(folder.path());
    page.load_lists();
    window.add(page);
    window.show_all();
    window.present();
    ASSERT_TRUE(wait_until([&] { return window.is_active() && !page.loading() && page.trade_list().showing_all(); }));
    // apple, éclair, gold bar, Gold ore, zebra: the collation's order
    ASSERT_EQ(page.trade_list().list(1),
              "\xC3\xA9"
              "clair");
    page.List1.set_cursor(Gtk::TreePath("0"));
    page.List1.grab_focus();
    // A key typed into the list opens its search box and goes there.
    ASSERT_TRUE(gtk_test_widget_send_key(GTK_WIDGET(page.List1.gobj()), GDK_KEY_z, GdkModifierType(0)));
    ASSERT_TRUE(wait_until([&] { return search_box_entry() != nullptr; }));
    EXPECT_EQ(cursor_row(page.List1), 4);
    struct Case {
        const char* typed;
        int row;
    };
    const Case cases[] = {
        {"gold o", 3},              // "Gold ore": case ignored
        {"GOLD", 2},                // the first of the two in list order
        {"\xC3\x89", 1},            // É: case ignored beyond ASCII too
        {"a", 0},        {"e", 1},  // a plain e finds éclair too, among the e's where the order put it
        {"q", 1},                   // nothing begins with it: the cursor stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Gtk::Entry* entry = search_box_entry();
        ASSERT_NE(entry, nullptr);
        entry->set_text(c.typed);
        pump_for(30);
        EXPECT_EQ(cursor_row(page.List1), c.row);
    }
}
