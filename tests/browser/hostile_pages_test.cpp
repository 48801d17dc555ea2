// Pages that try to trap a pane: a script that never ends, a loop of script
// dialogs, a download the page starts itself; and the context menu and the
// Print to File proposal. Real WebKit panes in the real main window against
// a loopback server; the desktop (folders, default browser) is the test's.
#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/main_window.hpp"
#include "support/context_menu.hpp"
#include "support/http_server.hpp"
#include "support/main_window_fixture.hpp"
#include "support/page_script.hpp"
#include "support/ui_wait.hpp"
#include "support/web_processes.hpp"
#include "webkit/webkit_pane.hpp"

using namespace orvanta;
using namespace orvanta::test;
namespace fs = std::filesystem;

namespace {

std::string page(const std::string& title, const std::string& body) {
    return "<!doctype html><html><head><meta charset='utf-8'><title>" + title + "</title></head><body>" + body +
           "</body></html>";
}
// A script that runs once the page has loaded.
std::string after_load(const std::string& js) { return "<script>setTimeout(function(){" + js + "}, 50)</script>"; }

int downloads_served = 0;  // counts the attachment's versions (server thread only)

HttpServer::Response hostile(const std::string& path) {
    HttpServer::Response r;
    if (path == "/loop") {
        // Before its endless loop the script asks for /looping and waits for the answer.
        r.body = page("loop",
                      "<p>looping</p><script>var r = new XMLHttpRequest(); r.open('GET', '/looping', false); r.send();"
                      " for(;;){}</script>");
    } else if (path == "/hang") {
        r.body = page("hang", "<p style='font-size:40px'>a page that hangs</p>" + after_load("for(;;){}"));
    } else if (path == "/unload-loop") {
        r.body = page("unload", "<p>leaving is hard</p><script>onbeforeunload=function(){for(;;){}}</script>");
    } else if (path == "/pagehide-loop") {
        r.body = page("pagehide", "<p>hiding is hard</p><script>onpagehide=function(){for(;;){}}</script>");
    } else if (path == "/alerts") {
        r.body = page("alerts", after_load("for(;;){alert('again')}"));
    } else if (path == "/questions") {
        r.body = page("questions", after_load("var r=[prompt('p0','d')]; for(var i=1;i<5;i++) r.push(confirm('c'+i));"
                                              "r.push(prompt('p5','d')); document.title='answers '+r.join(',')"));
    } else if (path == "/sends-to-file") {
        r.body = page("sends", after_load("location='/evil.sh'"));
    } else if (path == "/evil.sh") {
        r.content_type = "application/x-sh";
        r.headers = "Content-Disposition: attachment; filename=\"../.evil.sh\"\r\n";
        r.body = "#!/bin/sh\necho version " + std::to_string(++downloads_served) + "\n";
    } else if (path == "/plain.zip") {
        r.content_type = "application/zip";  // no Content-Disposition: a file the engine cannot show
        r.body = std::string(100, 'z');
    } else if (path == "/broken.bin") {
        r.content_type = "application/octet-stream";
        r.headers = "Content-Disposition: attachment; filename=\"broken.bin\"\r\n";
        r.body = std::string(1000, 'x');
        r.claimed_size = 1000000;
    } else if (path == "/links") {
        r.body =
            page("Gold / Prices: EU",
                 "<a id='l' href='/linked' style='display:block;width:300px;height:80px;background:#ccc'>a link</a>"
                 "<p style='height:400px'>plain text</p>");
    } else if (path == "/form") {
        r.body = page("form", "<form id='f' method='post' action='/answer'><input name='q' value='1'></form>" +
                                  after_load("document.getElementById('f').submit()"));
    } else if (path == "/answer") {
        r.body = page("answer", "<p>ordered</p>");
    } else if (path == "/port-link") {
        r.body = page("port",
                      "<a href='http://127.0.0.1:6000/x' style='display:block;width:300px;height:80px;"
                      "background:#ccc'>to X's port</a>");
    } else {
        return HttpServer::default_page(path);
    }
    return r;
}

class HostilePages : public RealPanesFixture {
protected:
    HostilePages() : RealPanesFixture(&hostile) {}
    void SetUp() override {
        fs::create_directories(downloads);
        fs::create_directories(documents);
        PaneDesktop desktop{[this] { return downloads.string(); }, [this] { return documents.string(); },
                            [this](const std::string& uri) {
                                handed_to_browser.push_back(uri);
                                return std::string();
                            }};
        auto make = [desktop] { return std::make_unique<WebKitPane>(desktop); };
        window = show_main_window(window_setup(
            folder, catalogue_on(server.host()), [make](int) { return make(); }, make));
        ASSERT_TRUE(wait_until([&] { return all_idle(); }, 15000));
    }
    void TearDown() override {
        // A test that stopped at a failed check may leave a chooser or its question open.
        for (Gtk::Window* w : Gtk::Window::list_toplevels())
            if (w->get_visible() && (GTK_IS_FILE_CHOOSER_DIALOG(w->gobj()) || GTK_IS_MESSAGE_DIALOG(w->gobj())))
                gtk_dialog_response(GTK_DIALOG(w->gobj()), GTK_RESPONSE_CANCEL);
        window.reset();
        std::error_code ec;
        if (!short_root.empty()) fs::remove_all(short_root, ec);
    }

