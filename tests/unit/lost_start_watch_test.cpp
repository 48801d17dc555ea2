#include "webkit/lost_start_watch.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

using namespace orvanta;
using namespace std::chrono_literals;

namespace {
const LostStartWatch::Time t0{};
const std::string page = "http://a.test/p1";
const LostStartWatch::Again load_again{page, false};
const LostStartWatch::Again end_and_load{page, true};

enum class Step { issue, up, alive, stop, ended, check };
struct Event {
    Step step;
    std::chrono::milliseconds at;
    std::optional<LostStartWatch::Again> expect = std::nullopt;  // check: what it asks for
    std::optional<std::string> reload = std::nullopt;            // ended: the load it asks for at once
};
}  // namespace

TEST(LostStartWatch, LoadsAgainOnlyWhatShowedNoSignInTime) {
    struct Case {
        const char* name;
        std::vector<Event> events;
    };
    const Case cases[] = {
        {"a sign before the wait ends: nothing more, ever",
         {{Step::up, 0ms}, {Step::issue, 0ms}, {Step::alive, 40ms}, {Step::check, 1000ms}, {Step::check, 60000ms}}},
        {"the wait is not over at 999 ms",
         {{Step::up, 0ms}, {Step::issue, 0ms}, {Step::check, 999ms}, {Step::check, 1000ms, load_again}}},
        {"loads again at 1 s, then ends the process first 2 s and 4 s later, then leaves it",
         {{Step::up, 0ms},
          {Step::issue, 0ms},
          {Step::check, 1000ms, load_again},
          {Step::check, 2999ms},
          {Step::check, 3000ms, end_and_load},
          {Step::up, 3000ms},
          {Step::check, 6999ms},
          {Step::check, 7000ms, end_and_load},
          {Step::up, 7000ms},
          {Step::check, 15000ms},
          {Step::check, 60000ms}}},
        {"a sign after the first load again ends the watch",
         {{Step::up, 0ms},
          {Step::issue, 0ms},
          {Step::check, 1000ms, load_again},
          {Step::alive, 1200ms},
          {Step::check, 3000ms}}},
        {"a late check loads again once, not once per missed wait",
         {{Step::up, 0ms}, {Step::issue, 0ms}, {Step::check, 5000ms, load_again}, {Step::check, 5001ms}}},
        {"a process still starting is waited for: the waits count once it is up",
         {{Step::issue, 0ms},
          {Step::check, 1000ms},
          {Step::check, 20000ms},
          {Step::up, 20000ms},
          {Step::check, 20999ms},
          {Step::check, 21000ms, load_again}}},
        {"after its own end the watch waits for the next process to come up",
         {{Step::up, 0ms},
          {Step::issue, 0ms},
          {Step::check, 1000ms, load_again},
          {Step::check, 3000ms, end_and_load},
          {Step::ended, 3000ms, std::nullopt, page},
          {Step::check, 7000ms},
          {Step::check, 30000ms},
          {Step::up, 30000ms},
          {Step::check, 33999ms},
          {Step::check, 34000ms, end_and_load},
          {Step::up, 35000ms},
          {Step::check, 43000ms},
          {Step::up, 43000ms},
          {Step::check, 90000ms}}},
        {"a process that has not come up 30 s after its load is one never made: the waits count from then",
         {{Step::issue, 0ms},
          {Step::check, 29999ms},
          {Step::check, 30000ms, load_again},
          {Step::check, 31999ms},
          {Step::check, 32000ms, end_and_load},
          {Step::ended, 32000ms, std::nullopt, page},
          {Step::up, 32500ms},
          {Step::check, 36499ms},
          {Step::check, 36500ms, end_and_load}}},
        {"nor after its own end: the next one not up in 30 s is taken for never made too",
         {{Step::up, 0ms},
          {Step::issue, 0ms},
          {Step::check, 1000ms, load_again},
          {Step::check, 3000ms, end_and_load},
          {Step::ended, 3000ms, std::nullopt, page},
          {Step::check, 32999ms},
          {Step::check, 33000ms, end_and_load}}},
        {"the process ends before a sign: loaded again at once, the next process waited for",
         {{Step::up, 0ms},
          {Step::issue, 0ms},
          {Step::ended, 300ms, std::nullopt, page},
          {Step::check, 1000ms},
          {Step::up, 1100ms},
          {Step::check, 2099ms},
          {Step::check, 2100ms, load_again},
          {Step::ended, 2200ms, std::nullopt, page},
          {Step::check, 4100ms},
          {Step::alive, 4200ms},
          {Step::ended, 4300ms},
          {Step::up, 4400ms},
          {Step::check, 9000ms}}},
        {"stopped: nothing to load again",
         {{Step::up, 0ms}, {Step::issue, 0ms}, {Step::stop, 500ms}, {Step::check, 1000ms}, {Step::ended, 1100ms}}},
        {"a new load is watched afresh, with its own waits",
         {{Step::up, 0ms},
          {Step::issue, 0ms},
          {Step::check, 1000ms, load_again},
          {Step::issue, 1500ms},
          {Step::check, 2499ms},
          {Step::check, 2500ms, load_again}}},
        {"nothing issued, nothing due",
         {{Step::up, 0ms}, {Step::check, 1000ms}, {Step::alive, 1001ms}, {Step::ended, 1002ms}, {Step::check, 5000ms}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LostStartWatch watch;
        for (const Event& e : c.events) {
            SCOPED_TRACE(e.at.count());
            switch (e.step) {
                case Step::issue:
                    watch.load_issued(page, t0 + e.at);
                    break;
                case Step::up:
                    watch.web_process_up(t0 + e.at);
                    break;
                case Step::alive:
                    watch.load_alive();
                    break;
                case Step::stop:
                    watch.stop_watching();
                    break;
                case Step::ended:
                    EXPECT_EQ(watch.web_process_ended(t0 + e.at), e.reload);
                    break;
                case Step::check:
                    EXPECT_EQ(watch.due(t0 + e.at), e.expect);
                    break;
            }
        }
    }
}

TEST(LostStartWatch, NextCheckIsTheEndOfTheCurrentWaitOrOfTheLongestStart) {
    LostStartWatch watch;
    EXPECT_EQ(watch.next_check(), std::nullopt);
    watch.load_issued(page, t0);
    EXPECT_EQ(watch.next_check(), t0 + 30s);  // starting
    watch.web_process_up(t0 + 200ms);
    EXPECT_EQ(watch.next_check(), t0 + 1200ms);
    ASSERT_TRUE(watch.due(t0 + 1200ms));
    EXPECT_EQ(watch.next_check(), t0 + 3200ms);
    EXPECT_EQ(watch.web_process_ended(t0 + 3000ms), page);
    EXPECT_EQ(watch.next_check(), t0 + 33000ms);
    watch.web_process_up(t0 + 4000ms);
    EXPECT_EQ(watch.next_check(), t0 + 6000ms);
    watch.load_alive();
    EXPECT_EQ(watch.next_check(), std::nullopt);
}

// An engine that swallows the first loads it is given, as the lost start
// does, and otherwise asks its policy question 30 ms after a load, once its
// web process is up; each process takes `start` to come up, as behind a slow
// sandbox.
namespace {
struct SwallowingEngine {
    int swallow;
    std::chrono::milliseconds start;
    std::vector<LostStartWatch::Time> loads;
    LostStartWatch::Time up_at;
    std::optional<LostStartWatch::Time> question_at;
    int ends = 0;
    void load(LostStartWatch::Time now) {
        loads.push_back(now);
        if (static_cast<int>(loads.size()) > swallow) question_at = std::max(now, up_at) + 30ms;
    }
};
// The pane's part: a load, then the watch's checks on time, for 60 s.
SwallowingEngine run_pane(int swallow, std::chrono::milliseconds start) {
    SwallowingEngine engine{swallow, start, {}, t0 + start, {}, 0};
    LostStartWatch watch;
    bool said_up = false;
    watch.load_issued(page, t0);
    engine.load(t0);
    const auto say_up = [&](LostStartWatch::Time now) {
        if (!said_up && now >= engine.up_at) {
            watch.web_process_up(now);
            said_up = true;
        }
    };
    for (auto now = t0; now < t0 + 60s; now += 10ms) {
        say_up(now);
        if (engine.question_at && now >= *engine.question_at) {
            watch.load_alive();
            engine.question_at.reset();
        }
        if (const auto next = watch.next_check(); next && now >= *next)
            if (const auto again = watch.due(now)) {
                if (again->end_web_process) {
                    ++engine.ends;
                    engine.up_at = now + start;
                    said_up = false;
                    watch.web_process_ended(now);  // as the engine reports the pane's own end
                }
                engine.load(now);
                say_up(now);
            }
    }
    return engine;
}
}  // namespace

TEST(LostStartWatch, AStuckStartIsLoadedAgainUntilTheEngineTakesItAndASlowOneIsNeverEnded) {
    struct Case {
        int swallowed;
        std::chrono::milliseconds start;  // of each web process
        std::vector<std::chrono::milliseconds> loads;
        int ends;  // of the web process, before a load
    };
    const Case cases[] = {
        {0, 0ms, {0ms}, 0},
        {1, 0ms, {0ms, 1000ms}, 0},
        {2, 0ms, {0ms, 1000ms, 3000ms}, 1},
        {3, 0ms, {0ms, 1000ms, 3000ms, 7000ms}, 2},
        {4, 0ms, {0ms, 1000ms, 3000ms, 7000ms}, 2},  // given up: the engine keeps it
        // Behind a sandbox that takes seconds to start each process: its
        // waits count once it is up.
        {0, 2000ms, {0ms}, 0},
        {0, 3500ms, {0ms}, 0},
        {0, 30000ms, {0ms}, 0},
        {1, 3500ms, {0ms, 4500ms}, 0},
        {2, 2000ms, {0ms, 3000ms, 5000ms}, 1},
        {3, 2000ms, {0ms, 3000ms, 5000ms, 11000ms}, 2},
        {3, 5000ms, {0ms, 6000ms, 8000ms, 17000ms}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.swallowed << " swallowed, each process up after " << c.start.count()
                                        << " ms");
        const SwallowingEngine engine = run_pane(c.swallowed, c.start);
        std::vector<std::chrono::milliseconds> at;
        for (auto t : engine.loads) at.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(t - t0));
        EXPECT_EQ(at, c.loads);
        EXPECT_EQ(engine.ends, c.ends);
    }
}
