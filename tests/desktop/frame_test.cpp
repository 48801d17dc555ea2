// The resize rule on a real desktop: the outer size it works from is the
// client area plus whatever the desktop puts round it. The expected sizes come
// from the rule's own numbers and from a frame this test reads for itself: off
// the X server (_NET_FRAME_EXTENTS, through xprop) or, under Wayland, off the
// title bar that GTK draws inside the window. run_desktop.sh runs this file
// with no window manager, under openbox and under weston, and says which in
// ORVANTA_TEST_DESKTOP.
#include <glibmm/spawn.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/main_window_fixture.hpp"
#include "ui/ui_style.hpp"

#include <gdk/gdkx.h>  // last: its macros would clash with the headers above

using namespace orvanta;
using namespace orvanta::test;

namespace {

std::string desktop() {
    const char* d = std::getenv("ORVANTA_TEST_DESKTOP");
    return d ? d : "none";
}

bool on_wayland() { return std::string(G_OBJECT_TYPE_NAME(gdk_display_get_default())) == "GdkWaylandDisplay"; }

struct Extents {
    int left = 0, right = 0, top = 0, bottom = 0;
    friend bool operator==(const Extents&, const Extents&) = default;
};

// What the X server holds for the window; no property, no frame.
Extents frame_on_the_x_server(Gtk::Window& window) {
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", gdk_x11_window_get_xid(window.get_window()->gobj()));
    std::string out, err;
    int status = 0;
    Glib::spawn_sync("", std::vector<std::string>{"xprop", "-id", id, "_NET_FRAME_EXTENTS"}, Glib::SPAWN_SEARCH_PATH,
                     Glib::SlotSpawnChildSetup(), &out, &err, &status);
    EXPECT_EQ(status, 0) << err;
    Extents e;
    const auto eq = out.find(" = ");  // "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 20, 5"
    if (eq == std::string::npos) return e;
    std::istringstream in(out.substr(eq + 3));
    char comma = 0;
    in >> e.left >> comma >> e.right >> comma >> e.top >> comma >> e.bottom;
    return e;
}

// As a window manager reports a frame, or takes it back ("").
void set_frame_on_the_x_server(Gtk::Window& window, const std::string& extents, const std::string& format = "32c") {
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", gdk_x11_window_get_xid(window.get_window()->gobj()));
    std::vector<std::string> command{"xprop", "-id", id};
    if (extents.empty()) {
        command.insert(command.end(), {"-remove", "_NET_FRAME_EXTENTS"});
    } else {
        command.insert(command.end(), {"-f", "_NET_FRAME_EXTENTS", format, "-set", "_NET_FRAME_EXTENTS", extents});
    }
    int status = 0;
    Glib::spawn_sync("", command, Glib::SPAWN_SEARCH_PATH, Glib::SlotSpawnChildSetup(), nullptr, nullptr, &status);
    EXPECT_EQ(status, 0);
}

// The title bar GTK draws itself: the window's internal child that is not its content.
int drawn_title_bar_height(Gtk::Window& window) {
    struct Found {
        GtkWidget* content;
        int height = 0;
    } found{GTK_WIDGET(window.get_child()->gobj())};
    gtk_container_forall(
        GTK_CONTAINER(window.gobj()),
        [](GtkWidget* child, gpointer data) {
            auto& f = *static_cast<Found*>(data);
            if (child != f.content && gtk_widget_get_mapped(child) && GTK_IS_HEADER_BAR(child))
                f.height = gtk_widget_get_allocated_height(child);
        },
        &found);
    return found.height;
}

// The frame round the client area: the window manager's, or the drawn title bar.
Extents frame_of(Gtk::Window& window) {
    if (on_wayland()) return {0, 0, drawn_title_bar_height(window), 0};
    return frame_on_the_x_server(window);
}

struct Sizes {
    int pane_w, pane_h, tab_w, tab_h;  // pixels
};

// The rule, in twips at 15 a pixel: the first rule above an outer height of 1500.
Sizes rule_for_outer(int outer_w_px, int outer_h_px) {
    const int w = outer_w_px * 15, h = outer_h_px * 15;
    const auto px = [](int twips) { return (std::max(0, twips) + 7) / 15; };  // nearest pixel
    if (h > 1500) return {px(w - 650), px(h - 2150), px(w - 450), px(h - 1550)};
    return {px(w), px(h), px(w), px(h)};
}

class Frame : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        ASSERT_EQ(screen_dpi(), 96.0) << "the rule's numbers here are at 15 twips a pixel";
        // The desktop this run was started on is the one the window sees.
        if (desktop() == "weston") {
            ASSERT_TRUE(on_wayland());
        } else {
            ASSERT_FALSE(on_wayland());
        }
        // A window manager publishes the frame some time after the window
        // shows, and on a busy machine well after: until then the server
        // holds none, and sizes from that would be read too soon.
        if (desktop() != "none") {
            ASSERT_TRUE(wait_until([&] { return frame().top > 0; }, settle_ms)) << "the desktop reported no frame";
        }
    }
    // Long, as the desktop may be slow; a test that passes never waits that long.
    static constexpr int settle_ms = 20000;

    // The frame the sizes should come from: the one on the server, unless a
    // test says that what is there is no frame.
    Extents frame() { return no_frame_whatever_the_server_holds ? Extents{} : frame_of(*window); }
    bool no_frame_whatever_the_server_holds = false;

    Sizes rule() {
        int w = 0, h = 0;
        window->get_size(w, h);  // the client area, menu bar included
        const Extents f = frame();
        return rule_for_outer(w + f.left + f.right, h + f.top + f.bottom);
    }

    // The rule's sizes, cut to the room the window shows: the tab control to
    // the status bar and the right edge, a pane to the inside of the tab
    // control. Measured off the widgets as they lie.
    Sizes expected() {
        Sizes e = rule();
        Gtk::Widget& content = *window->get_child();  // below any title bar GTK draws
        int tab_x = 0, tab_y = 0, x = 0, status_y = 0;
        window->SSTab1.translate_coordinates(content, 0, 0, tab_x, tab_y);
        window->StatusBar1.translate_coordinates(content, 0, 0, x, status_y);
        e.tab_w = std::max(0, std::min(e.tab_w, content.get_allocated_width() - tab_x));
        e.tab_h = std::max(0, std::min(e.tab_h, status_y - tab_y));
        Gtk::Widget& page = *window->SSTab1.get_nth_page(window->current_page());
        Gtk::Widget& pane = window->WebBrowser1(window->current_page()).widget();
        int pane_x = 0, pane_y = 0;
        pane.translate_coordinates(page, 0, 0, pane_x, pane_y);
        if (page.get_allocated_width() > 1 && page.get_allocated_height() > 1) {
            const int inside_w = e.tab_w - (window->SSTab1.get_allocated_width() - page.get_allocated_width());
            const int inside_h = e.tab_h - (window->SSTab1.get_allocated_height() - page.get_allocated_height());
            e.pane_w = std::max(0, std::min(e.pane_w, inside_w - pane_x));
            e.pane_h = std::max(0, std::min(e.pane_h, inside_h - pane_y));
        }
        return e;
    }

    // The sizes the window asks for: every pane's, the tab control's.
    bool requests_match(const Sizes& e) {
        for (int k = 0; k < pane_count; ++k) {
            int w = 0, h = 0;
            window->WebBrowser1(k).widget().get_size_request(w, h);
            if (std::abs(w - e.pane_w) > 1 || std::abs(h - e.pane_h) > 1) return false;
        }
        int w = 0, h = 0;
        window->SSTab1.get_size_request(w, h);
        return std::abs(w - e.tab_w) <= 1 && std::abs(h - e.tab_h) <= 1;
    }

    // What shows: the tab control and the pane of the current page.
    struct Shown {
        int tab_w, tab_h, pane_w, pane_h;
    };
    Shown shown() {
        Gtk::Widget& pane = window->WebBrowser1(window->current_page()).widget();
        return {window->SSTab1.get_allocated_width(), window->SSTab1.get_allocated_height(), pane.get_allocated_width(),
                pane.get_allocated_height()};
    }
    static bool near(const Shown& a, const Sizes& b) {
        return std::abs(a.tab_w - b.tab_w) <= 1 && std::abs(a.tab_h - b.tab_h) <= 1 &&
               std::abs(a.pane_w - b.pane_w) <= 1 && std::abs(a.pane_h - b.pane_h) <= 1;
    }

    // Waits for the sizes to settle on what the rule gives, then checks them
    // one by one: what the window asks for, and (unless the window is smaller
    // than its tab strip) what shows.
    void expect_rule(bool shows = true) {
        EXPECT_TRUE(
            wait_until([&] { return requests_match(expected()) && (!shows || near(shown(), expected())); }, settle_ms))
            << "the sizes did not settle on the rule's";
        const Sizes e = expected();
        const Extents f = frame();
        int cw = 0, ch = 0;
        window->get_size(cw, ch);
        SCOPED_TRACE(testing::Message() << "client " << cw << " x " << ch << ", frame " << f.left << " " << f.right
                                        << " " << f.top << " " << f.bottom);
        for (int k = 0; k < pane_count; ++k) {
            int w = 0, h = 0;
            window->WebBrowser1(k).widget().get_size_request(w, h);
            EXPECT_NEAR(w, e.pane_w, 1) << "pane " << k;
            EXPECT_NEAR(h, e.pane_h, 1) << "pane " << k;
        }
        int tw = 0, th = 0;
        window->SSTab1.get_size_request(tw, th);
        EXPECT_NEAR(tw, e.tab_w, 1);
        EXPECT_NEAR(th, e.tab_h, 1);

        if (!shows) return;
        const Shown is = shown();
        EXPECT_NEAR(is.tab_w, e.tab_w, 1);
        EXPECT_NEAR(is.tab_h, e.tab_h, 1);
        EXPECT_NEAR(is.pane_w, e.pane_w, 1);
        EXPECT_NEAR(is.pane_h, e.pane_h, 1);
        // Whatever the desktop puts round the window: the tab control ends at
        // the status bar at the latest, and the pane inside the tab control.
        Gtk::Widget& content = *window->get_child();
        int x = 0, tab_y = 0, status_y = 0, pane_y = 0;
        window->SSTab1.translate_coordinates(content, 0, 0, x, tab_y);
        window->StatusBar1.translate_coordinates(content, 0, 0, x, status_y);
        window->WebBrowser1(window->current_page()).widget().translate_coordinates(content, 0, 0, x, pane_y);
        EXPECT_LE(tab_y + is.tab_h, status_y) << "the tab control runs under the status bar";
        EXPECT_LE(pane_y + is.pane_h, tab_y + is.tab_h) << "the pane runs out of the tab control";
        if (f == Extents{} && !on_wayland()) {  // no frame: the rule's own sizes fit, and are used unchanged
            const Sizes r = rule();
            EXPECT_EQ((std::vector<int>{e.pane_w, e.pane_h, e.tab_w, e.tab_h}),
                      (std::vector<int>{r.pane_w, r.pane_h, r.tab_w, r.tab_h}));
        }
    }
};

