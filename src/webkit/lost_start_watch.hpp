#pragma once
// WebKitGTK's lost start: a view that shares its web process with others can
// now and then be sent to a page and never start it, with no request, no
// event and no error, and at times the shared process is never even made.
// This watch follows each load the WebKit pane hands to the engine until the
// engine shows it is under way. A live load always asks the pane whether to
// go to the page (the navigation policy) well before any answer of the
// server, so a load that has not asked by then is loaded again; if that
// gives no sign either, the web process is ended before each further load,
// so that the engine makes a new one. A slow server never causes a second
// request: the engine asks before it sends one. Plain C++ with no engine
// header, so that the tests without a display reach it: the WebKit pane
// reports the loads and the engine's signs, and calls due() on time; the
// pane's rules (pane_rules) carry out each load again.
#include <chrono>
#include <optional>
#include <string>

namespace orvanta {

class LostStartWatch {
public:
    using Clock = std::chrono::steady_clock;
    using Time = Clock::time_point;

    // The first wait for a sign; each load again waits twice as long as the one before.
    static constexpr auto first_wait = std::chrono::milliseconds(1000);
    static constexpr int most_loads_again = 3;

    struct Again {
        std::string address;
        bool end_web_process = false;  // first end the process the load never reached
        bool operator==(const Again&) const = default;
    };

    // A load of `address` was handed to the engine: watch it afresh.
    void load_issued(const std::string& address, Time now);
    // The engine acted on the view's load (a policy question, a resource
    // started, a redirect, a commit, a failure, a new window): it is under way.
    void load_alive();
    // Another command: nothing to watch.
    void stop_watching();
    // The view's web process ended. While the load has shown no sign, the
    // page shown is still the one before it: the address to load again at
    // once, the watch going on; else nothing, and the watch ends.
    std::optional<std::string> web_process_ended();

    // When due() should be called next; nothing while no load is watched.
    std::optional<Time> next_check() const;
    // What to do when the watched load has shown no sign by `now`. After the
    // last load again, the load is left to the engine.
    std::optional<Again> due(Time now);

private:
    std::optional<Time> deadline_;
    std::string address_;
    int loads_again_ = 0;
};

}  // namespace orvanta