    // The page at `path` of the default kind is loaded and shown in pane k.
    bool shows(int k, const std::string& path) { return idle_at(k, server.url(path)) && title(k) == "page " + path; }
    // How often the looping page's script has begun: from its request for
    // /looping on, its page no longer answers.
    int loops_begun() const {
        const auto paths = server.requests();
        return static_cast<int>(std::count(paths.begin(), paths.end(), "/looping"));
    }
    // The current pane sent to the looping page, once its script runs and the
    // window has seen the page arrive. Either alone is too soon on a busy
    // machine: before the script has begun, the page still answers; before
    // its arrival has reached the window, that arrival would be taken for the
    // answer to the next command.
    bool go_to_looping_page() {
        const int before = loops_begun();
        go("/loop");
        return wait_until(
            [&] {
                const std::string status = window->status_text();
                return loops_begun() > before && (status == "Opening " + server.url("/loop") + "\u2026" ||
                                                  status == "The page is not responding (Stop ends it)");
            },
            20000);
    }
    // As the user: the address typed into the box, then Go.
    void go(const std::string& path) {
        window->address_entry().set_text(server.url(path));
        window->Command22.clicked();
    }
    std::string title(int k) {
        const char* t = webkit_web_view_get_title(pane(k).view());
        return t ? t : "";
    }

    // A download folder with a short path, as a user's is: the chooser's
    // path bar is as wide as the longest folder name it shows.
    fs::path short_root = [] {
        std::string pattern = (fs::temp_directory_path() / "orvanta-XXXXXX").string();
        return fs::path(::mkdtemp(pattern.data()) ? pattern : std::string());
    }();
    fs::path downloads = short_root / "Downloads";
    fs::path documents = folder / "Documents";
    std::vector<std::string> handed_to_browser;
};

// The visible toplevel of this GTK type (or one derived from it), if any.
GtkWindow* shown_window(GType type) {
    for (Gtk::Window* w : Gtk::Window::list_toplevels())
        if (w->get_visible() && g_type_is_a(G_OBJECT_TYPE(w->gobj()), type)) return w->gobj();
    return nullptr;
}

// Finds the first widget under `w` (itself included) of this type.
GtkWidget* find_widget(GtkWidget* w, GType type) {
    if (g_type_is_a(G_OBJECT_TYPE(w), type)) return w;
    if (!GTK_IS_CONTAINER(w)) return nullptr;
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(w));
    for (GList* l = children; l && !found; l = l->next) found = find_widget(GTK_WIDGET(l->data), type);
    g_list_free(children);
    return found;
}

// The colour at x, y of the widget (which may lie outside it), from the
// window drawn offscreen: on a display shared with other tests' windows the
// screen may show one of theirs there.
std::array<int, 3> pixel_at(Gtk::Widget& w, int x, int y) {
    int wx = 0, wy = 0;
    Gtk::Widget* top = w.get_toplevel();
    w.translate_coordinates(*top, x, y, wx, wy);
    std::array<int, 3> rgb{-1, -1, -1};
    const int width = top->get_allocated_width(), height = top->get_allocated_height();
    if (wx < 0 || wy < 0 || wx >= width || wy >= height) return rgb;
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, width, height);
    gtk_widget_draw(top->gobj(), Cairo::Context::create(surface)->cobj());
    surface->flush();
    const auto* row = surface->get_data() + wy * surface->get_stride();
    std::uint32_t px = 0;
    std::memcpy(&px, row + wx * 4, sizeof px);
    rgb = {static_cast<int>((px >> 16) & 255), static_cast<int>((px >> 8) & 255), static_cast<int>(px & 255)};
    return rgb;
}

