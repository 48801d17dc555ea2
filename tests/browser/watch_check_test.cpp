// Checking watched prices with real WebKit panes against a loopback shop:
// each check's page loads in a pane of its own that is never shown and is
// gone with its web process afterwards, one page at a time; a changed price
// gives one notification, and hostile pages give a failed check, never a
// held window.
#include <glibmm/main.h>
#include <gtest/gtest.h>
#include <gtkmm/dialog.h>
#include <gtkmm/window.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "prices/price_watch.hpp"
#include "prices/watch_reading.hpp"
#include "support/http_server.hpp"
#include "support/temp_folder.hpp"
#include "support/ui_wait.hpp"
#include "support/web_processes.hpp"
#include "webkit/webkit_engine.hpp"
#include "webkit/webkit_pane.hpp"

using namespace orvanta;
using namespace orvanta::test;

namespace {

std::string table(std::int64_t cents) {
    char price[32];
    std::snprintf(price, sizeof price, "$%lld.%02lld", static_cast<long long>(cents / 100),
                  static_cast<long long>(cents % 100));
    return "<table><tr><th>Realm</th><th>Side</th><th>10,000 gold</th></tr>"
           "<tr><td>Amberwatch</td><td>Horde</td><td>" +
           std::string(price) + "</td></tr><tr><td>Kazzak</td><td>Horde</td><td>$79.00</td></tr></table>";
}

std::string page(const std::string& body, const std::string& head = "") {
    return "<!doctype html><html><head><meta charset='utf-8'><title>Gold</title>" + head + "</head><body>" + body +
           "</body></html>";
}

struct Shop {
    std::atomic<std::int64_t> cents{11334};
    int port = 0;
    HttpServer server{[this](const std::string& asked) {
        const std::string path = asked.substr(0, asked.find('?'));  // "?2": another page of the same kind
        HttpServer::Response r;
        if (path == "/moved") {
            r.status = 302;
            r.headers = "Location: http://localhost:" + std::to_string(port) + "/shop\r\n";
        } else if (path == "/dialog") {
            r.body = page(table(cents), "<script>alert('Cookies?')</script>");
        } else if (path == "/dialogs") {
            r.body = page(table(cents), "<script>for (;;) alert('again')</script>");
        } else if (path == "/print") {
            r.body = page(table(cents), "<script>print()</script>");
        } else if (path == "/print-at-load") {
            r.body = page(table(cents), "<script>addEventListener('load', () => print())</script>");
        } else if (path == "/download") {
            r.headers = "Content-Disposition: attachment; filename=prices.html\r\n";
            r.body = page(table(cents));
        } else if (path == "/password") {
            r.status = 401;
            r.headers = "WWW-Authenticate: Basic realm=\"Members\"\r\n";
            r.body = page(table(cents));
        } else if (path == "/loop") {
            r.body = page(table(cents) + "<script>for (;;) {}</script>");  // never done loading
        } else if (path == "/narrow") {
            // Laid out for a phone below 600 px: no prices then.
            r.body =
                page(table(cents), "<style>@media (max-width: 600px) { td:nth-child(3) { display: none } }</style>");
        } else if (path == "/unload") {
            // Its process is held as its view goes.
            r.body = page(table(cents),
                          "<script>for (const e of ['pagehide', 'unload']) addEventListener(e, () => "
                          "{ for (;;) {} })</script>");
        } else if (path == "/crash") {
            for (const int pid : web_processes()) ::kill(pid, SIGKILL);  // the round's, as this test's only
            r.body = page(table(cents));
        } else if (path == "/ticker") {
            r.body = page(table(cents),
                          "<script>let c = 11334; setInterval(() => { c -= 1; document.querySelector('td:nth-child(3)')"
                          ".textContent = '$' + (c / 100).toFixed(2); }, 50)</script>");
        } else {
            r.body = page(table(cents));
        }
        return r;
    }};
    Shop() { port = server.port(); }
};

struct Recorder {
    std::vector<WatchNotice> notices;
    std::vector<std::string> told;
};

class WatchCheck : public ::testing::Test {
protected:
    PriceWatchSetup setup(std::chrono::milliseconds limit = std::chrono::seconds(30),
                          std::chrono::milliseconds answer_limit = std::chrono::seconds(3)) {
        PriceWatchSetup s;
        s.file = folder / "watched-prices.txt";
        s.shop_captions = {"SwagVault", "EGRICH", "MySuperSales", "BroGame"};
        s.make_check_pane = [this](PaneWidget* partner) {
            ++panes_made;
            if (!partner) ++round_processes_made;
            return std::make_unique<WebKitPane>(desktop_of_the_user(),
                                                engine_view_or_null(partner ? partner->engine_view() : nullptr));
        };
        s.notify = [this](const WatchNotice& n) {
            got.notices.push_back(n);
            return true;
        };
        s.tell = [this](const std::string& t) { got.told.push_back(t); };
        s.check_limit = limit;
        s.answer_limit = answer_limit;
        return s;
    }
    // The target a board line of /shop makes: its Amberwatch line, read as the board reads it.
    WatchTarget amberwatch(const std::string& path) {
        return {1, shop.server.url(path), "Amberwatch", "Amberwatch \u00b7 Horde", "10,000 g", "USD"};
    }
    bool round_over(const PriceWatch& w) { return !w.watching().round_running() && !w.check(); }

