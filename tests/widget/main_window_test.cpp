/*
 * Drives one whole main window through its fixture and checks what it asks of its fake browser
 * panes and what it shows of their answers. Input goes in as clicks, key presses, wheel events or
 * raise_ calls on a fake pane; commands come back as lines in the shared call log, such as "pane3
 * stop", and the rest is read from widgets, accessibility objects and drawn pixels. The log
 * already holds the start-up navigation and keeps growing, so tests clear it just before the step
 * they measure. Work that GTK puts off needs the main loop, so the tests pump it or wait for a
 * condition before they look. Panes 0 to 4 belong to the pages of the same number, while page 5,
 * Trade/Wish, has none, which makes it the standard case for "nothing may happen".
 */
#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <cstring>

#include "support/bytes.hpp"
#include "support/main_window_fixture.hpp"
#include "ui/ui_style.hpp"

using namespace orvanta;
using namespace orvanta::test;

namespace {

// A key press in the widget's window as the keyboard would send it.
void send_key(Gtk::Widget& w, guint keyval, GdkModifierType mods = GdkModifierType(0)) {
    // The main loop runs for a while after the press, so that what the key has queued is done
    // before the caller checks. A test that must look sooner calls press_key itself.
    press_key(w, keyval, mods);
    pump_for(20);
}

// The allocation gives just the size: its own x and y do not count from an arbitrary ancestor, so
// the position comes from translate_coordinates. If the two widgets have no common ancestor that
// call fails and the position reads 0,0.
Gtk::Allocation allocation_in(Gtk::Widget& w, Gtk::Widget& ancestor) {
    int x = 0, y = 0;
    w.translate_coordinates(ancestor, 0, 0, x, y);
    Gtk::Allocation a = w.get_allocation();
    return Gtk::Allocation(x, y, a.get_width(), a.get_height());
}

// A wheel event as the pane's widget gets it; true if it was taken.
bool scroll(Gtk::Widget& w, GdkScrollDirection direction, double dy, GdkModifierType state) {
    // A new event is zero-filled, so direction, delta_y and state are what a handler has to go by.
    // The signal is emitted directly and not queued, which is why the answer is there as soon as
    // the call returns.
    GdkEvent* e = gdk_event_new(GDK_SCROLL);
    e->scroll.direction = direction;
    e->scroll.delta_y = dy;
    e->scroll.state = state;
    gboolean taken = FALSE;
    // GLib writes the handler's answer through this pointer as a gboolean, which is int-sized, so
    // the variable must not be a C++ bool.
    g_signal_emit_by_name(w.gobj(), "scroll-event", e, &taken);
    gdk_event_free(e);
    return taken;
}

// The window drawn offscreen: the display may be shared with other tests' windows.
Cairo::RefPtr<Cairo::ImageSurface> draw_window(Gtk::Window& window) {
    // One surface pixel for one window pixel, so boxes from allocation_in(w, window) can be used
    // as they are to look up pixels.
    auto surface =
        Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, window.get_allocated_width(), window.get_allocated_height());
    // The temporary context lives until the end of the full statement, so its C pointer stays
    // valid throughout the draw call.
    gtk_widget_draw(GTK_WIDGET(window.gobj()), Cairo::Context::create(surface)->cobj());
    // Cairo requires a flush before the pixel memory is read directly, as same_pixels does.
    surface->flush();
    return surface;
}

// Whether two drawings agree in the box (window pixels).
bool same_pixels(const Cairo::RefPtr<Cairo::ImageSurface>& a, const Cairo::RefPtr<Cairo::ImageSurface>& b,
                 const Gtk::Allocation& box) {
    // A pixel takes 4 bytes and a row starts at y times the stride. A box at x 10 of width 20 thus
    // compares bytes 40 to 119 of each of its rows. The box must lie inside both surfaces, as
    // nothing is clipped here; an empty box counts as equal.
    for (int y = box.get_y(); y < box.get_y() + box.get_height(); ++y)
        if (std::memcmp(a->get_data() + y * a->get_stride() + 4 * box.get_x(),
                        b->get_data() + y * b->get_stride() + 4 * box.get_x(), 4 * box.get_width()) != 0)
            return false;
    return true;
}

// A page tab as screen readers have it: the tab control's children.
struct PageTab {
    std::string name, description;
};
// The result is indexed by page number elsewhere, which holds as long as no child is skipped: a
// missing one would move those after it down by one.
std::vector<PageTab> page_tabs(Gtk::Widget& tabs) {
    AtkObject* list = gtk_widget_get_accessible(tabs.gobj());
    std::vector<PageTab> found;
    for (int i = 0, n = atk_object_get_n_accessible_children(list); i < n; ++i) {
        // The child comes with a reference of its own, given back at the end of the round. Its
        // name and description belong to it, so they are copied into strings first, with null
        // becoming "".
        AtkObject* tab = atk_object_ref_accessible_child(list, i);
        if (!tab) continue;
        const char* name = atk_object_get_name(tab);
        const char* description = atk_object_get_description(tab);
        found.push_back({name ? name : "", description ? description : ""});
        g_object_unref(tab);
    }
    return found;
}

// Gives for example "10,20 300x25". As text, boxes can be compared in vectors and read in failure
// messages.
std::string rectangle(const Gtk::Allocation& a) {
    return std::to_string(a.get_x()) + "," + std::to_string(a.get_y()) + " " + std::to_string(a.get_width()) + "x" +
           std::to_string(a.get_height());
}

}  // namespace

using MainWindow = MainWindowFixture;

// The log is deliberately not cleared here: what the fixture's start-up wrote is the thing under
// test.
TEST_F(MainWindow, StartUpOpensHomeAndSendsThePanesToTheirStartPagesInOrder) {
    EXPECT_EQ(window->get_title(), "Orvanta - (WOW)");
    EXPECT_EQ(window->current_page(), 0);
    int w = 0, h = 0;  // the design's client area, with the menu bar above it
    window->get_size(w, h);
    // px turns the design's units into pixels. The menu bar's height is taken off the window's,
    // since the design height counts the client area alone.
    EXPECT_EQ(w, px(13425));
    EXPECT_EQ(h - window->menu_bar.get_allocated_height(), px(9585));
    // The whole log is compared, so a changed order, a missing pane or an extra call fails as well
    // as a wrong address.
    EXPECT_EQ(*log, (CallLog{"pane0 navigate http://home.test/",
                             "pane1 navigate http://sv.test/index.php?ref=2530&cPath=145&affiliate_banner_id=2",
                             "pane2 navigate http://eg.test/index.php?ref=30&cPath=0&affiliate_banner_id=2",
                             "pane3 navigate http://track.test/x",
                             "pane4 navigate http://bro.test/affiliate/idevaffiliate.php?id=175"}));
    const char* captions[] = {"Home",       "SwagVault",   "EGRICH",        "MySuperSales", "BroGame",
                              "Trade/Wish", "Price Check", "My Collection", "Trade/Wish"};
    // An assertion that stops the test, because the loop below asks for the captions of pages 0 to
    // 8. The last three have captions too, although they cannot be reached.
    ASSERT_EQ(window->SSTab1.get_n_pages(), 9);
    for (int page = 0; page < 9; ++page) EXPECT_EQ(window->tab_caption(page), captions[page]);
    EXPECT_EQ(window->status_text(), "");
    EXPECT_EQ(window->address_entry().get_text(), "");
}