// With ORVANTA_SHOT set to a folder, a screenshot of the display there, for a person to look at.
void take_shot(const std::string& name) {
    if (const char* folder = std::getenv("ORVANTA_SHOT")) {
        const std::string command = "import -window root '" + std::string(folder) + "/" + name + ".png'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
}

std::string file_text(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST_F(HostilePages, GoEndsAPageThatNeverGivesItsWebProcessBackAndLeavesTheOtherPanesAlone) {
    window->SSTab1.set_current_page(2);
    ASSERT_TRUE(go_to_looping_page());
    const std::set<int> before = web_processes();
    ASSERT_EQ(before.size(), 5u);

    // The engine notices 3 s after it sent the load; then the pane ends the
    // process and loads the page anyway.
    const auto asked = std::chrono::steady_clock::now();
    go("/after");
    ASSERT_TRUE(wait_until([&] { return shows(2, "/after"); }, 10000)) << window->status_text();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    EXPECT_LT(took, 6.0);
    EXPECT_EQ(window->status_text(), "Done (the page before was not responding and was stopped)");

    const std::set<int> after = web_processes();
    int gone = 0;
    for (int pid : before) gone += !after.count(pid);
    EXPECT_EQ(gone, 1);  // the looping page's process; every other pane kept its own
    EXPECT_EQ(after.size(), 5u);

    // Its pane going ends its process with it: none outlives the window.
    ASSERT_TRUE(go_to_looping_page());
    window.reset();
    EXPECT_TRUE(wait_until([] { return web_processes().empty(); }, 2000)) << web_processes().size();
}

TEST_F(HostilePages, APageThatStopsAnsweringGetsABarOverItsPaneWithStopPageAndWait) {
    window->SSTab1.set_current_page(2);
    go("/hang");
    ASSERT_TRUE(wait_until([&] { return title(2) == "hang" && !pane(2).load_progress(); }, 10000));
    const auto hung = std::chrono::steady_clock::now();  // the script's endless loop starts about now
    ASSERT_TRUE(wait_until([&] { return pane(2).hang_bar_shown(); }, 8000));
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - hung).count();
    std::cout << "[ measured ] the bar showed " << took << " s after the page stopped answering\n";
    EXPECT_LT(took, 5.5);
    for (int k : {0, 1, 3, 4}) EXPECT_FALSE(pane(k).hang_bar_shown()) << k;  // only its own pane
    pump_for(300);
    take_shot("hang-bar");

    // Screen readers are told of it as it comes: an alert, named by its text.
    AtkObject* bar = gtk_widget_get_accessible(GTK_WIDGET(pane(2).stop_page_button().get_parent()->gobj()));
    EXPECT_EQ(atk_object_get_role(bar), ATK_ROLE_ALERT);
    EXPECT_STREQ(atk_object_get_name(bar), "This page is not responding.");
    const auto& sign = window->tab_label(2).warning;
    EXPECT_TRUE(sign.get_visible());
    EXPECT_EQ(const_cast<Gtk::Image&>(sign).get_tooltip_text(), "This page is not responding.");

    // Wait: the bar goes, and comes back while the page still does not answer; the sign stays.
    pane(2).wait_button().clicked();
    const auto waited = std::chrono::steady_clock::now();
    EXPECT_FALSE(pane(2).hang_bar_shown());
    pump_for(1500);
    EXPECT_FALSE(pane(2).hang_bar_shown());
    EXPECT_TRUE(sign.get_visible());
    ASSERT_TRUE(wait_until([&] { return pane(2).hang_bar_shown(); }, 6000));
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - waited).count(), 2.9);

    // Refresh ends the hung page and loads it again: a new hang, found while
    // its pane is behind another tab, which shows the bar at once when it is
    // in front again.
    window->Command18.clicked();
    ASSERT_TRUE(wait_until([&] { return title(2) == "hang" && !pane(2).load_progress(); }, 10000));
    window->SSTab1.set_current_page(3);
    ASSERT_TRUE(wait_until([&] { return sign.get_visible(); }, 8000));
    EXPECT_FALSE(pane(2).hang_bar_shown());
    window->SSTab1.set_current_page(2);
    EXPECT_TRUE(pane(2).hang_bar_shown()) << "not at once";

    // Stop page ends the page's web process, as Stop does on a hung page.
    pane(2).stop_page_button().clicked();
    EXPECT_FALSE(pane(2).hang_bar_shown());
    ASSERT_TRUE(wait_until([&] { return pane(2).showing_crash_page() && title(2) == "Page stopped"; }, 10000));
    EXPECT_EQ(window->status_text(), "The page was not responding and was stopped");
    pump_for(4000);
    EXPECT_FALSE(pane(2).hang_bar_shown());  // the stand-in page answers
}