    Shop shop;
    TempFolder folder;
    Recorder got;
    int panes_made = 0;
    int round_processes_made = 0;  // panes made to hold a round's web process
};

}  // namespace

TEST_F(WatchCheck, AChangedPriceIsReadInAHiddenPaneOfItsOwnAndToldOnce) {
    PriceWatch watch(setup());
    ASSERT_TRUE(wait_until([&] { return watch.file_read(); }));
    const auto before = web_processes();
    const auto id = watch.watch(amberwatch("/shop"), {11334, "$113.34"});
    shop.cents = 11000;
    watch.check_now();
    ASSERT_TRUE(watch.check());
    // Never on screen: in no window at all.
    EXPECT_EQ(watch.check()->pane().widget().get_parent(), nullptr);
    ASSERT_TRUE(wait_until([&] { return round_over(watch); }, 20000));
    ASSERT_EQ(got.notices.size(), 1u);
    EXPECT_EQ(got.notices[0].title, "SwagVault: Amberwatch \u00b7 Horde, 10,000 g");
    EXPECT_EQ(got.notices[0].body, "$110.00, was $113.34 (\u22122.9 %)");
    EXPECT_EQ(watch.watching().find(id)->last.cents, 11000);
    // Its web process is gone with it.
    EXPECT_TRUE(wait_until([&] { return web_processes() == before; }, 10000));
    // The same price again: nothing to tell.
    watch.check_now();
    ASSERT_TRUE(wait_until([&] { return round_over(watch); }, 20000));
    EXPECT_EQ(got.notices.size(), 1u);
    EXPECT_EQ(watch.watching().find(id)->history.size(), 2u);
}

