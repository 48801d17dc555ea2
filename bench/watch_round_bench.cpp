// A "Check now" round over 20 watches on 20 loopback pages, each held by
// the server for PAGE_MS (default 100 ms): how long the round takes against
// 20 × (page load + 150 ms), where the page load is that of the same page
// in a pane that is already up; and the longest the window's loop went
// unanswered meanwhile (a 1 ms timer's worst gap).
//
//   watch_round_bench [ROUNDS]        prints a Markdown table
#include <glibmm/main.h>
#include <gtkmm/main.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "prices/price_watch.hpp"
#include "startup/sandbox_probe.hpp"
#include "support/http_server.hpp"
#include "support/ui_wait.hpp"
#include "webkit/webkit_engine.hpp"
#include "webkit/webkit_pane.hpp"

using namespace orvanta;
using Clock = std::chrono::steady_clock;

namespace {

int page_ms() {
    const char* v = std::getenv("PAGE_MS");
    return v ? std::atoi(v) : 100;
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

// The worst gap between two runs of a 1 ms timer while it is armed.
struct LoopWatch {
    Clock::time_point last = Clock::now();
    double worst = 0;
    sigc::connection timer = Glib::signal_timeout().connect(
        [this] {
            worst = std::max(worst, ms_since(last));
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
    const int hold = page_ms();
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
    setup.shop_captions = {"SwagVault", "EGRICH", "MySuperSales", "BroGame"};
    setup.make_check_pane = [] { return std::make_unique<WebKitPane>(); };
    int notices = 0;
    setup.notify = [&](const WatchNotice&) { return ++notices, true; };
    setup.tell = [](const std::string& t) { std::fprintf(stderr, "told: %s\n", t.c_str()); };
    auto watch_owner = std::make_unique<PriceWatch>(setup);
    PriceWatch& watch = *watch_owner;
    test::wait_until([&] { return watch.file_read(); });
    for (int n = 1; n <= 20; ++n)
        watch.watch(
            {1 + n % 4, server.url("/w" + std::to_string(n)), "Realm 7", "Realm 7 \u00b7 Horde", "10,000 g", "USD"},
            {1, "$0.01"});

    std::printf("| round | time (ms) | limit 20 × (%.0f + 150) ms | worst loop gap (ms) | prices read |\n", load_ms);
    std::printf("|---|---|---|---|---|\n");
    const double limit = 20 * (load_ms + 150);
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
        std::printf("| %d | %.0f | %.0f | %.1f | %d of 20 |\n", r, took, limit, loop.worst, read);
        all_within = all_within && took <= limit && read == 20;
    }
    std::printf("\npage held by the server %d ms; page load in a pane that is up: %.0f ms (median of 5)\n", hold,
                load_ms);
    watch_owner.reset();  // its last save done
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return all_within ? 0 : 1;
}