// A loop in beforeunload holds up Go until the page is ended; one in
// pagehide, which would run as the next page commits (its request sent
// already), never runs: the typed address is asked for once.
TEST_F(HostilePages, APageThatLoopsInItsUnloadHandlersDoesNotSwallowGo) {
    struct Case {
        const char* name;
        const char* path;
        const char* shown;
        const char* done;  // the status text once the next page is shown
    };
    const Case cases[] = {
        {"beforeunload", "/unload-loop", "unload", "Done (the page before was not responding and was stopped)"},
        {"pagehide", "/pagehide-loop", "pagehide", "Done"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->SSTab1.set_current_page(1);
        go(c.path);
        ASSERT_TRUE(wait_until([&] { return title(1) == c.shown && !pane(1).load_progress(); }, 10000));
        server.clear_requests();
        const auto asked = std::chrono::steady_clock::now();
        go("/after");
        ASSERT_TRUE(wait_until([&] { return shows(1, "/after"); }, 10000)) << window->status_text();
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
        std::cout << "[ measured ] " << c.name << " loop: Go carried out after " << took << " s\n";
        EXPECT_LT(took, 6.0);
        EXPECT_EQ(window->status_text(), c.done);
        EXPECT_FALSE(pane(1).hang_bar_shown());
        EXPECT_EQ(server.requests(), std::vector<std::string>{"/after"});
    }
}

TEST_F(HostilePages, StopOnALoopingPageShowsWhatHappenedAndRefreshLoadsItAgain) {
    window->SSTab1.set_current_page(1);
    ASSERT_TRUE(go_to_looping_page());
    window->Command17.clicked();  // Stop
    ASSERT_TRUE(wait_until([&] { return pane(1).showing_crash_page() && title(1) == "Page stopped"; }, 10000));
    EXPECT_EQ(window->status_text(), "The page was not responding and was stopped");
    EXPECT_EQ(pane(1).location_url(), server.url("/loop"));  // the address box keeps the page's address

    const int loops = loops_begun();
    window->Command18.clicked();  // Refresh
    EXPECT_TRUE(wait_until([&] { return loops_begun() > loops; }, 20000));
    EXPECT_FALSE(pane(1).showing_crash_page());
}

TEST_F(HostilePages, GoWinsOverAPageThatReopensItsAlertForever) {
    window->SSTab1.set_current_page(3);
    go("/alerts");
    ASSERT_TRUE(wait_until([&] { return pane(3).page_dialog().is_open(); }, 10000));
    EXPECT_EQ(pane(3).page_dialog().message_label().get_text(), "again");
    EXPECT_TRUE(pane(0).widget().get_visible());
    EXPECT_FALSE(pane(0).page_dialog().is_open());  // only its own pane

    go("/after");
    ASSERT_TRUE(wait_until([&] { return shows(3, "/after"); }, 5000));
    EXPECT_FALSE(pane(3).page_dialog().is_open());
    EXPECT_FALSE(pane(3).page_dialog().get_visible());
    EXPECT_EQ(window->status_text(), "Done (the page before kept opening dialogs and was stopped)");
}

TEST_F(HostilePages, ThreeDialogsAreShownAndAnsweredTheRestOfThePageLoadIsAnsweredAtOnce) {
    window->SSTab1.set_current_page(4);
    go("/questions");
    PageDialog& dialog = pane(4).page_dialog();
    // The user answers the prompt with a text and OK, then OK, then Cancel.
    const char* expected[] = {"p0", "c1", "c2"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(wait_until([&] { return dialog.is_open(); }, 10000)) << i;
        EXPECT_EQ(dialog.message_label().get_text(), expected[i]);
        // The program's own line, outside the page, names who asks: a box a page draws has none.
        EXPECT_EQ(window->status_text(), "Message from 127.0.0.1: answer it in the box over the page");
        if (i == 0) {
            pump_for(200);
            take_shot("page-dialog");
            // The page's margin beside the pane is dimmed as the pane is.
            const auto strip = pixel_at(pane(4).widget(), -4, 200), over_page = pixel_at(pane(4).widget(), 10, 200);
            for (int c = 0; c < 3; ++c) {
                EXPECT_LT(strip[c], 180) << c;
                EXPECT_NEAR(strip[c], over_page[c], 24) << c;
            }
            EXPECT_EQ(dialog.entry().get_text(), "d");
            dialog.entry().set_text("typed");
        }
        // The prompt with Enter in its field, the first confirm with a click,
        // the second with Esc; the keys go where the user clicked.
        if (i == 0) {
            dialog.entry().grab_focus();
            press_key(dialog.entry(), GDK_KEY_Return);
        } else if (i == 1) {
            dialog.ok_button().clicked();
        } else {
            dialog.ok_button().grab_focus();
            press_key(dialog.ok_button(), GDK_KEY_Escape);
        }
        EXPECT_FALSE(dialog.is_open());
    }
    // c3, c4 and p5 come within the same seconds: answered at once, as Cancel.
    ASSERT_TRUE(wait_until([&] { return title(4).rfind("answers", 0) == 0; }, 5000));
    EXPECT_EQ(title(4), "answers typed,true,false,false,false,");
    EXPECT_FALSE(dialog.is_open());
    EXPECT_EQ(window->status_text(), "The page keeps opening dialogs: they are now closed at once");
}

TEST_F(HostilePages, ADownloadThePageStartsItselfIsRefusedAndOneTheUserAsksForAsksWhereToSave) {
    window->SSTab1.set_current_page(1);
    go("/sends-to-file");
    ASSERT_TRUE(wait_until([&] { return server.was_requested("/evil.sh"); }, 10000));
    ASSERT_TRUE(wait_until(
        [&] { return window->status_text() == "Download refused: evil.sh (the page started it, not you)"; }, 5000))
        << window->status_text();
    // The engine ends the load that became the download too, before or after
    // the refusal: neither Stopped nor Done takes the refusal's place.
    ASSERT_TRUE(wait_until([&] { return !pane(1).load_progress(); }, 5000));
    pump_for(300);
    ASSERT_EQ(window->status_text(), "Download refused: evil.sh (the page started it, not you)");
    ASSERT_EQ(shown_window(GTK_TYPE_FILE_CHOOSER_DIALOG), nullptr);
    ASSERT_TRUE(fs::is_empty(downloads));

    // Asked for by the user: a chooser for the main window, in the download
    // folder, with the server's name cleaned of its path and leading dot.
    const auto chooser = [&] {
        GtkWindow* w = nullptr;
        wait_until([&] { return (w = shown_window(GTK_TYPE_FILE_CHOOSER_DIALOG)) != nullptr; }, 10000);
        return w;
    };
    go("/evil.sh");
    GtkWindow* c = chooser();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(gtk_window_get_transient_for(c), GTK_WINDOW(window->gobj()));
    ASSERT_TRUE(gtk_window_get_modal(c));
    ASSERT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(c)), GTK_FILE_CHOOSER_ACTION_SAVE);
    // It fits inside the main window, as the main window fits a 1366 x 768 screen.
    int width = 0, height = 0, main_width = 0, main_height = 0;
    ASSERT_TRUE(wait_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(c)); }, 5000));
    pump_for(200);
    gtk_window_get_size(c, &width, &height);
    window->get_size(main_width, main_height);
    std::cout << "[ measured ] save chooser " << width << " x " << height << " over a main window of " << main_width
              << " x " << main_height << "\n";
    EXPECT_LE(width, main_width);
    EXPECT_LE(height, main_height);
    int x = 0, y = 0, main_x = 0, main_y = 0;
    gtk_window_get_position(c, &x, &y);
    window->get_position(main_x, main_y);
    EXPECT_GE(x, main_x);
    EXPECT_GE(y, main_y);
    EXPECT_LE(x + width, main_x + main_width);
    EXPECT_LE(y + height, main_y + main_height);
    take_shot("save-chooser");
    gchar* name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(c));
    const std::string proposed = name ? name : "";
    g_free(name);
    ASSERT_EQ(proposed, "evil.sh");
    ASSERT_TRUE(wait_until(
        [&] {
            gchar* f = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(c));
            const bool here = f && fs::path(f) == downloads;
            g_free(f);
            return here;
        },
        3000));
    pump_for(500);
    ASSERT_TRUE(fs::is_empty(downloads));  // nothing before the user's choice
    // The engine has ended the load that turned into this download: the question stays.
    ASSERT_TRUE(wait_until([&] { return !pane(1).load_progress(); }, 5000));
    ASSERT_EQ(window->status_text(), "Choose where to save evil.sh");
    gtk_dialog_response(GTK_DIALOG(c), GTK_RESPONSE_CANCEL);
    ASSERT_TRUE(wait_until([&] { return window->status_text() == "Download cancelled: evil.sh"; }, 5000))
        << window->status_text();
    pump_for(300);
    ASSERT_TRUE(fs::is_empty(downloads));

    // Save: written where the user said.
    go("/evil.sh");
    c = chooser();
    ASSERT_NE(c, nullptr);
    const fs::path target = downloads / "evil.sh";
    gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(c), target.c_str());
    pump_for(200);
    gtk_dialog_response(GTK_DIALOG(c), GTK_RESPONSE_ACCEPT);
    ASSERT_TRUE(wait_until([&] { return window->status_text() == "Downloaded " + target.string(); }, 10000))
        << window->status_text();
    const std::string saved = file_text(target);
    ASSERT_NE(saved.find("echo version"), std::string::npos);

    // The same name again: replaced only if the chooser's question says so.
    go("/evil.sh");
    c = chooser();
    ASSERT_NE(c, nullptr);
    gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(c), target.c_str());
    pump_for(200);
    bool asked = false;
    {
        const AnswerWhileWaiting answer([&] {
            for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
                if (!w->get_visible() || !GTK_IS_MESSAGE_DIALOG(w->gobj())) continue;
                asked = true;
                gtk_dialog_response(GTK_DIALOG(w->gobj()), GTK_RESPONSE_CANCEL);  // do not replace
                return true;
            }
            return false;
        });
        gtk_dialog_response(GTK_DIALOG(c), GTK_RESPONSE_ACCEPT);  // returns once the question is answered
        wait_until([&] { return asked; }, 5000);
    }
    ASSERT_TRUE(asked);
    ASSERT_EQ(shown_window(GTK_TYPE_FILE_CHOOSER_DIALOG), c);  // still choosing
    gtk_dialog_response(GTK_DIALOG(c), GTK_RESPONSE_CANCEL);
    ASSERT_TRUE(wait_until([&] { return window->status_text() == "Download cancelled: evil.sh"; }, 5000));
    pump_for(300);
    ASSERT_EQ(file_text(target), saved);
    ASSERT_EQ(fs::directory_iterator(downloads)->path(), target);

    // A file sent without being called an attachment, which the engine cannot show, asks too.
    go("/plain.zip");
    c = chooser();
    ASSERT_NE(c, nullptr) << window->status_text();
    name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(c));
    const std::string plain_name = name ? name : "";
    g_free(name);
    EXPECT_EQ(plain_name, "plain.zip");
    gtk_dialog_response(GTK_DIALOG(c), GTK_RESPONSE_CANCEL);
    ASSERT_TRUE(wait_until([&] { return window->status_text() == "Download cancelled: plain.zip"; }, 5000))
        << window->status_text();

    // A transfer that breaks off says so and leaves no part of the file.
    go("/broken.bin");
    c = chooser();
    ASSERT_NE(c, nullptr);
    gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(c), (downloads / "broken.bin").c_str());
    pump_for(200);
    gtk_dialog_response(GTK_DIALOG(c), GTK_RESPONSE_ACCEPT);
    ASSERT_TRUE(wait_until(
        [&] { return window->status_text() == "Download failed: the transfer broke off after 1000 of 1000000 bytes"; },
        10000))
        << window->status_text();
    pump_for(300);
    for (const auto& e : fs::directory_iterator(downloads))
        if (e.path() != target) ADD_FAILURE() << "left: " << e.path();
}