TEST_F(WatchCheck, HostilePagesAreFailedChecksThatEndWithTheirViewAndWebProcess) {
    // A short limit for the page that loops, so that the test need not wait 30 s.
    PriceWatch watch(setup(std::chrono::seconds(3)));
    ASSERT_TRUE(wait_until([&] { return watch.file_read(); }));
    const auto before = web_processes();
    shop.cents = 9000;  // what a page read by mistake would show
    // No window of a check's is ever on screen: one that comes (a print
    // dialog, with a loop of its own) is noted and closed, so that the test
    // goes on to fail.
    std::vector<std::string> shown;
    AnswerWhileWaiting close_windows([&] {
        for (Gtk::Window* w : Gtk::Window::list_toplevels())
            if (w->get_visible()) {
                shown.push_back(G_OBJECT_TYPE_NAME(w->gobj()));
                if (auto* d = dynamic_cast<Gtk::Dialog*>(w)) d->response(Gtk::RESPONSE_CANCEL);
                w->hide();
            }
        return false;
    });
    const struct {
        const char* path;
        CheckKind kind;
        const char* told;
    } cases[] = {
        {"/moved", CheckKind::moved, "page moved"},
        {"/dialog", CheckKind::failed, "could not check: the page asked something in a dialog"},
        {"/dialogs", CheckKind::failed, "could not check: the page asked something in a dialog"},
        {"/print", CheckKind::failed, "could not check: the page asked to be printed"},
        {"/print-at-load", CheckKind::failed, "could not check: the page asked to be printed"},
        {"/download", CheckKind::failed, "could not check: the page is a file to download"},
        {"/password", CheckKind::failed, "could not check: the page asked for a user name and password"},
        {"/loop", CheckKind::failed, "could not check: the page took longer than 3 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        got.notices.clear();
        const auto id = watch.watch(amberwatch(c.path), {11334, "$113.34"});
        watch.check_now();
        ASSERT_TRUE(wait_until([&] { return round_over(watch); }, 20000));
        const Watch& w = *watch.watching().find(id);
        EXPECT_EQ(w.history.back().kind, c.kind);
        EXPECT_EQ(w.last.cents, 11334) << "nothing read from the page";
        ASSERT_EQ(got.notices.size(), 1u);
        EXPECT_EQ(got.notices[0].body, c.told);
        EXPECT_TRUE(wait_until([&] { return web_processes() == before; }, 10000)) << "its web process is gone";
        EXPECT_EQ(shown, std::vector<std::string>{}) << "windows on screen";
        shown.clear();
        watch.remove(id);
    }
    EXPECT_EQ(panes_made, 16) << "each round a page that holds its web process, each check a view of its own";
}

TEST_F(WatchCheck, APageThatChangesItsPriceAllTheTimeGivesAtMostOneNoticePerCheck) {
    PriceWatch watch(setup());
    ASSERT_TRUE(wait_until([&] { return watch.file_read(); }));
    watch.watch(amberwatch("/ticker"), {20000, "$200.00"});
    for (int round = 1; round <= 3; ++round) {
        watch.check_now();
        ASSERT_TRUE(wait_until([&] { return round_over(watch); }, 20000));
        EXPECT_LE(got.notices.size(), static_cast<std::size_t>(round));
    }
    EXPECT_GE(got.notices.size(), 1u) << "the first check finds another price than $200.00";
}

// A round's checks share one web process of their own, and a page that
// holds it as its view goes (unload handlers that loop), one that ends it
// (a crash) and one that loops spoil none of the checks after them.
TEST_F(WatchCheck, ARoundsChecksShareAWebProcessThatNoPageSpoilsForTheChecksAfterIt) {
    PriceWatch watch(setup(std::chrono::seconds(3), std::chrono::seconds(1)));
    ASSERT_TRUE(wait_until([&] { return watch.file_read(); }));
    const std::vector<std::pair<std::string, std::string>> pages = {
        {"/shop?1", "$113.34"},
        {"/shop?2", "$113.34"},
        {"/unload", "$113.34"},
        {"/shop?3", "$113.34"},
        {"/crash", "could not check: The page stopped working"},
        {"/shop?4", "$113.34"},
        {"/loop", "could not check: the page took longer than 3 s"},
        {"/shop?5", "$113.34"}};
    std::vector<std::uint64_t> ids;
    for (const auto& [path, _] : pages) ids.push_back(watch.watch(amberwatch(path), {11000, "$110.00"}));
    // Which web processes the round had, sampled as it goes, from when its
    // first has come up.
    std::vector<std::set<int>> seen;
    auto sample = Glib::signal_timeout().connect(
        [&] {
            if (!watch.watching().round_running()) return true;
            auto now = web_processes();
            if (!now.empty() || !seen.empty()) seen.push_back(std::move(now));
            return true;
        },
        50);
    watch.check_now();
    ASSERT_TRUE(wait_until([&] { return round_over(watch); }, 60000));
    sample.disconnect();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(pages[i].first);
        const Watch& w = *watch.watching().find(ids[i]);
        ASSERT_EQ(w.history.size(), 1u);
        EXPECT_EQ(w.history.back().kind == CheckKind::price ? w.history.back().price.text : last_checked_text(w, 0),
                  pages[i].second);
    }
    // The first two pages were checked in one process.
    ASSERT_FALSE(seen.empty());
    const std::set<int> first = seen.front();
    EXPECT_EQ(first.size(), 1u);
    EXPECT_EQ(round_processes_made, 4) << "the first, the one after the page that held it, after the crash, after "
                                          "the loop";
    // The checks ran in their round's process: never more than it and one
    // on its way out or in. (The engine itself at times starts one more for
    // a moment, on a busy machine, as a round's process ends: so the
    // processes are not counted over the whole round.)
    for (const auto& s : seen) EXPECT_LE(s.size(), 2u);
    EXPECT_TRUE(wait_until([&] { return web_processes().empty(); }, 10000)) << "gone with the round";
}

