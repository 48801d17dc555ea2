// Keyboard focus order. Runs on a display of its own: without a window
// manager, other tests' windows appearing on the same display move the
// keyboard focus around.
#include <gdk/gdkkeysyms.h>

#include <functional>

#include "support/main_window_fixture.hpp"

using namespace orvanta;
using namespace orvanta::test;

using MainWindow = MainWindowFixture;

namespace {

// The entry of a shown popup window: a list's own search box.
Gtk::Entry* popup_entry() {
    std::function<Gtk::Entry*(Gtk::Widget&)> look = [&](Gtk::Widget& w) -> Gtk::Entry* {
        if (auto* entry = dynamic_cast<Gtk::Entry*>(&w)) return entry;
        if (auto* box = dynamic_cast<Gtk::Container*>(&w))
            for (Gtk::Widget* c : box->get_children())
                if (Gtk::Entry* found = look(*c)) return found;
        return nullptr;
    };
    for (Gtk::Window* w : Gtk::Window::list_toplevels())
        if (w->get_visible() && w->get_window_type() == Gtk::WINDOW_POPUP)
            if (Gtk::Entry* found = look(*w)) return found;
    return nullptr;
}

}  // namespace

TEST_F(MainWindow, TabKeyWalksTheToolbarThenTheTradeWishPageInItsOrder) {
    select_page(5);
    auto& page = window->trade_wish_page;
    // The scrolled lists and entry boxes take the focus in their inner view.
    // Back and Forward are greyed out on a page without a pane: passed over.
    Gtk::Widget* expected[] = {&window->Command17, &window->Command18, &window->Command19, &window->address_entry(),
                               &window->Command22, &window->Command21, &window->SSTab1,    &page.Command28,
                               &page.Command25,    &page.Command27,    &page.Command26,    &page.Command23,
                               &page.Command20,    &page.List2,        &page.Command15,    &page.Command14,
                               &page.Text12,       &page.Text11,       &page.List1,        &window->Command5,
                               &window->Command17};
    ASSERT_FALSE(window->Command1.get_sensitive() || window->Command16.get_sensitive());
    window->Command17.grab_focus();
    ASSERT_TRUE(window->Command17.is_focus());
    for (std::size_t i = 1; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        window->child_focus(Gtk::DIR_TAB_FORWARD);
        Gtk::Widget* focus = window->get_focus();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus, expected[i]) << G_OBJECT_TYPE_NAME(focus->gobj());
    }
}

// Ctrl+F is the find bar's key only where there is a pane: on the Trade/Wish
// page it opens the focused list's own search, and what is typed there goes
// on to that search.
TEST_F(MainWindow, CtrlFOnTheTradeWishPageOpensTheListsOwnSearch) {
    select_page(5);
    auto& page = window->trade_wish_page;
    ASSERT_TRUE(wait_until([&] { return !page.loading(); }));
    for (const char* entry : {"apple", "Gold ore", "zebra"}) page.trade_list().add_item(entry);
    window->present();
    ASSERT_TRUE(wait_until([&] { return window->is_active(); }));
    page.List1.set_cursor(Gtk::TreePath("0"));
    page.List1.grab_focus();
    log->clear();
    gtk_test_widget_send_key(GTK_WIDGET(page.List1.gobj()), GDK_KEY_f, GDK_CONTROL_MASK);
    Gtk::Entry* search = nullptr;
    ASSERT_TRUE(wait_until([&] { return (search = popup_entry()) != nullptr; }));
    EXPECT_FALSE(window->find_bar().get_visible());
    for (guint key : {GDK_KEY_z, GDK_KEY_e})
        gtk_test_widget_send_key(GTK_WIDGET(page.List1.gobj()), key, GdkModifierType(0));
    pump_for(50);
    EXPECT_EQ(search->get_text(), "ze");
    Gtk::TreeModel::Path cursor;
    Gtk::TreeViewColumn* column = nullptr;
    page.List1.get_cursor(cursor, column);
    ASSERT_FALSE(cursor.empty());
    EXPECT_EQ(page.trade_list().list(cursor[0]), "zebra");
    EXPECT_TRUE(log->empty());
}
