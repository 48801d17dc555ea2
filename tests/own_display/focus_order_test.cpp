// Keyboard focus order. Runs on a display of its own: without a window
// manager, other tests' windows appearing on the same display move the
// keyboard focus around.
#include "support/main_window_fixture.hpp"

using namespace orvanta;
using namespace orvanta::test;

using MainWindow = MainWindowFixture;

TEST_F(MainWindow, TabKeyWalksTheToolbarThenTheTradeWishPageInItsOrder) {
    select_page(5);
    auto& page = window->trade_wish_page;
    // The scrolled lists and entry boxes take the focus in their inner view.
    Gtk::Widget* expected[] = {&window->Command1,  &window->Command16,       &window->Command17, &window->Command18,
                               &window->Command19, &window->address_entry(), &window->Command22, &window->Command21,
                               &window->SSTab1,    &page.Command28,          &page.Command25,    &page.Command27,
                               &page.Command26,    &page.Command23,          &page.Command20,    &page.List2,
                               &page.Command15,    &page.Command14,          &page.Text12,       &page.Text11,
                               &page.List1,        &window->Command5};
    window->Command1.grab_focus();
    ASSERT_TRUE(window->Command1.is_focus());
    for (std::size_t i = 1; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        window->child_focus(Gtk::DIR_TAB_FORWARD);
        Gtk::Widget* focus = window->get_focus();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus, expected[i]) << G_OBJECT_TYPE_NAME(focus->gobj());
    }
}