// A check's pane goes as soon as its page has failed for a download it
// refused; the engine still has the download's cancel to answer then. The
// pane goes right after both (the failed load and the refusal, in either
// order), before the engine's answer to the cancel has come back.
TEST_F(WatchCheck, APaneGoneRightAfterItRefusedADownloadLeavesTheEngineNothingToCrashOn) {
    for (int round = 1; round <= 8; ++round) {
        SCOPED_TRACE(round);
        auto pane = std::make_unique<WebKitPane>();
        pane->set_unattended();
        std::string failed;
        pane->on_load_state = [&](LoadState state, const std::string& why) {
            if (state == LoadState::failed) failed = why;
        };
        int told = 0;  // the failed load's status, then the refusal's
        pane->on_status_text_change = [&](const std::string& text) {
            if (text.find("the page is a file to download") != std::string::npos) ++told;
        };
        pane->navigate(shop.server.url("/download"));
        ASSERT_TRUE(wait_until([&] { return told >= 2; }, 10000));
        EXPECT_NE(failed.find("the page is a file to download"), std::string::npos) << failed;
        pane.reset();
    }
    pump_for(1000);  // the engine's answers to what the panes left
}

// Before a round's next page, its process is asked whether it is still up.
// A process that ends while the question waits (here: held by a looping
// page, then killed) answers it as it goes, and that answer must not count
// as up: the next check would then start in a process that is gone.
TEST_F(WatchCheck, AProcessEndedWhileItIsAskedIsNotUp) {
    WebKitPane pane;
    pane.set_unattended();
    pane.navigate(shop.server.url("/loop"));
    ASSERT_TRUE(wait_until([&] { return !shop.server.requests().empty() && web_processes().size() == 1; }));
    // Asked until a question stays unanswered: the page's script holds the process.
    std::shared_ptr<std::optional<bool>> answer;
    for (int tries = 0; tries < 100; ++tries) {
        auto asked = std::make_shared<std::optional<bool>>();
        pane.ping_web_process([asked](bool up) { *asked = up; });
        if (!wait_until([&] { return asked->has_value(); }, 300)) {
            answer = asked;
            break;
        }
    }
    ASSERT_TRUE(answer) << "the looping page never held its process";
    for (const int pid : web_processes()) ::kill(pid, SIGKILL);
    ASSERT_TRUE(wait_until([&] { return answer->has_value(); }, 10000)) << "the question was never answered";
    EXPECT_FALSE(**answer) << "an ended process answered as up";
}


// A check's page is laid out at the size of the window's panes (the size
// request its maker gives the pane), so that a page whose layout follows its
// width reads as the board reads it in a pane: here a page that hides its
// prices below 600 px.
TEST_F(WatchCheck, APageIsLaidOutAtThePanesSize) {
    auto s = setup();
    int width = -1;
    s.make_check_pane = [&, make = s.make_check_pane](PaneWidget* partner) {
        auto pane = make(partner);
        pane->widget().set_size_request(width, 600);
        return pane;
    };
    PriceWatch watch(std::move(s));
    ASSERT_TRUE(wait_until([&] { return watch.file_read(); }));
    const auto id = watch.watch(amberwatch("/narrow"), {11000, "$110.00"});
    for (const auto& [pane_width, read] :
         {std::pair{1100, "$113.34"}, std::pair{-1, "$113.34"}, std::pair{500, "not on the page any more"}}) {
        SCOPED_TRACE(pane_width);
        width = pane_width;
        watch.check_now();
        ASSERT_TRUE(wait_until([&] { return round_over(watch); }, 20000));
        const Watch& w = *watch.watching().find(id);
        EXPECT_EQ(w.history.back().kind == CheckKind::price ? w.history.back().price.text : last_checked_text(w, 0),
                  read);
    }
}