TEST_F(MainWindow, PagesSixToEightCannotBeReached) {
    for (int page = 6; page <= 8; ++page) {
        SCOPED_TRACE(page);
        Gtk::Widget* child = window->SSTab1.get_nth_page(page);
        EXPECT_FALSE(child->get_visible());
        EXPECT_FALSE(window->SSTab1.get_tab_label(*child)->get_mapped());  // nothing to click on
        // Selecting by number must be refused as well. Where the window ends up is left open; it
        // just may not be the hidden page.
        select_page(page);
        EXPECT_NE(window->current_page(), page);
    }
    // The keyboard walks the tabs 0..5 and wraps.
    select_page(0);
    window->SSTab1.grab_focus();
    std::vector<int> seen;
    for (int i = 0; i < 8; ++i) {
        // This runs the tab control's own key binding without a key event, so the window's
        // shortcuts have no part in it. Eight presses from page 0 give 1 to 5, then wrap to 0, 1,
        // 2, and show that pages 6 to 8 are stepped over.
        gtk_bindings_activate(G_OBJECT(window->SSTab1.gobj()), GDK_KEY_Page_Down, GDK_CONTROL_MASK);
        seen.push_back(window->current_page());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 0, 1, 2}));
    select_page(5);
    // Unlike the key, next_page does not wrap: from page 5 it must stay, neither going on to
    // hidden page 6 nor back to 0.
    window->SSTab1.next_page();
    EXPECT_EQ(window->current_page(), 5);
    // Screen readers hear of the six tabs there are, no more.
    std::vector<std::string> names;
    for (const PageTab& tab : page_tabs(window->SSTab1)) names.push_back(tab.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"Home", "SwagVault", "EGRICH", "MySuperSales", "BroGame", "Trade/Wish"}));
    AtkObject* list = gtk_widget_get_accessible(GTK_WIDGET(window->SSTab1.gobj()));
    // Index 6 is the first past the six tabs. The expected null holds no reference, so there is
    // nothing to release.
    EXPECT_EQ(atk_object_ref_accessible_child(list, 6), nullptr);
    // The tab selected is the one they are told of.
    select_page(4);
    // Selection index 0 is the first selected child, not the first tab; with page 4 selected it
    // must be "BroGame". The call hands over a reference, released below.
    AtkObject* selected = atk_selection_ref_selection(ATK_SELECTION(list), 0);
    ASSERT_TRUE(selected);
    EXPECT_STREQ(atk_object_get_name(selected), "BroGame");
    g_object_unref(selected);
}

// The status bar is one, for screen readers too.
TEST_F(MainWindow, TheStatusBarIsExposedAsAStatusBar) {
    // Asked of the accessible object, since that is what a screen reader reads; the look of the
    // widget says nothing about its role.
    EXPECT_EQ(atk_object_get_role(gtk_widget_get_accessible(GTK_WIDGET(window->StatusBar1.gobj()))),
              ATK_ROLE_STATUSBAR);
}

// Page 0 has a pane that the buttons leave out, and page 5 has no pane at all. Both clicks go into
// one log: panes 1 to 4 appear twice, pane 0 not once, and the order within each click counts.
TEST_F(MainWindow, RegionButtonsLeaveHomeAndTheSelectedPageAlone) {
    for (int page : {0, 5}) {
        SCOPED_TRACE(page);
        select_page(page);
        log->clear();
        window->Command21.clicked();
        window->Command5.clicked();
        EXPECT_EQ(*log, (CallLog{"pane3 navigate http://mss.test/mg/?gid=37",
                                 "pane2 navigate http://eg.test/index.php?ref=30&cPath=0&affiliate_banner_id=2",
                                 "pane1 navigate http://sv.test/index.php?ref=2530&cPath=145&affiliate_banner_id=2",
                                 "pane4 navigate http://bro.test/World-of-Warcraft-US-c-167.html",
                                 "pane1 navigate http://sv.test/world-of-warcraft-eur-c-386.html",
                                 "pane2 navigate http://eg.test/world-of-warcraft-eur-c-386.html",
                                 "pane3 navigate http://mss.test/mg/?gid=38",
                                 "pane4 navigate http://bro.test/world-of-warcraft-eu-c-326.html"}));
        EXPECT_EQ(window->current_page(), page);
    }
}

TEST_F(MainWindow, ToolbarButtonsAndMenuActOnTheSelectedPagesPane) {
    struct Control {
        const char* name;
        std::function<void()> use;
        // The log line without its pane, so that "pane3 " can be put before it.
        std::string call;
    };
    const Control controls[] = {
        {"Back", [&] { window->Command1.clicked(); }, "go_back"},
        {"Forward", [&] { window->Command16.clicked(); }, "go_forward"},
        {"Stop", [&] { window->Command17.clicked(); }, "stop"},
        {"Refresh", [&] { window->Command18.clicked(); }, "refresh"},
        {"Print", [&] { window->Command19.clicked(); }, "print"},
        {"File, Print", [&] { window->print.activate(); }, "print"},
        {"Go", [&] { window->Command22.clicked(); }, "navigate 127.0.0.1:1234/x"},
    };
    // Set once, ahead of the loops: a page switch does not touch the address box, so the text is
    // still there when Go has its turn. It has no scheme and must reach the pane exactly as typed.
    window->address_entry().set_text("127.0.0.1:1234/x");
    for (const Control& c : controls) {
        // Each control is tried with a pane behind it and without one. On page 3 exactly one call
        // must be logged, on page 5 none, not even for another page's pane.
        for (int page : {3, 5}) {
            SCOPED_TRACE(testing::Message() << c.name << " on page " << page);
            select_page(page);
            log->clear();
            c.use();
            if (page == 5) {
                EXPECT_TRUE(log->empty());
            } else {
                EXPECT_EQ(*log, CallLog{"pane3 " + c.call});
            }
        }
    }
}