TEST_F(HostilePages, TheContextMenuOffersOnlyItemsThatDoWhatTheySay) {
    window->SSTab1.set_current_page(1);
    go("/links");
    ASSERT_TRUE(wait_until([&] { return idle_at(1, server.url("/links")) && title(1) == "Gold / Prices: EU"; }, 10000));
    const std::string link = server.url("/linked");

    GtkMenu* menu = right_click(pane(1), 40, 30);  // on the link
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu_labels(menu), (std::vector<std::string>{"Open Link", "Open Link in Default Browser",
                                                           "Download Linked File", "Copy Link Location"}));
    choose(menu, "Open Link in Default Browser");
    EXPECT_EQ(handed_to_browser, std::vector<std::string>{link});
    EXPECT_EQ(window->status_text(), "Asked the default browser to open " + link);
    pump_for(300);
    EXPECT_EQ(pane(1).location_url(), server.url("/links"));  // this pane stays

    menu = right_click(pane(1), 40, 300);  // on the page's text
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu_labels(menu), (std::vector<std::string>{"Back", "Forward (off)", "Reload", "-", "Select All"}));
    choose(menu, "Reload");
    EXPECT_TRUE(
        wait_until([&] { return server.requests().size() >= 2 && server.requests().back() == "/links"; }, 5000));
    ASSERT_TRUE(wait_until([&] { return idle_at(1, server.url("/links")); }, 10000));

    // Downloading the link is the user's own doing: it asks where to save.
    menu = right_click(pane(1), 40, 30);
    ASSERT_NE(menu, nullptr);
    choose(menu, "Download Linked File");
    GtkWindow* chooser = nullptr;
    ASSERT_TRUE(wait_until([&] { return (chooser = shown_window(GTK_TYPE_FILE_CHOOSER_DIALOG)) != nullptr; }, 10000));
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
    EXPECT_TRUE(wait_until([&] { return window->status_text().rfind("Download cancelled: linked", 0) == 0; }, 5000))
        << window->status_text();

    menu = right_click(pane(1), 40, 30);
    ASSERT_NE(menu, nullptr);
    choose(menu, "Open Link");
    EXPECT_TRUE(wait_until([&] { return shows(1, "/linked"); }, 10000));
    EXPECT_EQ(handed_to_browser.size(), 1u);
}

