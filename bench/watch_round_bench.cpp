// A "Check now" round over 20 watches on 20 loopback pages, each held by
// the server for PAGE_MS (default 100 ms): how long the round takes against
// 20 × (page load + 150 ms), where the page load is that of the same page
// in a pane that is already up; and the longest the window's loop went
// unanswered meanwhile (a 1 ms timer's worst gap), and how often it went
// unanswered for more than 10 ms.
//
//   watch_round_bench [ROUNDS]        prints a Markdown table
//
// With WATCHES=N (default 20) and HISTORY=M (default 0), N watches on N
// pages, each with M checks already in its file; with WINDOW=1 the
// "Watched prices" window is open throughout, and its list is scrolled
// through once before the rounds (the worst gap then is printed too).
#include <glibmm/main.h>
#include <gtkmm/main.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "prices/price_watch.hpp"
#include "prices/watch_file.hpp"
#include "prices/watch_window.hpp"
#include "startup/sandbox_probe.hpp"
#include "support/http_server.hpp"
#include "support/ui_wait.hpp"
#include "webkit/webkit_engine.hpp"
#include "webkit/webkit_pane.hpp"

using namespace orvanta;
using Clock = std::chrono::steady_clock;

namespace {

int setting(const char* name, int otherwise) {
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : otherwise;
}

// The watch file of `count` watches on /w1.../w<count>, each with `checks`
// checks a quarter of an hour apart (one in 50 failed), as the program writes it.
void write_watch_file(const std::filesystem::path& file, const test::HttpServer& server, int count, int checks) {
    const std::int64_t began = static_cast<std::int64_t>(std::time(nullptr)) - (checks + 1) * 900LL;
    const auto dollars = [](std::int64_t cents) {
        char text[32];
        std::snprintf(text, sizeof text, "$%lld.%02lld", static_cast<long long>(cents / 100),
                      static_cast<long long>(cents % 100));
        return WatchPrice{cents, text};
    };
    std::vector<Watch> watches;
    for (int n = 1; n <= count; ++n) {
        Watch w;
        w.target = {1 + n % 4, server.url("/w" + std::to_string(n)), "Realm 7", "Realm 7 \u00b7 Horde", "10,000 g",
                    "USD"};
        w.began = began;
        w.first = w.last = w.seen = dollars(1);
        for (int c = 0; c < checks; ++c) {
            const std::int64_t time = began + (c + 1) * 900LL;
            if (c % 50 == 7)
                w.history.push_back({time, CheckKind::failed, {}, "Not Found"});
            else
                w.history.push_back({time, CheckKind::price, dollars(10'000 + (c * 37 + n) % 700), ""});
        }
        watches.push_back(std::move(w));
    }
    std::ofstream(file, std::ios::binary) << watch_file_bytes(15, watches);
}

std::string shop_page(int n) {
    std::string rows;
    for (int r = 0; r < 40; ++r)
        rows += "<tr><td>Realm " + std::to_string(r) + "</td><td>Horde</td><td>$" + std::to_string(100 + r + n) +
                ".00</td></tr>";
    return "<!doctype html><html><head><meta charset='utf-8'><title>Shop " + std::to_string(n) +
           "</title></head><body><table><tr><th>Realm</th><th>Side</th><th>10,000 gold</th></tr>" + rows +
           "</table></body></html>";
}

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// The worst gap between two runs of a 1 ms timer while it is armed, and
// how many gaps were over 10 ms.
struct LoopWatch {
    Clock::time_point last = Clock::now();
    double worst = 0;
    int over_10_ms = 0;
    sigc::connection timer = Glib::signal_timeout().connect(
        [this] {
            const double gap = ms_since(last);
            worst = std::max(worst, gap);
            over_10_ms += gap > 10;
            last = Clock::now();
            return true;
        },
        1);
    ~LoopWatch() { timer.disconnect(); }
};

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    Gtk::Main kit(argc, argv);
    SandboxProbe sandbox;
    configure_web_engine(sandbox.verdict().usable);
    const int hold = setting("PAGE_MS", 100);
    const int count = std::max(1, setting("WATCHES", 20));
    const int history = std::max(0, setting("HISTORY", 0));
    test::HttpServer server([hold](const std::string& path) {
        std::this_thread::sleep_for(std::chrono::milliseconds(hold));
        test::HttpServer::Response r;
        r.body = shop_page(std::atoi(path.c_str() + 2));  // "/w7"
        return r;
    });

    // The page load: the same page again in a pane that is up already.
    double load_ms = 0;
    {
        WebKitPane pane;
        pane.set_unattended();
        bool done = false;
        pane.on_load_state = [&](LoadState s, const std::string&) { done = s != LoadState::started; };
        pane.navigate(server.url("/w1"));
        test::wait_until([&] { return done; }, 20000);
        std::vector<double> loads;
        for (int i = 0; i < 5; ++i) {
            done = false;
            const auto t = Clock::now();
            pane.navigate(server.url("/w" + std::to_string(i + 2)));
            test::wait_until([&] { return done; }, 20000);
            loads.push_back(ms_since(t));
        }
        std::sort(loads.begin(), loads.end());
        load_ms = loads[loads.size() / 2];
    }

    const auto folder = std::filesystem::temp_directory_path() / ("orvanta-watch-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    PriceWatchSetup setup;
    setup.file = folder / "watched-prices.txt";
    if (history > 0) write_watch_file(setup.file, server, count, history);
    setup.shop_captions = {"SwagVault", "EGRICH", "MySuperSales", "BroGame"};
    setup.make_check_pane = [](PaneWidget* partner) {
        return std::make_unique<WebKitPane>(desktop_of_the_user(),
                                            engine_view_or_null(partner ? partner->engine_view() : nullptr));
    };
    int notices = 0;
    setup.notify = [&](const WatchNotice&) { return ++notices, true; };
    setup.tell = [](const std::string& t) { std::fprintf(stderr, "told: %s\n", t.c_str()); };
    auto watch_owner = std::make_unique<PriceWatch>(setup);
    PriceWatch& watch = *watch_owner;
    test::wait_until([&] { return watch.file_read(); }, 60000);
    if (history == 0)
        for (int n = 1; n <= count; ++n)
            watch.watch(
                {1 + n % 4, server.url("/w" + std::to_string(n)), "Realm 7", "Realm 7 \u00b7 Horde", "10,000 g", "USD"},
                {1, "$0.01"});
    std::unique_ptr<WatchWindow> window;
    if (setting("WINDOW", 0)) {
        LoopWatch opening;
        window = std::make_unique<WatchWindow>(watch, [](int, const std::string&) {});
        window->show();
        test::pump_for(500);
        LoopWatch scrolling;
        const auto lines = window->list().get_vadjustment();
        for (int step = 0; step <= 20; ++step) {
            lines->set_value((lines->get_upper() - lines->get_page_size()) * step / 20);
            test::pump_for(30);
        }
        std::printf("%d watches of %d checks, window open: worst loop gap opening %.1f ms, scrolling %.1f ms\n\n",
                    count, history, opening.worst, scrolling.worst);
    }

    std::printf(
        "| round | time (ms) | limit %d × (%.0f + 150) ms | worst loop gap (ms) | gaps over 10 ms | prices read |\n",
        count, load_ms);
    std::printf("|---|---|---|---|---|---|\n");
    const double limit = count * (load_ms + 150);
    bool all_within = true;
    for (int r = 1; r <= rounds; ++r) {
        LoopWatch loop;
        const auto t = Clock::now();
        watch.check_now();
        test::wait_until([&] { return !watch.watching().round_running() && !watch.check(); }, 120000);
        const double took = ms_since(t);
        int read = 0;
        for (const Watch& w : watch.watching().watches())
            read += !w.history.empty() && w.history.back().kind == CheckKind::price;
        std::printf("| %d | %.0f | %.0f | %.1f | %d | %d of %d |\n", r, took, limit, loop.worst, loop.over_10_ms, read,
                    count);
        all_within = all_within && took <= limit && read == count;
    }
    std::printf("\npage held by the server %d ms; page load in a pane that is up: %.0f ms (median of 5)\n", hold,
                load_ms);
    window.reset();
    watch_owner.reset();  // its last save done
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return all_within ? 0 : 1;
}