TEST_F(MainWindow, EnterInTheAddressBoxNavigatesWithAnyModifierAndStillReachesTheBox) {
    select_page(2);
    int activations = 0;
    // Counts the box's own activations, to show that the window, which navigates on Enter, does
    // not swallow the key.
    window->address_entry().signal_activate().connect([&] { ++activations; });
    window->present();
    window->address_entry().grab_focus();
    window->address_entry().set_text("bare.host");
    const GdkModifierType mods[] = {GdkModifierType(0), GDK_SHIFT_MASK, GDK_CONTROL_MASK, GDK_MOD1_MASK};
    for (GdkModifierType m : mods) {
        SCOPED_TRACE(m);
        log->clear();
        send_key(window->address_entry(), GDK_KEY_Return, m);
        // One press gives exactly one navigation, even when the box activates too, and "bare.host"
        // is passed on without a scheme.
        EXPECT_EQ(*log, CallLog{"pane2 navigate bare.host"});
    }
    // At least one and not four: the entry's own binding for Return need not answer when a
    // modifier is held.
    EXPECT_GE(activations, 1);  // the key went on to the box
    log->clear();
    // The log is not cleared between these four keys, so the single entry checked below also
    // proves the other three silent.
    for (guint other : {GDK_KEY_a, GDK_KEY_Left, GDK_KEY_space, GDK_KEY_Escape})
        send_key(window->address_entry(), other);
    EXPECT_EQ(*log, CallLog{"pane2 stop"});                        // only Escape, Stop's shortcut, reaches the pane
    EXPECT_EQ(window->Combo1.get_model()->children().size(), 0u);  // the drop-down list stays empty
}

TEST_F(MainWindow, ShortcutsRunTheirButtonsCommands) {
    struct Shortcut {
        guint key;
        GdkModifierType mods;
        std::string call;
    };
    // Refresh has two keys, F5 and Ctrl+R, and both must lead to the same single call.
    const Shortcut shortcuts[] = {
        {GDK_KEY_Left, GDK_MOD1_MASK, "go_back"},     {GDK_KEY_Right, GDK_MOD1_MASK, "go_forward"},
        {GDK_KEY_Escape, GdkModifierType(0), "stop"}, {GDK_KEY_F5, GdkModifierType(0), "refresh"},
        {GDK_KEY_r, GDK_CONTROL_MASK, "refresh"},     {GDK_KEY_p, GDK_CONTROL_MASK, "print"},
    };
    for (const Shortcut& s : shortcuts) {
        for (int page : {4, 5}) {
            SCOPED_TRACE(testing::Message() << s.call << " on page " << page);
            select_page(page);
            log->clear();
            // The key goes to a toolbar button, so it is the window that has to catch it and not
            // the widget in focus. On page 5 the same keys must reach no pane.
            send_key(window->Command5, s.key, s.mods);
            if (page == 5) {
                EXPECT_TRUE(log->empty());
            } else {
                EXPECT_EQ(*log, CallLog{"pane4 " + s.call});
            }
        }
    }
    select_page(1);
    window->address_entry().set_text("http://x.test/");
    // The focus must start somewhere else, or the check that Ctrl+L moves it to the address box
    // would pass without the key doing anything.
    window->Command5.grab_focus();
    // Checked before the main loop runs again: on a display shared with other
    // tests, their text selections take the X selection and clear this one.
    press_key(window->Command5, GDK_KEY_l, GDK_CONTROL_MASK);
    EXPECT_TRUE(window->address_entry().is_focus());  // the window's focus widget
    int start = 0, end = 0;
    EXPECT_TRUE(window->address_entry().get_selection_bounds(start, end));
    EXPECT_EQ(end - start, 14);
}

TEST_F(MainWindow, StatusBarAndAddressBoxFollowThePanesNotThePageSwitches) {
    // Every pane gets an address of its own, so the text in the address box tells which pane it
    // was taken from.
    for (int i = 0; i < pane_count; ++i) pane(i).url = "http://pane" + std::to_string(i) + ".test/";
    select_page(1);
    // Pane 3 is not the one on show, yet its status text must appear: status is taken from
    // whichever pane speaks last.
    pane(3).raise_status("Connecting to pane 3");
    pane(3).progress = 0.9;
    pane(1).progress = 0.4;
    // Pane 3 raises the signal, but the window reads the pane of the current page: the bar must
    // show pane 1's 0.4 and not 0.9, and the address must be pane 1's.
    pane(3).raise_progress();
    EXPECT_EQ(window->status_text(), "Connecting to pane 3");
    EXPECT_EQ(window->address_entry().get_text(), "http://pane1.test/");
    EXPECT_TRUE(window->status_progress().get_visible());
    EXPECT_DOUBLE_EQ(window->status_progress().get_fraction(), 0.4);
    select_page(2);  // switching alone changes neither
    EXPECT_EQ(window->status_text(), "Connecting to pane 3");
    EXPECT_EQ(window->address_entry().get_text(), "http://pane1.test/");
    pane(2).raise_progress();  // pane 2 is idle: the progress bar goes
    EXPECT_EQ(window->address_entry().get_text(), "http://pane2.test/");
    EXPECT_FALSE(window->status_progress().get_visible());
    // An empty status is shown as well and clears the older text; it is not taken for "no news".
    pane(4).raise_status("");
    EXPECT_EQ(window->status_text(), "");
    // With no pane on the current page, both kinds of news are dropped. Status stays empty and the
    // address stays at pane 2, the last one taken.
    select_page(5);
    pane(0).raise_status("not shown");
    pane(0).raise_progress();
    EXPECT_EQ(window->status_text(), "");
    EXPECT_EQ(window->address_entry().get_text(), "http://pane2.test/");
}

TEST_F(MainWindow, FileCloseEndsTheProgram) {
    window->closer.activate();
    // The fixture counts the wish to quit instead of ending the process. Exactly one is expected,
    // and with no unsaved changes no question comes first.
    EXPECT_EQ(quit_calls, 1);
}

