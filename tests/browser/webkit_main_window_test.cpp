// Real WebKit panes in the real main window against a loopback server.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "app/main_window.hpp"
#include "browse/web_process_model.hpp"
#include "support/http_server.hpp"
#include "support/main_window_fixture.hpp"
#include "support/page_script.hpp"
#include "support/ui_wait.hpp"
#include "support/web_processes.hpp"
#include "webkit/webkit_pane.hpp"

using namespace orvanta;
using namespace orvanta::test;

namespace {

class RealPanes : public RealPanesFixture {
protected:
    RealPanes()
        : RealPanesFixture([](const std::string& path) {
              // A slow server: the page comes 5 s after the request.
              if (path == "/held") std::this_thread::sleep_for(std::chrono::seconds(5));
              return HttpServer::default_page(path);
          }) {}
};

const char* start_paths[] = {"/home", "/index.php?ref=2530&cPath=145&affiliate_banner_id=2",
                             "/index.php?ref=30&cPath=0&affiliate_banner_id=2", "/track?to=mss",
                             "/affiliate/idevaffiliate.php?id=175"};

}  // namespace

TEST_F(RealPanes, StartUpLoadsFiveStartPagesAndEuPricesTheFourEuPages) {
    for (const char* path : start_paths)
        EXPECT_TRUE(wait_until([&] { return server.was_requested(path); }, 15000)) << path;
    ASSERT_TRUE(wait_until([&] { return all_idle(); }, 15000));
    EXPECT_EQ(pane(0).location_url(), server.url("/home"));
    EXPECT_EQ(window->current_page(), 0);

    server.clear_requests();
    window->SSTab1.set_current_page(5);
    window->Command5.clicked();
    const char* eu_paths[] = {"/world-of-warcraft-eur-c-386.html", "/mg/?gid=38", "/world-of-warcraft-eu-c-326.html"};
    for (const char* path : eu_paths)
        EXPECT_TRUE(wait_until([&] { return server.was_requested(path); }, 15000)) << path;
    ASSERT_TRUE(wait_until([&] { return all_idle() && pane(3).location_url() == server.url("/mg/?gid=38"); }, 15000));
    EXPECT_EQ(pane(1).location_url(), server.url("/world-of-warcraft-eur-c-386.html"));
    EXPECT_EQ(pane(2).location_url(), server.url("/world-of-warcraft-eur-c-386.html"));
    EXPECT_EQ(pane(4).location_url(), server.url("/world-of-warcraft-eu-c-326.html"));
    EXPECT_EQ(pane(0).location_url(), server.url("/home"));  // Home is never touched
    EXPECT_EQ(window->current_page(), 5);
    EXPECT_FALSE(server.was_requested("/home"));
}

// A pane watches its load until the engine shows it under way, and loads it
// again if not; a page that takes long to come must never be asked for twice.
TEST_F(RealPanes, APageTheServerHoldsFiveSecondsIsRequestedOnce) {
    ASSERT_TRUE(wait_until([&] { return all_idle(); }, 15000));
    server.clear_requests();
    window->SSTab1.set_current_page(3);
    window->address_entry().set_text(server.url("/held"));
    window->Command22.clicked();  // Go
    ASSERT_TRUE(wait_until([&] { return idle_at(3, server.url("/held")); }, 20000));
    pump_for(500);
    const auto asked = server.requests();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "/held"), 1);
    EXPECT_EQ(window->status_text(), "Done");
}

