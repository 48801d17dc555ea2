#include "webkit/lost_start_watch.hpp"

#include <gtest/gtest.h>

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

enum class Step { issue, alive, stop, ended, check };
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
         {{Step::issue, 0ms}, {Step::alive, 40ms}, {Step::check, 1000ms}, {Step::check, 60000ms}}},
        {"the wait is not over at 999 ms",
         {{Step::issue, 0ms}, {Step::check, 999ms}, {Step::check, 1000ms, load_again}}},
        {"loads again at 1 s, then ends the process first 2 s and 4 s later, then leaves it",
         {{Step::issue, 0ms},
          {Step::check, 1000ms, load_again},
          {Step::check, 2999ms},
          {Step::check, 3000ms, end_and_load},
          {Step::check, 6999ms},
          {Step::check, 7000ms, end_and_load},
          {Step::check, 15000ms},
          {Step::check, 60000ms}}},
        {"a sign after the first load again ends the watch",
         {{Step::issue, 0ms}, {Step::check, 1000ms, load_again}, {Step::alive, 1200ms}, {Step::check, 3000ms}}},
        {"a late check loads again once, not once per missed wait",
         {{Step::issue, 0ms}, {Step::check, 5000ms, load_again}, {Step::check, 5001ms}}},
        {"the process ends before a sign: loaded again at once, still watched",
         {{Step::issue, 0ms},
          {Step::ended, 300ms, std::nullopt, page},
          {Step::check, 1000ms, load_again},
          {Step::ended, 1100ms, std::nullopt, page},
          {Step::alive, 1200ms},
          {Step::ended, 1300ms},
          {Step::check, 3000ms}}},
        {"stopped: nothing to load again", {{Step::issue, 0ms}, {Step::stop, 500ms}, {Step::check, 1000ms}}},
        {"a new load is watched afresh, with its own waits",
         {{Step::issue, 0ms},
          {Step::check, 1000ms, load_again},
          {Step::issue, 1500ms},
          {Step::check, 2499ms},
          {Step::check, 2500ms, load_again}}},
        {"nothing issued, nothing due",
         {{Step::check, 1000ms}, {Step::alive, 1001ms}, {Step::ended, 1002ms}, {Step::check, 5000ms}}},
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
                case Step::alive:
                    watch.load_alive();
                    break;
                case Step::stop:
                    watch.stop_watching();
                    break;
                case Step::ended:
                    EXPECT_EQ(watch.web_process_ended(), e.reload);
                    break;
                case Step::check:
                    EXPECT_EQ(watch.due(t0 + e.at), e.expect);
                    break;
            }
        }
    }
}

TEST(LostStartWatch, NextCheckIsTheEndOfTheCurrentWait) {
    LostStartWatch watch;
    EXPECT_EQ(watch.next_check(), std::nullopt);
    watch.load_issued(page, t0);
    EXPECT_EQ(watch.next_check(), t0 + 1000ms);
    ASSERT_TRUE(watch.due(t0 + 1000ms));
    EXPECT_EQ(watch.next_check(), t0 + 3000ms);
    watch.load_alive();
    EXPECT_EQ(watch.next_check(), std::nullopt);
}

// An engine that swallows the first loads it is given, as the stuck start
// does, and otherwise asks its policy question 30 ms after a load.
namespace {
struct SwallowingEngine {
    int swallow;
    std::vector<LostStartWatch::Time> loads;
    std::optional<LostStartWatch::Time> question_at;
    int ends = 0;
    void load(LostStartWatch::Time now) {
        loads.push_back(now);
        if (static_cast<int>(loads.size()) > swallow) question_at = now + 30ms;
    }
};
// The pane's part: a load, then the watch's checks on time, for 30 s.
SwallowingEngine run_pane(int swallow) {
    SwallowingEngine engine{swallow, {}, {}, 0};
    LostStartWatch watch;
    watch.load_issued(page, t0);
    engine.load(t0);
    for (auto now = t0; now < t0 + 30s; now += 10ms) {
        if (engine.question_at && now >= *engine.question_at) {
            watch.load_alive();
            engine.question_at.reset();
        }
        if (const auto next = watch.next_check(); next && now >= *next)
            if (const auto again = watch.due(now)) {
                if (again->end_web_process) ++engine.ends;
                engine.load(now);
            }
    }
    return engine;
}
}  // namespace

TEST(LostStartWatch, AStuckStartIsLoadedAgainUntilTheEngineTakesIt) {
    struct Case {
        int swallowed;
        std::vector<std::chrono::milliseconds> loads;
        int ends;  // of the web process, before a load
    };
    const Case cases[] = {
        {0, {0ms}, 0},
        {1, {0ms, 1000ms}, 0},
        {2, {0ms, 1000ms, 3000ms}, 1},
        {3, {0ms, 1000ms, 3000ms, 7000ms}, 2},
        {4, {0ms, 1000ms, 3000ms, 7000ms}, 2},  // given up: the engine keeps it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.swallowed);
        const SwallowingEngine engine = run_pane(c.swallowed);
        std::vector<std::chrono::milliseconds> at;
        for (auto t : engine.loads) at.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(t - t0));
        EXPECT_EQ(at, c.loads);
        EXPECT_EQ(engine.ends, c.ends);
    }
}