// With changes not saved, File, Close and the window's close button ask
// first, naming the lists that changed: Save writes them as their SAVE does,
// Close without Saving writes nothing, Cancel keeps the window; a save that
// fails says so and keeps the window too.
TEST_F(MainWindow, ClosingWithChangesNotSavedAsksFirst) {
    struct Case {
        const char* what;
        bool wish_too;   // the wish list changed as well
        bool by_button;  // the window's close button, else File, Close
        CloseAnswer answer;
        bool trade_in_the_way;  // a folder takes the trade list's name: its save fails
        bool closes;
        const char* trade_file;  // nullptr: none
        const char* wish_file;
    };
    // The expected files hold one quoted row to a line, ended by CR LF, and begin with the empty
    // row 0, so adding "sword" gives two lines. In "Save fails" the wish list's file is absent
    // too: when the trade list cannot be written, the wish list is not written either.
    const Case cases[] = {
        {"Cancel", true, false, CloseAnswer::cancel, false, false, nullptr, nullptr},
        {"Close without Saving", true, false, CloseAnswer::close_without_saving, false, true, nullptr, nullptr},
        {"Save", true, false, CloseAnswer::save, false, true, "\"\"\r\n\"sword\"\r\n", "\"\"\r\n\"helm\"\r\n"},
        {"Save, the trade list only", false, false, CloseAnswer::save, false, true, "\"\"\r\n\"sword\"\r\n", nullptr},
        {"Save fails", true, false, CloseAnswer::save, true, false, nullptr, nullptr},
        {"the close button, Cancel", false, true, CloseAnswer::cancel, false, false, nullptr, nullptr},
        {"the close button, Save", false, true, CloseAnswer::save, false, true, "\"\"\r\n\"sword\"\r\n", nullptr},
    };
    auto& page = window->trade_wish_page;
    // The lists must be loaded before the cases add rows and compare whole files.
    ASSERT_TRUE(wait_until([&] { return !page.loading(); }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case that closes by the window's button leaves the window hidden, so each case shows
        // it again and waits until it is really mapped.
        window->show();
        ASSERT_TRUE(wait_until([&] { return window->get_mapped(); }));
        // remove_all and not remove, since under the trade list's name there may be a folder with
        // something in it.
        for (const char* name : {"file3.dtt", "file4.dtt"}) std::filesystem::remove_all(folder / name);
        quit_calls = 0;
        std::vector<std::string> asked, told;
        page.set_close_sink([&](const std::string& q) {
            asked.push_back(q);
            // Called from inside the question, a second request to close must be refused without a
            // second box. The check below that just one question was asked covers that half.
            EXPECT_FALSE(page.ready_to_close());  // asked again meanwhile: this box answers
            return c.answer;
        });
        page.set_message_sink([&](const std::string& m) { told.push_back(m); });
        // With nothing changed the page agrees at once. This also checks that the case before left
        // no unsaved list behind.
        ASSERT_TRUE(page.ready_to_close());  // nothing to lose yet: nothing asked
        EXPECT_TRUE(asked.empty());
        page.Text11.get_buffer()->set_text("sword");
        page.Command14.clicked();
        if (c.wish_too) {
            page.Text12.get_buffer()->set_text("helm");
            page.Command20.clicked();
        }
        // A folder that is not empty now has the list's file name, so a regular file can neither
        // be opened there nor put in its place, and the save fails with "Is a directory".
        if (c.trade_in_the_way) std::filesystem::create_directories(folder / "file3.dtt" / "in the way");
        if (c.by_button) {
            // close() puts the request into the main loop, so the loop has to run before the
            // result shows. The menu item acts within activate().
            window->close();
            pump_for(100);
        } else {
            window->closer.activate();
        }
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], c.wish_too ? "Save the changes to ITEMS to Trade and My Wish List before closing?"
                                       : "Save the changes to ITEMS to Trade before closing?");
        // The two ways out leave different traces: the window's button hides the window, while
        // File, Close asks the program to quit.
        const bool closed = c.by_button ? !window->get_visible() : quit_calls == 1;
        EXPECT_EQ(closed, c.closes);
        const auto bytes_or_none = [&](const char* name) {
            const auto f = folder / name;
            // The folder in the way is not a regular file, so it reads as "(none)", the same as no
            // file at all.
            return std::filesystem::is_regular_file(f) ? file_bytes(f) : std::string("(none)");
        };
        EXPECT_EQ(bytes_or_none("file3.dtt"), c.trade_file ? c.trade_file : "(none)");
        EXPECT_EQ(bytes_or_none("file4.dtt"), c.wish_file ? c.wish_file : "(none)");
        if (c.trade_in_the_way) {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_NE(told[0].find("Is a directory"), std::string::npos) << told[0];
        } else {
            // The message after << is evaluated on failure alone, so told[0] is not touched when
            // the list is empty.
            EXPECT_TRUE(told.empty()) << told[0];
        }
        // Nothing but a save that worked clears the mark: after Cancel, after Close without Saving
        // and after a failed save, the lists still count as changed.
        EXPECT_EQ(page.unsaved_lists().any(), c.answer != CloseAnswer::save || c.trade_in_the_way);
        // What is left unsaved stays unsaved for the next case: clear it.
        if (page.unsaved_lists().any()) {
            // The folder has to go first, or this save would fail like the one before it. The new
            // sink answers Save, so that ready_to_close writes the lists and clears the marks.
            std::filesystem::remove_all(folder / "file3.dtt");
            page.set_close_sink([](const std::string&) { return CloseAnswer::save; });
            ASSERT_TRUE(page.ready_to_close());
        }
        // Rows are taken off at index 1 until row 0 alone is left. With "sword" added the count is
        // 2, so one removal is enough and the next case starts from the same list.
        for (auto* box : {&page.trade_list(), &page.wish_list()})
            while (box->list_count() > 1) box->remove_item(1);
    }
}

TEST_F(MainWindow, ToolbarControlsSitAtTheirPlacesWithoutGrowing) {
    struct Placed {
        Gtk::Widget& w;
        int left, top, width, height;
    };
    // Left, top, width and height in design units. Neighbours overlap on purpose of the numbers:
    // Command1 ends at 615 while Command16 starts at 600, so a container that lays controls side
    // by side could not meet these places.
    const Placed placed[] = {
        {window->Command1, 0, 0, 615, 375},      {window->Command16, 600, 0, 615, 375},
        {window->Command17, 1200, 0, 615, 375},  {window->Command18, 1800, 0, 615, 375},
        {window->Command19, 2400, 0, 615, 375},  {window->Combo1, 3000, 50, 5175, 315},
        {window->Command22, 8160, 50, 500, 315}, {window->Command21, 8760, 0, 1215, 375},
        {window->Command5, 10080, 0, 1335, 375},
    };
    // The design's positions count from the area that holds the tab control, below the menu bar,
    // and not from the window's corner.
    Gtk::Widget& client = *window->SSTab1.get_parent();
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.left);
        const Gtk::Allocation a = allocation_in(p.w, client);
        EXPECT_EQ(a.get_x(), px(p.left));
        EXPECT_EQ(a.get_y(), px(p.top));
        EXPECT_EQ(a.get_width(), px(p.width));  // the theme's minimum sizes are trimmed
        EXPECT_EQ(a.get_height(), px(p.height));
    }
    const char* tips[] = {"Back", "Forward", "Stop", "Refresh", "Print"};
    Gtk::Button* buttons[] = {&window->Command1, &window->Command16, &window->Command17, &window->Command18,
                              &window->Command19};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(buttons[i]->get_tooltip_text(), tips[i]);
    EXPECT_EQ(window->Command22.get_tooltip_text(), "Go to Web Address");
}