// The engine would send a form again on Refresh without a word.
TEST_F(HostilePages, RefreshOfAFormsAnswerAsksBeforeItSendsTheFormAgain) {
    window->SSTab1.set_current_page(2);
    go("/form");
    ASSERT_TRUE(wait_until([&] { return idle_at(2, server.url("/answer")) && title(2) == "answer"; }, 10000));
    const auto answers = [&] {
        const auto asked = server.requests();
        return std::count(asked.begin(), asked.end(), "/answer");
    };
    ASSERT_EQ(answers(), 1);
    const auto question = [&] {
        GtkWindow* box = nullptr;
        EXPECT_TRUE(wait_until([&] { return (box = shown_window(GTK_TYPE_MESSAGE_DIALOG)) != nullptr; }, 5000));
        return box;
    };
    window->Command18.clicked();  // Refresh
    GtkWindow* box = question();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(pane(2).send_form_question()->property_text().get_value(), "Send the form again?");
    pump_for(200);
    take_shot("send-form-again");
    EXPECT_EQ(gtk_window_get_transient_for(box), GTK_WINDOW(window->gobj()));
    // Cancel is the default: Enter keeps the form unsent.
    GtkWidget* cancel = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), GTK_RESPONSE_CANCEL);
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(gtk_widget_has_default(cancel));
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(cancel)), "Cancel");
    gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_CANCEL);
    EXPECT_TRUE(wait_until([&] { return shown_window(GTK_TYPE_MESSAGE_DIALOG) == nullptr; }, 5000));
    EXPECT_FALSE(pane(2).load_progress());  // nothing loads

    window->Command18.clicked();
    box = question();
    ASSERT_NE(box, nullptr);
    GtkWidget* send = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), GTK_RESPONSE_ACCEPT);
    ASSERT_NE(send, nullptr);
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(send)), "Send");
    gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_ACCEPT);
    EXPECT_TRUE(wait_until([&] { return answers() == 2 && idle_at(2, server.url("/answer")); }, 10000));
}