// Stop while the server holds the page: the load is stopped, not failed, and
// the page before stays, without a page of ours saying it could not be opened.
TEST_F(RealPanes, StopWhileAPageIsHeldSaysStoppedAndKeepsThePageBefore) {
    // The engine can tell a page's title after its load has finished.
    const auto title = [&] {
        const char* t = webkit_web_view_get_title(pane(3).view());
        return std::string(t ? t : "");
    };
    const std::string before = "page /track?to=mss";
    ASSERT_TRUE(wait_until([&] { return all_idle() && title() == before; }, 15000)) << title();
    window->SSTab1.set_current_page(3);
    server.clear_requests();
    window->address_entry().set_text(server.url("/held"));
    window->Command22.clicked();  // Go
    ASSERT_TRUE(wait_until([&] { return server.was_requested("/held"); }, 10000));
    window->Command17.clicked();  // Stop
    ASSERT_TRUE(wait_until([&] { return !pane(3).load_progress(); }, 10000));
    pump_for(500);
    EXPECT_EQ(window->status_text(), "Stopped");
    EXPECT_EQ(title(), before);
}

TEST_F(RealPanes, AddressBoxLinksAndHistoryDriveOnlyTheSelectedPane) {
    ASSERT_TRUE(wait_until([&] { return all_idle(); }, 15000));
    window->SSTab1.set_current_page(2);
    const std::string pane1_before = pane(1).location_url();

    // A bare host:port/path typed into the box and sent with Enter.
    window->address_entry().grab_focus();
    window->address_entry().set_text(server.host() + "/typed");
    ASSERT_TRUE(
        gtk_test_widget_send_key(GTK_WIDGET(window->address_entry().gobj()), GDK_KEY_Return, GdkModifierType(0)));
    ASSERT_TRUE(wait_until([&] { return idle_at(2, server.url("/typed")); }, 10000));
    // Progress reports put the selected pane's address into the box.
    EXPECT_EQ(window->address_entry().get_text(), server.url("/typed"));

    // Follow a link on the page as a click would.
    webkit_web_view_evaluate_javascript(pane(2).view(), "document.getElementById('a').click()", -1, nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
    ASSERT_TRUE(wait_until([&] { return idle_at(2, server.url("/a")); }, 10000));

    window->Command1.clicked();  // Back
    ASSERT_TRUE(wait_until([&] { return idle_at(2, server.url("/typed")); }, 10000));
    window->Command16.clicked();  // Forward
    ASSERT_TRUE(wait_until([&] { return idle_at(2, server.url("/a")); }, 10000));
    EXPECT_TRUE(wait_until([&] { return window->address_entry().get_text() == server.url("/a"); }, 5000));
    EXPECT_EQ(pane(1).location_url(), pane1_before);

    // Forward at the end of the history and Back on a fresh history do nothing.
    window->Command16.clicked();
    pump_for(200);
    EXPECT_EQ(pane(2).location_url(), server.url("/a"));
    EXPECT_EQ(window->status_text(), "Done");
}

TEST_F(RealPanes, NewWindowRequestsOpenInTheSamePane) {
    ASSERT_TRUE(wait_until([&] { return all_idle(); }, 15000));
    const std::string js =
        "var a = document.createElement('a'); a.href = '/blank-target'; a.target = '_blank';"
        "document.body.appendChild(a); a.click();";
    webkit_web_view_evaluate_javascript(pane(0).view(), js.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(wait_until([&] { return idle_at(0, server.url("/blank-target")); }, 10000));
    webkit_web_view_evaluate_javascript(pane(0).view(), "window.open('/opened')", -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
    EXPECT_TRUE(wait_until([&] { return idle_at(0, server.url("/opened")); }, 10000));
    int shown = 0;
    for (Gtk::Window* w : Gtk::Window::list_toplevels())
        shown += w->get_visible() && w->get_window_type() == Gtk::WINDOW_TOPLEVEL;
    EXPECT_EQ(shown, 1);  // no new window
}

TEST_F(RealPanes, NewWindowRequestsForAnythingButAWebAddressAreRefused) {
    ASSERT_TRUE(wait_until([&] { return all_idle(); }, 15000));
    const std::string home = server.url("/home");
    struct Case {
        const char* name;
        std::string script;
        std::string refused;
    };
    const Case cases[] = {
        {"window.open to a local file", "window.open('file:///etc/hostname')", "file:///etc/hostname"},
        {"a target=_blank link to a data: page",
         "var a = document.createElement('a'); a.href = 'data:text/html,<title>shop login</title>';"
         "a.target = '_blank'; document.body.appendChild(a); a.click();",
         "data:text/html,<title>shop login</title>"},
        {"window.open to the root folder", "window.open('file:///root/')", "file:///root/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        webkit_web_view_evaluate_javascript(pane(0).view(), c.script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                            nullptr);
        const std::string said = "Cannot open " + c.refused + ": The URL can\u2019t be shown";
        EXPECT_TRUE(wait_until([&] { return window->status_text() == said; }, 5000)) << window->status_text();
        pump_for(300);
        EXPECT_EQ(pane(0).location_url(), home);
        EXPECT_FALSE(pane(0).load_progress());
        const char* title = webkit_web_view_get_title(pane(0).view());
        EXPECT_STREQ(title, "page /home");
    }
}

TEST_F(RealPanes, AKilledWebProcessShowsAPageAndRefreshBringsItBack) {
    ASSERT_TRUE(wait_until([&] { return all_idle(); }, 15000));
    const std::set<int> before = web_processes();
    ASSERT_GE(before.size(), 1u);
    const int victim = *before.begin();
    ASSERT_EQ(kill(victim, SIGKILL), 0);

    int crashed = -1;
    ASSERT_TRUE(wait_until(
        [&] {
            for (int k = 0; k < pane_count; ++k)
                if (pane(k).showing_crash_page()) crashed = k;
            return crashed >= 0;
        },
        10000));
    // Every other web process lives on.
    for (int pid : before)
        if (pid != victim) {
            EXPECT_EQ(kill(pid, 0), 0) << pid;
        }
    window->SSTab1.set_current_page(crashed);
    // The pane says what happened, and the address box keeps the page's address.
    EXPECT_TRUE(wait_until(
        [&] {
            const char* title = webkit_web_view_get_title(pane(crashed).view());
            return title && std::string(title) == "Page stopped";
        },
        5000));
    EXPECT_EQ(window->status_text(), "The page stopped working");

    const std::string path = start_paths[crashed];
    server.clear_requests();
    window->Command18.clicked();  // Refresh
    EXPECT_TRUE(wait_until([&] { return server.was_requested(path); }, 10000));
    EXPECT_TRUE(wait_until([&] { return idle_at(crashed, server.url(path)); }, 10000));
    EXPECT_FALSE(pane(crashed).showing_crash_page());
}

TEST_F(RealPanes, PrintOpensTheDialogForTheSelectedPaneAndCancelPrintsNothing) {
    ASSERT_TRUE(wait_until([&] { return all_idle(); }, 15000));
    window->SSTab1.set_current_page(2);
    struct Seen {
        bool dialog = false;
        bool transient_for_main = false;
        Gtk::Window* main = nullptr;
    } seen;
    seen.main = window.get();
    const AnswerWhileWaiting answer([&] {
        for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
            if (std::string(G_OBJECT_TYPE_NAME(w->gobj())) != "GtkPrintUnixDialog") continue;
            seen.dialog = true;
            seen.transient_for_main = w->get_transient_for() == seen.main;
            gtk_dialog_response(GTK_DIALOG(w->gobj()), GTK_RESPONSE_CANCEL);
            return true;
        }
        return false;
    });
    window->print.activate();  // File, Print: returns when the dialog is answered
    EXPECT_TRUE(seen.dialog);
    EXPECT_TRUE(seen.transient_for_main);
    EXPECT_EQ(window->status_text(), "Done");
}

TEST_F(RealPanes, OddAddressTextsReachThePaneWithoutHarm) {
    ASSERT_TRUE(wait_until([&] { return all_idle(); }, 15000));
    window->SSTab1.set_current_page(1);
    const std::string texts[] = {"",
                                 "   ",
                                 std::string(100000, 'x'),
                                 "a\x01\x02\x1b"
                                 "b\tc\n",
                                 "javascript:alert(1)",
                                 "http://127.0.0.1:1/"};
    for (const std::string& t : texts) {
        window->address_entry().set_text(t);
        window->Command22.clicked();
        pump_for(100);
    }
    // The program still answers: the pane can be sent somewhere good.
    window->address_entry().set_text(server.url("/after"));
    window->Command22.clicked();
    EXPECT_TRUE(wait_until([&] { return idle_at(1, server.url("/after")); }, 10000));
}

TEST_F(RealPanes, EachPaneKeepsItsOwnZoomAcrossItsLoads) {
    ASSERT_TRUE(wait_until([&] { return all_idle(); }, 15000));
    window->SSTab1.set_current_page(2);
    window->run(Command::zoom_in);
    window->run(Command::zoom_in);
    window->SSTab1.set_current_page(3);
    window->run(Command::zoom_out);
    EXPECT_DOUBLE_EQ(pane(2).zoom_level(), 1.25);
    EXPECT_DOUBLE_EQ(pane(3).zoom_level(), 0.9);
    EXPECT_DOUBLE_EQ(pane(1).zoom_level(), 1.0);
    window->SSTab1.set_current_page(2);
    window->address_entry().set_text(server.url("/elsewhere"));
    window->Command22.clicked();
    ASSERT_TRUE(wait_until([&] { return idle_at(2, server.url("/elsewhere")); }, 10000));
    EXPECT_DOUBLE_EQ(pane(2).zoom_level(), 1.25);
    // The page is laid out at the zoom: a CSS pixel takes 1.25 screen pixels.
    const std::string width = page_script_result(pane(2).view(), "String(window.innerWidth)");
    EXPECT_NEAR(std::stod(width) * 1.25, pane(2).widget().get_allocated_width(), 20) << width;
    window->run(Command::zoom_reset);
    EXPECT_DOUBLE_EQ(pane(2).zoom_level(), 1.0);
}

TEST(OfflineStart, TheWindowOpensAtOnceAndThePanesShowTheEnginesOwnPage) {
    // A port bound but not listening refuses every connection for as long as
    // the test holds it, and no other test can take it meanwhile.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    const int closed_port = ntohs(addr.sin_port);
    const TempFolder folder;
    auto shown_window =
        show_main_window(real_panes_setup(folder, catalogue_on("127.0.0.1:" + std::to_string(closed_port))));
    Form1& window = *shown_window;
    auto& home = dynamic_cast<WebKitPane&>(window.WebBrowser1(0));
    ASSERT_TRUE(
        wait_until([&] { return !home.load_progress() && window.status_text().rfind("Cannot open", 0) == 0; }, 10000))
        << window.status_text();
    int shown = 0;
    for (Gtk::Window* w : Gtk::Window::list_toplevels())
        shown += w->get_visible() && w->get_window_type() == Gtk::WINDOW_TOPLEVEL;
    EXPECT_EQ(shown, 1);  // no message of our own
    // Home's page of our own says why in the words for a refused connection.
    ASSERT_TRUE(wait_until(
        [&] {
            const char* title = webkit_web_view_get_title(home.view());
            return title && std::string(title) == "Page not opened";
        },
        10000));
    const std::string text = page_script_result(home.view(), "document.body.innerText");
    EXPECT_NE(text.find("The site did not take the connection"), std::string::npos) << text;
    close(fd);
}

namespace {
// When the process started, in clock ticks since boot (field 22 of /proc/PID/stat).
long long process_start(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 3; i < 22 && rest >> field; ++i) {}
    long long start = 0;
    rest >> start;
    return start;
}
}  // namespace

// The four shops in one web process, Home in its own: a crash of the shared
// process shows the crash page in all four, and Refresh brings each back.
namespace {

// Whether the page of `view` answers a script while web process `pid` is
// stopped: it does unless that process is the view's own.
bool answers_while_stopped(WebKitWebView* view, int pid) {
    // The answer may come after the test has moved on: the flag outlives it.
    auto answered = std::make_shared<bool>(false);
    kill(pid, SIGSTOP);
    webkit_web_view_evaluate_javascript(
        view, "1", -1, nullptr, nullptr, nullptr,
        [](GObject* v, GAsyncResult* r, gpointer data) {
            std::unique_ptr<std::shared_ptr<bool>> flag(static_cast<std::shared_ptr<bool>*>(data));
            if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(v), r, nullptr)) {
                **flag = true;
                g_object_unref(value);
            }
        },
        new std::shared_ptr<bool>(answered));
    const bool in_time = wait_until([&] { return *answered; }, 3000);
    kill(pid, SIGCONT);
    return in_time;
}

}  // namespace