// Each desktop has the frame it should have, so that no run passes for want of one.
TEST_F(Frame, TheDesktopReportsItsFrame) {
    const Extents f = frame();
    if (desktop() == "none") {
        EXPECT_EQ(f, Extents{}) << "no window manager, no frame";
    } else if (desktop() == "openbox") {
        EXPECT_GT(f.top, f.bottom) << "a title bar";
    } else {
        EXPECT_EQ((Extents{0, 0, f.top, 0}), f) << "a title bar and nothing else";
    }
}

TEST_F(Frame, ResizingSizesTheTabControlAndEveryPaneByTheOuterSize) {
    {
        SCOPED_TRACE("first show");
        expect_rule();
    }
    struct Case {
        int w, h;
        bool shows;  // the window is wider than the tab strip and taller than the first rule's threshold
    };
    // 1 x 1 is below the window's own minimum size: it gets that instead.
    const Case cases[] = {{1000, 733, true},  {700, 450, true}, {1200, 900, true},
                          {4000, 3000, true}, {1, 1, false},    {895, 664, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "resized to " << c.w << " x " << c.h);
        int before_w = 0, before_h = 0;
        window->get_size(before_w, before_h);
        window->resize(c.w, c.h);
        wait_until(
            [&] {
                int w = 0, h = 0;
                window->get_size(w, h);
                return w != before_w || h != before_h;
            },
            settle_ms);
        expect_rule(c.shows);
    }
}