// The engine shows a blank page for a port no browser connects to, and its
// address would stand in the address box: the pane refuses it first.
TEST_F(HostilePages, OpenLinkToAPortNoBrowserConnectsToLeavesThePageAndTheAddressBox) {
    window->SSTab1.set_current_page(1);
    go("/port-link");
    ASSERT_TRUE(wait_until([&] { return idle_at(1, server.url("/port-link")) && title(1) == "port"; }, 10000));
    ASSERT_EQ(window->address_entry().get_text(), server.url("/port-link"));
    GtkMenu* menu = right_click(pane(1), 40, 30);  // on the link
    ASSERT_NE(menu, nullptr);
    choose(menu, "Open Link");
    ASSERT_TRUE(wait_until(
        [&] {
            return window->status_text() ==
                   "Cannot open http://127.0.0.1:6000/x: Not allowed to use restricted network port";
        },
        5000))
        << window->status_text();
    EXPECT_EQ(window->address_entry().get_text(), server.url("/port-link"));
    EXPECT_EQ(pane(1).location_url(), server.url("/port-link"));
    EXPECT_FALSE(pane(1).can_go_forward());
}

TEST_F(HostilePages, PrintToFileProposesTheDocumentsFolderAndTheTitle) {
    window->SSTab1.set_current_page(2);
    go("/links");
    ASSERT_TRUE(wait_until([&] { return idle_at(2, server.url("/links")) && title(2) == "Gold / Prices: EU"; }, 10000));
    std::string proposed;
    int step = 0;
    const AnswerWhileWaiting answer([&] {
        GtkWindow* dialog = shown_window(GTK_TYPE_PRINT_UNIX_DIALOG);
        if (!dialog) return false;
        if (step == 0) {
            // The user picks "Print to File" from the printer list, once the
            // backends have put it there: the list fills after the dialog shows.
            auto* list = GTK_TREE_VIEW(find_widget(GTK_WIDGET(dialog), GTK_TYPE_TREE_VIEW));
            GtkTreeModel* model = gtk_tree_view_get_model(list);
            const int rows = gtk_tree_model_iter_n_children(model, nullptr);
            for (int i = 0; i < rows && step == 0; ++i) {
                GtkTreePath* path = gtk_tree_path_new_from_indices(i, -1);
                gtk_tree_selection_select_path(gtk_tree_view_get_selection(list), path);
                gtk_tree_path_free(path);
                GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(GTK_PRINT_UNIX_DIALOG(dialog));
                if (printer && gtk_printer_is_virtual(printer) &&
                    std::string(gtk_printer_get_name(printer)) == "Print to File")
                    step = 1;
            }
            return false;
        }
        GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(GTK_PRINT_UNIX_DIALOG(dialog));
        const char* uri = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI);
        proposed = uri ? uri : "";
        g_object_unref(settings);
        if (proposed.empty()) return false;
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
        return true;
    });
    window->run(Command::print_page);  // returns when the dialog is answered

    const fs::path expected = documents / "Gold - Prices: EU.pdf";
    gchar* expected_uri = g_filename_to_uri(expected.c_str(), nullptr, nullptr);
    EXPECT_EQ(proposed, expected_uri);
    g_free(expected_uri);
    // The page is written there.
    EXPECT_TRUE(wait_until(
        [&] {
            std::error_code ec;
            return fs::file_size(expected, ec) > 0 && file_text(expected).find("%%EOF") != std::string::npos;
        },
        10000));
    const std::string text_file = (folder / "page.txt").string();
    ASSERT_EQ(std::system(("pdftotext '" + expected.string() + "' '" + text_file + "'").c_str()), 0);
    EXPECT_NE(file_text(text_file).find("a link"), std::string::npos);
}