TEST_F(MainWindow, TheFindBarOpensOverTheBottomOfThePaneAndNoControlMoves) {
    log->clear();  // the start pages
    select_page(3);
    window->present();
    Gtk::Widget& client = *window->SSTab1.get_parent();
    // The toolbar, the tab control and pane 3's own widget: the bar must lie over the pane, so not
    // even the pane may shrink to make room for it.
    Gtk::Widget* fixed[] = {&window->Command1,
                            &window->Command16,
                            &window->Command17,
                            &window->Command18,
                            &window->Command19,
                            &window->Combo1,
                            &window->Command22,
                            &window->Command21,
                            &window->Command5,
                            &window->SSTab1,
                            &window->WebBrowser1(3).widget()};
    const auto places = [&] {
        std::vector<std::string> all;
        for (Gtk::Widget* w : fixed) all.push_back(rectangle(allocation_in(*w, client)));
        return all;
    };
    // Taken while the bar is still closed; it is compared again once the bar is open and the
    // layout has had time to run.
    const auto before = places();
    send_key(window->Command5, GDK_KEY_f, GDK_CONTROL_MASK);
    FindBar& bar = window->find_bar();
    ASSERT_TRUE(bar.get_visible());
    EXPECT_TRUE(bar.text().is_focus());
    pump_for(50);
    EXPECT_EQ(places(), before);
    // On the pane, at its left edge, its bottom on the lower edge of what shows of the pane.
    const Gtk::Allocation b = allocation_in(bar, client), p = allocation_in(window->WebBrowser1(3).widget(), client);
    EXPECT_EQ(b.get_x(), p.get_x());
    EXPECT_GT(b.get_height(), 10);
    // A pane can reach below the client area, and the bar must still be in view. If the pane ended
    // at 640 and the area at 620, the bar's bottom would have to be at 620.
    EXPECT_EQ(b.get_y() + b.get_height(), std::min(p.get_y() + p.get_height(), client.get_allocated_height()));
    EXPECT_LE(b.get_width(), p.get_width());
    // Opening the bar with no text in it searches for nothing, so the pane gets no call.
    EXPECT_TRUE(log->empty());
}

TEST_F(MainWindow, EnterStepsAndEscClosesInTheFindBarWhileEscStopsElsewhere) {
    log->clear();  // the start pages
    select_page(3);
    window->present();
    send_key(window->Command5, GDK_KEY_f, GDK_CONTROL_MASK);
    FindBar& bar = window->find_bar();
    ASSERT_TRUE(bar.text().is_focus());
    bar.text().set_text("gold");  // as typed
    // The first answer after a new text sets the total, 12, and puts the position at 1.
    pane(3).raise_find_result(12);
    EXPECT_EQ(bar.result().get_text(), "1 of 12");
    send_key(bar.text(), GDK_KEY_Return);
    // The answer to a step carries 1 here, yet the total stays 12; just the position moves. Each
    // step needs its own answer before the next number is checked.
    pane(3).raise_find_result(1);
    EXPECT_EQ(bar.result().get_text(), "2 of 12");
    send_key(bar.text(), GDK_KEY_Return, GDK_SHIFT_MASK);
    send_key(bar.text(), GDK_KEY_KP_Enter, GDK_SHIFT_MASK);
    // Two steps back were sent, so two answers are due: the position goes from 2 to 1 and then
    // wraps round to 12.
    pane(3).raise_find_result(1);
    pane(3).raise_find_result(1);
    EXPECT_EQ(bar.result().get_text(), "12 of 12");
    send_key(bar.text(), GDK_KEY_F3);  // the window's key works in the bar too
    // A step forward from 12 wraps to 1; the click on the next button below then makes it 2.
    pane(3).raise_find_result(1);
    EXPECT_EQ(bar.result().get_text(), "1 of 12");
    bar.next().clicked();
    pane(3).raise_find_result(1);
    EXPECT_EQ(bar.result().get_text(), "2 of 12");
    send_key(bar.text(), GDK_KEY_Escape);
    EXPECT_FALSE(bar.get_visible());
    // One entry for each action since the clear: the text, Enter, two with Shift, F3, the button,
    // and Esc. Esc ends the search and must not also send "stop".
    EXPECT_EQ(*log, (CallLog{"pane3 find gold", "pane3 find_next", "pane3 find_previous", "pane3 find_previous",
                             "pane3 find_next", "pane3 find_next", "pane3 find_finish"}));
    log->clear();
    // With the focus outside the bar, the same key is the Stop shortcut again.
    window->Command5.grab_focus();
    send_key(window->Command5, GDK_KEY_Escape);
    EXPECT_EQ(*log, CallLog{"pane3 stop"});
    // The bar's close button and its tooltips come from the command table.
    send_key(window->Command5, GDK_KEY_F3);
    EXPECT_TRUE(bar.get_visible());
    EXPECT_EQ(bar.next().get_tooltip_text(), "Next match (F3)");
    EXPECT_EQ(bar.previous().get_tooltip_text(), "Previous match (Shift+F3)");
    EXPECT_EQ(bar.close().get_tooltip_text(), "Close the find bar (Esc)");
    bar.close().clicked();
    EXPECT_FALSE(bar.get_visible());
    // No pane on the Trade/Wish page: no bar.
    select_page(5);
    log->clear();
    for (guint key : {GDK_KEY_f, GDK_KEY_F3}) send_key(window->trade_wish_page.Command14, key, GDK_CONTROL_MASK);
    send_key(window->trade_wish_page.Command14, GDK_KEY_F3);
    EXPECT_FALSE(bar.get_visible());
    EXPECT_TRUE(log->empty());
}

TEST_F(MainWindow, SwitchingPagesClosesTheFindBarAndChangesNothingElse) {
    // Distinct addresses, so the checks after the switch can tell that the box still shows pane
    // 1's.
    for (int i = 0; i < pane_count; ++i) pane(i).url = "http://pane" + std::to_string(i) + ".test/";
    select_page(1);
    pane(1).raise_status("Done");
    pane(1).raise_progress();
    window->run(Command::find);
    FindBar& bar = window->find_bar();
    bar.text().set_text("realm");
    pane(1).raise_find_result(3);
    // Cleared after the search has begun, so that the switch alone is measured: one find_finish,
    // sent to the pane being left.
    log->clear();
    select_page(2);
    EXPECT_FALSE(bar.get_visible());
    EXPECT_EQ(*log, CallLog{"pane1 find_finish"});
    EXPECT_EQ(window->status_text(), "Done");
    EXPECT_EQ(window->address_entry().get_text(), "http://pane1.test/");
    EXPECT_FALSE(window->status_progress().get_visible());
    window->run(Command::find);  // now over pane 2, with the text kept
    // There is one bar, which moves from page to page: its parent is now page 2's widget. The kept
    // text is searched at once in the new pane, without being typed again.
    EXPECT_EQ(bar.get_parent(), window->SSTab1.get_nth_page(2));
    EXPECT_EQ(*log, (CallLog{"pane1 find_finish", "pane2 find realm"}));
}