// The frame changes while the client area stays: the sizes follow it. With
// no window manager the test takes its part and reports a frame itself: no
// configure event comes then, only the property's change.
TEST_F(Frame, SizesFollowTheFrameWhenItChanges) {
    expect_rule();
    const Extents before = frame();
    if (desktop() == "none") {
        set_frame_on_the_x_server(*window, "3, 5, 30, 7");
    } else {
        window->set_decorated(false);
    }
    ASSERT_TRUE(wait_until([&] { return frame() != before; }, settle_ms)) << "the frame stayed";
    expect_rule();
    if (desktop() == "none") {
        set_frame_on_the_x_server(*window, "");
    } else {
        window->set_decorated(true);
    }
    ASSERT_TRUE(wait_until([&] { return frame() == before; }, settle_ms)) << "the frame did not come back";
    expect_rule();
}

// A window manager's numbers are outside input: what cannot be a frame is none.
TEST_F(Frame, AFrameThatCannotBeIsNoFrame) {
    if (desktop() != "none") GTEST_SKIP() << "a window manager would overwrite the test's frame";
    const char* nonsense[][2] = {
        {"32c", "4294967295, 1, 20, 5"},  // wider than any screen
        {"32c", "1, 1"},                  // too short
        {"8s", "1, 1, 20, 5"},            // not numbers
    };
    for (const auto& [format, value] : nonsense) {
        SCOPED_TRACE(value);
        // A sound frame first, which the sizes follow; then they must go back.
        no_frame_whatever_the_server_holds = false;
        set_frame_on_the_x_server(*window, "3, 5, 30, 7");
        expect_rule();
        no_frame_whatever_the_server_holds = true;
        set_frame_on_the_x_server(*window, value, format);
        expect_rule();
    }
}

}  // namespace