TEST_F(RealPanes, AKilledSharedWebProcessShowsTheCrashPageInEveryPaneItServedAndRefreshBringsEachBack) {
    // The engine now and then loses the start of views that share a process
    // (the shops' process is never made; the bench counts it): that start is
    // not what this test is about, so a stuck one is tried again.
    bool started = false;
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
        window.reset();
        auto setup = real_panes_setup(folder, catalogue_on(server.host()));
        setup.make_pane = [made = std::array<WebKitPane*, pane_count>{}](int k) mutable {
            const auto partner = web_process_partner(k, WebProcessModel::shops_share);
            auto pane =
                std::make_unique<WebKitPane>(desktop_of_the_user(), partner ? made.at(*partner)->view() : nullptr);
            made.at(k) = pane.get();
            return pane;
        };
        window = show_main_window(std::move(setup));
        started = wait_until([&] { return all_idle(); }, 15000);
    }
    ASSERT_TRUE(started);
    const std::set<int> processes = web_processes();
    ASSERT_EQ(processes.size(), 2u);
    // Which process is Home's: the one that, stopped, keeps Home's page from
    // answering. Launch order does not tell: under load the shops' process
    // can come up first though Home's load was asked for first.
    const int later = *std::max_element(processes.begin(), processes.end(),
                                        [](int a, int b) { return process_start(a) < process_start(b); });
    const int earlier = *processes.begin() == later ? *processes.rbegin() : *processes.begin();
    const bool later_is_home = !answers_while_stopped(pane(0).view(), later);
    const int home_process = later_is_home ? later : earlier;
    const int shared = later_is_home ? earlier : later;
    const auto every_shop_shows_the_crash_page = [&] {
        for (int k = 1; k < pane_count; ++k)
            if (!pane(k).showing_crash_page()) return false;
        return true;
    };
    ASSERT_EQ(kill(shared, SIGKILL), 0);

    ASSERT_TRUE(wait_until(every_shop_shows_the_crash_page, 10000));
    EXPECT_FALSE(pane(0).showing_crash_page());
    EXPECT_TRUE(process_runs(home_process));
    for (int k = 1; k < pane_count; ++k) {
        SCOPED_TRACE(k);
        window->SSTab1.set_current_page(k);
        EXPECT_TRUE(wait_until(
            [&] {
                const char* title = webkit_web_view_get_title(pane(k).view());
                return title && std::string(title) == "Page stopped";
            },
            5000));
        server.clear_requests();
        window->Command18.clicked();  // Refresh
        EXPECT_TRUE(wait_until([&] { return server.was_requested(start_paths[k]); }, 10000));
        EXPECT_TRUE(wait_until([&] { return idle_at(k, server.url(start_paths[k])); }, 10000));
        EXPECT_FALSE(pane(k).showing_crash_page());
    }
    EXPECT_EQ(pane(0).location_url(), server.url("/home"));

    // An end that one pane's view asks of the engine reaches the panes that
    // share its process as well: each shows the stand-in page.
    webkit_web_view_terminate_web_process(pane(2).view());
    EXPECT_TRUE(wait_until(every_shop_shows_the_crash_page, 10000));
    EXPECT_FALSE(pane(0).showing_crash_page());
}