TEST_F(MainWindow, ZoomKeysAndCtrlWheelZoomThePaneOfTheCurrentPage) {
    log->clear();  // the start pages
    struct Key {
        guint key;
        GdkModifierType mods;
    };
    const auto ctrl = GDK_CONTROL_MASK;
    // Plus is sent with Shift, as on keyboards where it is the shifted equals key; equals without
    // Shift must zoom in as well.
    const Key keys[] = {{GDK_KEY_plus, GdkModifierType(ctrl | GDK_SHIFT_MASK)},
                        {GDK_KEY_equal, ctrl},
                        {GDK_KEY_KP_Add, ctrl},
                        {GDK_KEY_minus, ctrl},
                        {GDK_KEY_KP_Subtract, ctrl},
                        {GDK_KEY_0, ctrl}};  // (Keypad 0 is Insert while Num Lock is off)
    select_page(5);
    for (const Key& k : keys) send_key(window->trade_wish_page.Command14, k.key, k.mods);
    EXPECT_TRUE(log->empty());
    select_page(4);
    for (const Key& k : keys) send_key(window->Command5, k.key, k.mods);
    // Three keys in, two out and one reset, starting from 100%: 110, 125, 150, then 125, 110, and
    // 100. The steps are levels from a list and not a fixed difference.
    EXPECT_EQ(*log, (CallLog{"pane4 zoom 110%", "pane4 zoom 125%", "pane4 zoom 150%", "pane4 zoom 125%",
                             "pane4 zoom 110%", "pane4 zoom 100%"}));

    log->clear();
    Gtk::Widget& pane4 = window->WebBrowser1(4).widget();
    // An event not taken goes on to the pane. Ctrl has to be held without Shift for the window to
    // take the wheel.
    EXPECT_FALSE(scroll(pane4, GDK_SCROLL_UP, 0, GdkModifierType(0)));  // plain wheel: the page scrolls
    EXPECT_FALSE(scroll(pane4, GDK_SCROLL_UP, 0, GdkModifierType(ctrl | GDK_SHIFT_MASK)));
    EXPECT_TRUE(log->empty());
    EXPECT_TRUE(scroll(pane4, GDK_SCROLL_UP, 0, ctrl));
    // Smooth scrolling adds up: the first 0.5 is taken but zooms nothing, and the second makes a
    // full step, from 110% to 100%. The wheel down then gives 90%, so four events taken leave
    // three entries.
    EXPECT_TRUE(scroll(pane4, GDK_SCROLL_SMOOTH, 0.5, ctrl));
    EXPECT_TRUE(scroll(pane4, GDK_SCROLL_SMOOTH, 0.5, GdkModifierType(ctrl | GDK_MOD2_MASK)));  // Num Lock on
    EXPECT_TRUE(scroll(pane4, GDK_SCROLL_DOWN, 0, ctrl));
    EXPECT_EQ(*log, (CallLog{"pane4 zoom 110%", "pane4 zoom 100%", "pane4 zoom 90%"}));
}

TEST_F(MainWindow, BackForwardAndTheZoomSignFollowTheCurrentPagesPane) {
    EXPECT_FALSE(window->Command1.get_sensitive());
    EXPECT_FALSE(window->Command16.get_sensitive());
    EXPECT_FALSE(window->zoom_sign().get_visible());
    select_page(2);
    // Setting the field alone tells the window nothing; it is raise_history_change that makes it
    // look again.
    pane(2).back = true;
    pane(2).raise_history_change();
    EXPECT_TRUE(window->Command1.get_sensitive());
    EXPECT_FALSE(window->Command16.get_sensitive());
    send_key(window->Command5, GDK_KEY_plus, GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK));
    EXPECT_TRUE(window->zoom_sign().get_visible());
    EXPECT_EQ(window->zoom_sign().get_label(), "110 %");
    pump_for(50);
    EXPECT_EQ(window->StatusBar1.get_allocated_height(), 25);  // the sign fits the status bar
    // Pane 3 has no history and no zoom of its own, so the button goes grey and the sign is
    // hidden. Going back to page 2 must bring both back without any new signal from the pane.
    select_page(3);
    EXPECT_FALSE(window->Command1.get_sensitive());
    EXPECT_FALSE(window->zoom_sign().get_visible());
    select_page(2);
    EXPECT_TRUE(window->Command1.get_sensitive());
    EXPECT_EQ(window->zoom_sign().get_label(), "110 %");
    log->clear();
    // A click on the sign resets the zoom, and at 100% there is no sign to show.
    window->zoom_sign().clicked();
    EXPECT_EQ(*log, CallLog{"pane2 zoom 100%"});
    EXPECT_FALSE(window->zoom_sign().get_visible());
}

TEST_F(MainWindow, CtrlTabAndCtrlPageDownGoRoundHomeToTradeWish) {
    struct Key {
        guint key;
        GdkModifierType mods;
        int to;
    };
    const auto ctrl = GDK_CONTROL_MASK, ctrl_shift = GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK);
    // The rows are a chain, each starting at the page the last one reached: 0, 5, 0, 5, 4, 5, 0,
    // 1. Both ends are thus crossed in both directions. With Shift, the Tab key arrives as
    // ISO_Left_Tab.
    const Key keys[] = {{GDK_KEY_ISO_Left_Tab, ctrl_shift, 5},
                        {GDK_KEY_Tab, ctrl, 0},
                        {GDK_KEY_Page_Up, ctrl, 5},
                        {GDK_KEY_Page_Up, ctrl, 4},
                        {GDK_KEY_Page_Down, ctrl, 5},
                        {GDK_KEY_Page_Down, ctrl, 0},
                        {GDK_KEY_Tab, ctrl, 1}};
    select_page(0);
    for (const Key& k : keys) {
        SCOPED_TRACE(testing::Message() << "key " << k.key << " to page " << k.to);
        send_key(window->Command5, k.key, k.mods);
        EXPECT_EQ(window->current_page(), k.to);
    }
}

