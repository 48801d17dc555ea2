#pragma once
// Watches a pane's load until the engine shows it is under way. A view that
// shares its web process with others can now and then be sent to a page and
// never start it: no request, no event, no error. A live load always asks the
// pane whether to go to the page (the navigation policy) well before any
// answer of the server, so a load that has not asked by then is loaded again,
// a few times at growing intervals. A slow server never causes a second
// request: the engine asks before it sends one. Plain C++: the WebKit pane
// reports the loads and the engine's signs, and calls due() on time.
#include <chrono>
#include <optional>
#include <string>

namespace orvanta {

class StartWatch {
public:
    using Clock = std::chrono::steady_clock;
    using Time = Clock::time_point;

    // The first wait for a sign; each load again waits twice as long as the one before.
    static constexpr auto first_wait = std::chrono::milliseconds(1000);
    static constexpr int most_loads_again = 3;

    // A load of `address` was handed to the engine: watch it afresh.
    void load_issued(const std::string& address, Time now);
    // The engine acted on the view's load (a policy question, a resource
    // started, a commit, a failure): it is under way.
    void load_alive();
    // Another command, or the view's web process ended: nothing to watch.
    void stop_watching();

    // When due() should be called next; nothing while no load is watched.
    std::optional<Time> next_check() const;
    // The address to load again when the watched load has shown no sign by
    // `now`. After the last load again, the load is left to the engine.
    std::optional<std::string> due(Time now);

    int loads_again() const { return loads_again_; }

private:
    std::optional<Time> deadline_;
    std::string address_;
    int loads_again_ = 0;
};

}  // namespace orvanta
