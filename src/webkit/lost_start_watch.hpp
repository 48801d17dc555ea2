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
// request: the engine asks before it sends one. Nor is a slow sandbox taken
// for a lost start: the engine starts the web processes one after another,
// each for as long as bwrap takes (seconds on a loaded machine), and a load
// shows no sign until its process is up. So the waits count only from when
// the view's process has come up: a load whose process is still starting is
// neither loaded again (that would cancel it) nor ended (that would start
// the slow part again). But not for ever: a process that has not come up
// `longest_start` after its load was handed over is one the engine never
// made, and the waits count from then. Nor is a load that the page shown
// holds up: a process busy in the page's script (one that never ends, an
// unload handler that loops) takes the load only once the script gives it
// back, and a page that never does is the hang rule's, which ends it and
// says so in the status bar. So right after each load it hands over, the
// pane asks the process a cheap question: the process takes its messages in
// turn, so a load it takes shows its first sign before the answer comes,
// and an answer with no sign before it says the load was lost. Until such an
// answer (or while there is no process to answer, one never made) the watch
// takes no step. Plain C++ with no engine header, so that the tests without
// a display reach it: the WebKit pane reports the loads, the answers and the
// engine's signs, and calls due() on time; the pane's rules (pane_rules)
// carry out each load again.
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
    // Far longer than any sandbox takes to start, even on a loaded machine.
    static constexpr auto longest_start = std::chrono::seconds(30);

    struct Again {
        std::string address;
        bool end_web_process = false;  // first end the process the load never reached
        bool operator==(const Again&) const = default;
    };

    // A load of `address` was handed to the engine: watch it afresh.
    void load_issued(const std::string& address, Time now);
    // The view's web process is up: it answered a question or acted. Until
    // then (the view's first process, or the next after one ended) it is
    // starting, and the watch waits for it.
    void web_process_up(Time now);
    // The pane asks its question right after each load it hands over (a
    // load again too): the number of the question, for answered().
    unsigned question_after_load();
    // The process answered the question of that number. Only the one asked
    // after the watched load last went out counts: the process was free to
    // take that load. True when it counted.
    bool answered(unsigned question);
    // The engine acted on the view's load (a policy question, a resource
    // started, a redirect, a commit, a failure, a new window): it is under way.
    void load_alive();
    // Another command: nothing to watch.
    void stop_watching();
    // The view's web process ended (the pane's own end too). While the load
    // has shown no sign, the page shown is still the one before it: the
    // address to load again at once, the watch going on; else nothing.
    std::optional<std::string> web_process_ended(Time now);

    // When due() should be called next: the end of the current wait, or of
    // the longest start while the process starts; nothing while no load is
    // watched, or the process is up and has not answered since the load.
    std::optional<Time> next_check() const;
    // What to do when the watched load has shown no sign by `now`, though
    // the process answered after it. After the last load again, the load is
    // left to the engine. The process an Again ends makes the next one
    // starting.
    std::optional<Again> due(Time now);

private:
    Clock::duration wait() const { return first_wait * (1 << loads_again_); }
    void load_went_out();  // a load (again) was handed over, or its process ended
    // Nothing holds the load up: the process answered after it, or there is none.
    bool free() const { return free_ || never_made_; }

    bool watching_ = false;
    bool process_up_ = false;
    bool never_made_ = false;          // taken for up: the longest start passed with no process
    unsigned questions_ = 0;           // asked so far
    unsigned asked_ = 0;               // the question asked after the last load; 0 for none yet
    bool free_ = false;                // it was answered: the process was free to take the load
    std::optional<Time> deadline_;     // while watching with the process up
    std::optional<Time> start_limit_;  // while watching with the process starting
    std::string address_;
    int loads_again_ = 0;
};

}  // namespace orvanta