// The tab of a loading pane shows a spinner, that of a failed one a warning
// with the status text as its tooltip; the caption and the tab's name for
// screen readers stay; the Trade/Wish tab has neither.
TEST_F(MainWindow, EachPanesTabShowsItsLoadSignBesideItsUnchangedCaption) {
    AtkObject* tabs = gtk_widget_get_accessible(GTK_WIDGET(window->SSTab1.gobj()));
    // Copies the name before giving the reference back, and gives "" for a missing tab or name, so
    // that a failure shows as a wrong text and not as a crash.
    auto tab_name = [&](int page) {
        AtkObject* tab = atk_object_ref_accessible_child(tabs, page);
        std::string name = tab && atk_object_get_name(tab) ? atk_object_get_name(tab) : "";
        if (tab) g_object_unref(tab);
        return name;
    };
    const auto& tab = window->tab_label(3);
    const auto description = [&](int page) { return page_tabs(window->SSTab1).at(page).description; };
    EXPECT_EQ(description(3), "");
    // Each change of state is followed by a pump, since visibility and the accessible description
    // are read afterwards and the spinner must also be mapped.
    pane(3).raise_load_state(LoadState::started);
    pump_for(20);
    EXPECT_EQ(description(3), "Loading");
    EXPECT_EQ(description(2), "");
    EXPECT_TRUE(tab.spinner.get_visible());
    EXPECT_TRUE(tab.spinner.get_mapped());
    EXPECT_FALSE(tab.warning.get_visible());
    EXPECT_FALSE(window->tab_label(2).spinner.get_visible());  // only the pane that loads
    pane(3).raise_load_state(LoadState::failed, "Cannot open http://mss.test/: gone");
    pump_for(20);
    EXPECT_FALSE(tab.spinner.get_visible());
    EXPECT_TRUE(tab.warning.get_visible());
    EXPECT_EQ(const_cast<Gtk::Image&>(tab.warning).get_tooltip_text(), "Cannot open http://mss.test/: gone");
    // The reason for the failure takes the place of "Loading" in the description, so it can be
    // read without the tooltip; the name stays the bare caption.
    EXPECT_EQ(description(3), "Cannot open http://mss.test/: gone");
    EXPECT_EQ(window->tab_caption(3), "MySuperSales");
    EXPECT_EQ(tab_name(3), "MySuperSales");
    pane(3).raise_load_state(LoadState::started);  // the next load: the warning goes
    pump_for(20);
    EXPECT_FALSE(tab.warning.get_visible());
    EXPECT_TRUE(tab.spinner.get_visible());
    pane(3).raise_load_state(LoadState::finished);
    pump_for(20);
    EXPECT_FALSE(tab.spinner.get_visible());
    EXPECT_FALSE(tab.warning.get_visible());
    EXPECT_EQ(description(3), "");
    // Trade/Wish: its caption alone, a plain label.
    EXPECT_NE(dynamic_cast<Gtk::Label*>(window->SSTab1.get_tab_label(*window->SSTab1.get_nth_page(5))), nullptr);
    EXPECT_EQ(tab_name(5), "Trade/Wish");
}

// A sign coming or going moves no caption: every tab's caption is drawn at
// the same pixels before and while a spinner and a warning show, and the
// signs themselves are drawn in their room beside the captions.
TEST_F(MainWindow, NoCaptionMovesWhenASpinnerOrAWarningComesOrGoes) {
    // Six captions but five rooms: the Trade/Wish tab has a caption and no room for a sign.
    std::array<Gtk::Allocation, 6> captions;  // window pixels
    std::array<Gtk::Allocation, 5> rooms;
    for (int page = 0; page < 6; ++page) {
        // For a page with a pane the caption is one part of the tab's label; on page 5 the whole
        // tab label is the caption.
        Gtk::Widget* caption =
            page < pane_count ? static_cast<Gtk::Widget*>(const_cast<Gtk::Label*>(&window->tab_label(page).caption))
                              : window->SSTab1.get_tab_label(*window->SSTab1.get_nth_page(5));
        captions[page] = allocation_in(*caption, *window);
        if (page < pane_count)
            rooms[page] = allocation_in(const_cast<Gtk::Box&>(window->tab_label(page).sign_room), *window);
    }
    // This drawing is the measure for the later ones, so it has to be made before any pane changes
    // its state.
    const auto idle = draw_window(*window);
    pane(1).raise_load_state(LoadState::started);
    pane(3).raise_load_state(LoadState::failed, "Cannot open http://mss.test/: gone");
    // Mapped and not merely visible: a sign that is not mapped is not drawn, and the second
    // drawing would show the tabs as before.
    ASSERT_TRUE(wait_until(
        [&] { return window->tab_label(1).spinner.get_mapped() && window->tab_label(3).warning.get_mapped(); }));
    pump_for(50);
    const auto signed_tabs = draw_window(*window);
    for (int page = 0; page < 6; ++page) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(same_pixels(idle, signed_tabs, captions[page])) << "caption at " << rectangle(captions[page]);
    }
    // Without these two checks, equal captions would prove little: the drawing might simply have
    // been made before the signs were there.
    EXPECT_FALSE(same_pixels(idle, signed_tabs, rooms[1])) << "no spinner drawn at " << rectangle(rooms[1]);
    EXPECT_FALSE(same_pixels(idle, signed_tabs, rooms[3])) << "no warning drawn at " << rectangle(rooms[3]);
    // And back: the signs go, the captions stay.
    pane(1).raise_load_state(LoadState::finished);
    // A warning goes when the next load starts, so pane 3 passes through started before it
    // finishes.
    pane(3).raise_load_state(LoadState::started);
    pane(3).raise_load_state(LoadState::finished);
    ASSERT_TRUE(wait_until([&] { return !window->tab_label(1).spinner.get_mapped(); }));
    pump_for(50);
    const auto idle_again = draw_window(*window);
    for (int page = 0; page < 6; ++page) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(same_pixels(idle, idle_again, captions[page]));
    }
    EXPECT_TRUE(same_pixels(idle, idle_again, rooms[1]));
}

// Taking the window down leaves the toolkit nothing to complain of: the tab
// labels outlive the pages whose tabs they are.
TEST_F(MainWindow, TakingTheWindowDownWarnsOfNothing) {
    int complaints = 0;
    // A lambda without captures, as GLib takes a plain C function; the counter therefore comes in
    // through the data pointer. The message itself is reported as a failure, so the log says what
    // was wrong.
    const auto count = [](const gchar*, GLogLevelFlags, const gchar* message, gpointer data) {
        ++*static_cast<int*>(data);
        ADD_FAILURE() << message;
    };
    const auto levels = GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL);
    const guint gobject = g_log_set_handler("GLib-GObject", levels, count, &complaints);
    const guint gtk = g_log_set_handler("Gtk", levels, count, &complaints);
    // The handlers must be in place around exactly this call and are removed before the test ends,
    // as they point at a local counter.
    window.reset();
    g_log_remove_handler("GLib-GObject", gobject);
    g_log_remove_handler("Gtk", gtk);
    EXPECT_EQ(complaints, 0);
}

// Opened on the Trade/Wish page, the find bar of the four shops leaves the
// lists' boxes and buttons free to use: it lies over the headings, and at
// most over the top few pixels of the lists (their first rows still show).
TEST_F(MainWindow, TheShopsFindBarOnTradeWishCoversNoControlOfTheLists) {
    select_page(5);
    // With Shift the key arrives as a capital F. This form opens the bar on page 5 too, where
    // plain Ctrl+F does nothing for want of a pane.
    send_key(window->trade_wish_page.Command14, GDK_KEY_F, GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK));
    pump_for(100);
    FindBar& bar = window->find_bar();
    ASSERT_TRUE(bar.get_mapped());
    const Gdk::Rectangle shown = allocation_in(bar, *window);
    ASSERT_GT(shown.get_height(), 0);
    auto& page = window->trade_wish_page;
    Gtk::Widget* controls[] = {&page.Command14, &page.Command15, &page.Command25, &page.Command26, &page.Command20,
                               &page.Command23, &page.Command28, &page.Command27, &page.Text11,    &page.Text12};
    for (Gtk::Widget* control : controls) {
        const Gdk::Rectangle at = allocation_in(*control, *window);
        SCOPED_TRACE(rectangle(at) + " under the bar at " + rectangle(shown));
        // Boxes that merely touch do not intersect, so a control may begin right at the bar's
        // edge.
        EXPECT_FALSE(shown.intersects(at));
    }
    for (Gtk::Widget* list : {&page.List1, &page.List2}) {
        const Gdk::Rectangle at = allocation_in(*list, *window);
        SCOPED_TRACE(rectangle(at) + " under the bar at " + rectangle(shown));
        // How far the bar reaches into the list: a bar ending at 102 over a list that starts at
        // 100 gives 2 and passes. The value is negative when the bar ends above the list.
        EXPECT_LE(shown.get_y() + shown.get_height() - at.get_y(), 3);
    }
}

TEST_F(MainWindow, ThePriceBoardLiesAboveTheFindBarMovesNoPaneAndItsTextsCompleteTheBar) {
    select_page(1);
    pump_for(50);
    Gtk::Widget& pane_widget = fakes[1]->widget();
    // Taken before the board is opened and compared in both rounds, so a pane that moved and
    // stayed there would be noticed as well.
    const Gdk::Rectangle pane_before = allocation_in(pane_widget, *window);
    FindBar& bar = window->find_bar();
    PriceBoard& board = window->price_board();
    const auto completions = [&] {
        std::vector<std::string> texts;
        // Reads column 0 of the completion's model, row by row, so the order of the offers is
        // checked along with their texts.
        for (const auto& row : bar.text().get_completion()->get_model()->children()) {
            Glib::ustring text;
            row.get_value(0, text);
            texts.push_back(text);
        }
        return texts;
    };
    for (const char* text : {"amberwatch", "kazzak"}) {
        SCOPED_TRACE(text);
        send_key(window->Command5, GDK_KEY_P, GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK));
        bar.text().set_text(text);  // typed with the board open: read afresh
        // Panes 1 to 4 are the shops. A pane may have more than one read waiting, so each is
        // answered with no rows until answer_rows says that none is left.
        for (int k = 1; k < pane_count; ++k)
            while (pane(k).answer_rows(PageRows{})) {}
        pump_for(100);
        ASSERT_TRUE(board.get_mapped());
        EXPECT_TRUE(bar.compare_prices().get_active());
        EXPECT_TRUE(board.lines_view().is_focus());
        const Gdk::Rectangle shown = allocation_in(board, *window), bar_at = allocation_in(bar, *window);
        SCOPED_TRACE("board " + rectangle(shown) + ", bar " + rectangle(bar_at) + ", pane " + rectangle(pane_before));
        // The board's lower edge may touch the bar's upper one but not pass it, so neither hides
        // the other.
        EXPECT_LE(shown.get_y() + shown.get_height(), bar_at.get_y());
        EXPECT_GE(shown.get_y(), pane_before.get_y());
        EXPECT_EQ(shown.get_width(), pane_before.get_width());
        EXPECT_EQ(rectangle(allocation_in(pane_widget, *window)), rectangle(pane_before));
        // Looked up in the whole log, which is not cleared here and holds other calls besides this
        // one.
        EXPECT_NE(std::find(log->begin(), log->end(), "pane1 read_rows " + std::string(text)), log->end());
        // Esc in the board closes the board alone. The bar stays open, and the second round starts
        // from there with "amberwatch" still in it.
        send_key(board.lines_view(), GDK_KEY_Escape);
        EXPECT_FALSE(board.get_visible());
        EXPECT_FALSE(bar.compare_prices().get_active());
        EXPECT_TRUE(bar.get_visible());  // the four shops are still searched
    }
    // The latest text comes first: "amberwatch" was used in the first round and "kazzak" in the
    // second.
    EXPECT_EQ(completions(), (std::vector<std::string>{"kazzak", "amberwatch"}));
}

// The board lies over a pane: on the Trade/Wish page it steps aside, so that
// the lists' boxes and buttons stay in reach, and comes back, lines and keys
// and all, on the next tab with a pane. It cannot be opened there, but
// "Compare prices" there closes it.
TEST_F(MainWindow, ThePriceBoardStepsAsideOnTheTradeWishPage) {
    select_page(1);
    pump_for(50);
    FindBar& bar = window->find_bar();
    PriceBoard& board = window->price_board();
    send_key(window->Command5, GDK_KEY_P, GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK));
    bar.text().set_text("amberwatch");
    for (int k = 1; k < pane_count; ++k)
        while (pane(k).answer_rows(PageRows{})) {}
    pump_for(100);
    ASSERT_TRUE(board.get_mapped());
    ASSERT_TRUE(board.lines_view().is_focus());

    select_page(5);
    pump_for(100);
    EXPECT_TRUE(bar.get_mapped());
    // Not mapped but still visible: the page it lies on is no longer on show, while its own flag
    // says that it is open. Reading get_visible alone would miss the difference.
    EXPECT_FALSE(board.get_mapped());
    EXPECT_TRUE(board.get_visible());  // still open
    // The focus was in the board's lines, which have just gone from view, so it has to move to the
    // bar for keys to have a place to go.
    EXPECT_TRUE(bar.text().is_focus());
    EXPECT_TRUE(bar.compare_prices().get_active());
    // Still usable here because the board is open and can be closed; once it is closed, the button
    // is insensitive on this page.
    EXPECT_TRUE(bar.compare_prices().get_sensitive());

    select_page(2);
    pump_for(100);
    EXPECT_TRUE(board.get_mapped());
    // Bar and board move together onto the new page; on different parents the board could not stay
    // above the bar.
    EXPECT_EQ(board.get_parent(), bar.get_parent());

    board.lines_view().grab_focus();  // the keys stayed in the bar
    send_key(board.lines_view(), GDK_KEY_Escape);
    select_page(5);
    pump_for(100);
    EXPECT_FALSE(bar.compare_prices().get_sensitive());
    // The shortcut must be refused just like the insensitive button, so the board stays closed.
    send_key(bar.text(), GDK_KEY_P, GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK));
    pump_for(100);
    EXPECT_FALSE(board.get_visible());

    // Opened over a pane and closed from the Trade/Wish page.
    select_page(1);
    send_key(bar.text(), GDK_KEY_P, GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK));
    pump_for(50);
    ASSERT_TRUE(board.get_visible());
    select_page(5);
    pump_for(50);
    // The click closes the board from afar, and with that the button loses its use on this page:
    // it goes both inactive and insensitive.
    bar.compare_prices().clicked();
    pump_for(50);
    EXPECT_FALSE(board.get_visible());
    EXPECT_FALSE(bar.compare_prices().get_active());
    EXPECT_FALSE(bar.compare_prices().get_sensitive());
}
