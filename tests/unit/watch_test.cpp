/*
 * Drives Watching by hand, with no real clock and no network: the tests pass in the times and what
 * a page load found. A round begins with check_now or due, whose Step may name a page to load;
 * page_read then takes the answer under that load's check number and returns a Step with notices,
 * a further page or the wish to save. Watches keep their last price, seen price and history
 * between these calls. Other tests cover the texts made from prices, changes and histories.
 */
#include "prices/watch.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

using namespace orvanta;
using namespace std::chrono_literals;

namespace {

// Two clocks run side by side: this one decides when checks are due and when a load has taken too
// long, wall0 is what histories record.
const Watching::Time t0{};
constexpr std::int64_t wall0 = 1'735'911'900;  // 2025-01-03 13:45:00 UTC
// Shop numbers count from 1 in this order, so shop 2 is EGRICH in a notice title.
const std::array<std::string, 4> captions = {"SwagVault", "EGRICH", "MySuperSales", "BroGame"};
const std::string page_a = "http://shop-a.test/prices?region=us";
const std::string page_b = "http://shop-b.test/eu";

WatchTarget target(std::string row, std::string page = page_a, int shop = 1, std::string amount = "10,000 g") {
    return {shop, std::move(page), "Amberwatch", std::move(row), std::move(amount), "USD"};
}

// For amounts of 0 or more: 11005 splits into 110 and 05 and gives "$110.05". There is no
// thousands separator. The casts give %lld the type it requires wherever std::int64_t is a plain
// long.
WatchPrice usd(std::int64_t cents) {
    char text[32];
    std::snprintf(text, sizeof text, "$%lld.%02lld", static_cast<long long>(cents / 100),
                  static_cast<long long>(cents % 100));
    return {cents, text};
}

// Same currency as target() gives, and the same amount by default, so a line matches a watch as
// soon as the rows are equal.
PageLine line(std::string row, std::int64_t cents, std::string amount = "10,000 g") {
    return {std::move(row), std::move(amount), "USD", usd(cents)};
}

PageReading read_from(std::string address, std::vector<PageLine> lines) { return {true, "", address, lines}; }
PageReading failed_load(std::string why) { return {false, std::move(why), "", {}}; }

// What one check of the watch's page finds.
struct Found {
    enum Kind { price, gone, moved, failed } kind;
    std::int64_t cents = 0;
    std::string reason = {};
};
// The line of another realm makes sure a price is found by its row and not by being first. The
// moved page does carry the watch's row, so it tests that nothing is read from another host.
PageReading reading_of(const Found& f, const std::string& row) {
    switch (f.kind) {
        case Found::price:
            return read_from(page_a, {line("Other realm", 999), line(row, f.cents)});
        case Found::gone:
            return read_from(page_a, {line("Other realm", 999)});
        case Found::moved:
            return read_from("http://elsewhere.test/prices", {line(row, f.cents)});
        case Found::failed:
            break;
    }
    return failed_load(f.reason);
}

}  // namespace

TEST(WatchRules, TellsAChangedPriceAndEachStateOnceAsItBegins) {
    const std::string row = "Amberwatch · Horde · 10 min · in stock";
    struct Case {
        const char* name;
        std::optional<std::int64_t> below;                  // the threshold, in cents
        std::vector<std::pair<Found, std::string>> checks;  // what a check finds, and the body told ("": none)
    };
    // The threshold is strict: $112.00 is not below $112.00. The $112.50 is not told, yet $111.99
    // is compared with it: -51 / 11250 is -0.453 per cent, given as 0.5. Failed and moved count as
    // one state, so going from one to the other is silent; gone in between ends it, and the next
    // moved is told again. After checks without a price the comparison is still with the last one
    // read: (10000 - 11334) / 11334 is -11.8 per cent.
    const Case cases[] = {
        {"every change is told, with the change from the last price",
         std::nullopt,
         {{{Found::price, 11000}, "$110.00, was $113.34 (\u22122.9 %)"},
          {{Found::price, 11000}, ""},
          {{Found::price, 11334}, "$113.34, was $110.00 (+3.0 %)"},
          {{Found::price, 11335}, "$113.35, was $113.34 (+0.0 %)"}}},
        {"with a threshold, only prices below it; the last price moves on all the same",
         11200,
         {{{Found::price, 11250}, ""},
          {{Found::price, 11199}, "$111.99, was $112.50 (\u22120.5 %)"},
          {{Found::price, 11200}, ""},
          {{Found::price, 11100}, "$111.00, was $112.00 (\u22120.9 %)"},
          {{Found::price, 11100}, ""}}},
        {"not on the page any more: told when it begins, not at every check",
         std::nullopt,
         {{{Found::gone}, "not on the page any more"},
          {{Found::gone}, ""},
          {{Found::price, 11334}, ""},
          {{Found::gone}, "not on the page any more"}}},
        {"failing checks: told when failing begins, page moved and a failed load alike",
         std::nullopt,
         {{{Found::failed, 0, "Could not connect: Connection refused"},
           "could not check: Could not connect: Connection refused"},
          {{Found::failed, 0, "Not Found"}, ""},
          {{Found::moved}, ""},
          {{Found::gone}, "not on the page any more"},
          {{Found::moved}, "page moved"},
          {{Found::price, 10000}, "$100.00, was $113.34 (\u221211.8 %)"}}},
        {"states are told whatever the threshold",
         100,
         {{{Found::gone}, "not on the page any more"},
          {{Found::failed, 0, "timed out"}, "could not check: timed out"}}},
        {"from a price of 0 there is no per cent to give",
         std::nullopt,
         {{{Found::price, 0}, "$0.00, was $113.34 (\u2212100.0 %)"}, {{Found::price, 150}, "$1.50, was $0.00"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Watching watching(captions);
        watching.started(t0);
        const auto id = watching.add(target(row), usd(11334), t0, wall0);
        if (c.below) watching.set_below(id, usd(*c.below));
        auto now = t0;
        std::int64_t wall = wall0;
        for (const auto& [found, body] : c.checks) {
            now += 15min;
            wall += 900;
            const auto start = watching.check_now(now);
            ASSERT_TRUE(start.load);
            const auto step = watching.page_read(start.load->check, reading_of(found, row), now + 2s, wall);
            EXPECT_TRUE(step.end_load);
            EXPECT_TRUE(step.save);
            if (body.empty()) {
                // The streamed body is evaluated only when the expectation fails, so front() is
                // not called on an empty list.
                EXPECT_TRUE(step.notices.empty()) << step.notices.front().body;
            } else {
                ASSERT_EQ(step.notices.size(), 1u);
                EXPECT_EQ(step.notices[0].body, body);
                EXPECT_EQ(step.notices[0].title, "SwagVault: " + row + ", 10,000 g");
                EXPECT_EQ(step.notices[0].shop, 1);
                EXPECT_EQ(step.notices[0].watch, id);
            }
        }
        // Silent checks are recorded as well, one entry each.
        EXPECT_EQ(watching.find(id)->history.size(), c.checks.size());
    }
}

TEST(WatchRules, APageThatChangesItsPriceEverySecondGivesOneNoticePerCheck) {
    // The page writes the row again and again while it is read: the first
    // line of the watch's row, amount and currency is its price.
    Watching watching(captions);
    watching.started(t0);
    const auto id = watching.add(target("Amberwatch"), usd(11334), t0, wall0);
    const auto start = watching.check_now(t0 + 1min);
    const auto step =
        watching.page_read(start.load->check,
                           read_from(page_a, {line("Amberwatch", 11001), line("Amberwatch", 11002),
                                              line("Amberwatch", 11003), line("Amberwatch", 11000, "5,000 g")}),
                           t0 + 1min + 1s, wall0 + 61);
    // Three lines match and the first wins: (11001 - 11334) / 11334 is -2.9 per cent. The 5,000 g
    // line is of another amount and is passed over.
    ASSERT_EQ(step.notices.size(), 1u);
    EXPECT_EQ(step.notices[0].body, "$110.01, was $113.34 (\u22122.9 %)");
    EXPECT_EQ(watching.find(id)->last, usd(11001));
    EXPECT_EQ(watching.find(id)->history.size(), 1u);
}

TEST(WatchRules, RoundsComeThirtySecondsAfterStartThenAtTheInterval) {
    Watching watching(captions);
    std::vector<Watch> kept(1);
    kept[0].target = target("Amberwatch");
    kept[0].first = kept[0].last = kept[0].seen = usd(11334);
    watching.restore(kept, 15);
    watching.started(t0);
    // The restored watch is due soon after the start; one added while running waits a full
    // interval instead.
    ASSERT_EQ(watching.next_due(), t0 + 30s);
    EXPECT_FALSE(watching.due(t0 + 29999ms, wall0).load);
    const auto first = watching.due(t0 + 30s, wall0 + 30);
    ASSERT_TRUE(first.load);
    EXPECT_EQ(first.load->address, page_a);
    EXPECT_EQ(first.load->text, "Amberwatch");
    EXPECT_TRUE(watching.round_running());
    // While a check runs, the next thing due is its end.
    EXPECT_EQ(watching.next_due(), t0 + 60s);
    const auto end =
        watching.page_read(first.load->check, read_from(page_a, {line("Amberwatch", 11334)}), t0 + 32s, wall0 + 32);
    EXPECT_FALSE(end.load);
    // The price is unchanged but the history has grown, so there is something to save.
    EXPECT_TRUE(end.save);
    EXPECT_FALSE(watching.round_running());
    // Counted from the end of the round at 32 s, not from its start at 30 s.
    EXPECT_EQ(watching.next_due(), t0 + 32s + 15min);
    EXPECT_FALSE(watching.due(t0 + 32s + 15min - 1ms, wall0).load);

    // Another interval counts from the end of the last round; others are refused.
    EXPECT_TRUE(watching.set_check_minutes(5).save);
    // The new interval is laid on the same round end, so no round is needed for it to take hold.
    EXPECT_EQ(watching.next_due(), t0 + 32s + 5min);
    for (const int refused : {0, 7, 15 * 60, -5}) EXPECT_FALSE(watching.set_check_minutes(refused).save);
    EXPECT_EQ(watching.check_minutes(), 5);
    EXPECT_TRUE(watching.set_check_minutes(60).save);
    EXPECT_EQ(watching.next_due(), t0 + 32s + 60min);
    EXPECT_TRUE(watching.due(t0 + 32s + 60min, wall0).load);
}

TEST(WatchRules, ARoundLoadsOnePageAtATimeAndWatchesOfOnePageShareItsLoad) {
    Watching watching(captions);
    watching.started(t0);
    const auto a1 = watching.add(target("Amberwatch"), usd(11334), t0, wall0);
    const auto b = watching.add(target("Kel'Thuzad", page_b, 2), usd(5000), t0, wall0);
    // Added after page_b's watch, yet checked with the first load: the round goes by pages, not by
    // watches.
    const auto a2 = watching.add(target("Amberwatch", page_a, 1, "5,000 g"), usd(5800), t0, wall0);
    EXPECT_EQ(watching.add(target("Amberwatch"), usd(1), t0, wall0), a1) << "a line is watched once";
    ASSERT_EQ(watching.watches().size(), 3u);

    const auto first = watching.check_now(t0 + 1min);
    ASSERT_TRUE(first.load);
    EXPECT_EQ(first.load->address, page_a);
    // Pages done and pages in the round: three watches, but two pages.
    EXPECT_EQ(watching.round_progress(), (std::pair<std::size_t, std::size_t>{0, 2}));
    EXPECT_FALSE(watching.check_now(t0 + 1min).load) << "Check now while a round runs starts none";
    // A read for another check (one ended before) changes nothing.
    EXPECT_EQ(watching.page_read(first.load->check + 7, failed_load("x"), t0 + 1min, wall0), Watching::Step{});

    const auto second = watching.page_read(
        first.load->check, read_from(page_a, {line("Amberwatch", 11000), line("Amberwatch", 5700, "5,000 g")}),
        t0 + 61s, wall0 + 61);
    EXPECT_EQ(second.notices.size(), 2u);
    ASSERT_TRUE(second.load);
    EXPECT_EQ(second.load->address, page_b);
    EXPECT_FALSE(second.save) << "written after the round";
    EXPECT_EQ(watching.find(a1)->last.cents, 11000);
    EXPECT_EQ(watching.find(a2)->last.cents, 5700);
    EXPECT_TRUE(watching.find(b)->history.empty());

    // The page takes too long: failed at 30 s, not a moment before.
    EXPECT_EQ(watching.due(t0 + 61s + 29999ms, wall0), Watching::Step{});
    // The second load began at 61 s, when the first was answered, so its 30 s end at 91 s. The
    // round ends with it, hence the save and no further load.
    const auto late = watching.due(t0 + 91s, wall0 + 91);
    EXPECT_TRUE(late.end_load);
    EXPECT_TRUE(late.save);
    EXPECT_FALSE(late.load);
    ASSERT_EQ(late.notices.size(), 1u);
    EXPECT_EQ(late.notices[0].body, "could not check: the page took longer than 30 s");
    EXPECT_EQ(late.notices[0].title, "EGRICH: Kel'Thuzad, 10,000 g");
    EXPECT_EQ(watching.find(b)->history.back().kind, CheckKind::failed);
    // Its answer, coming after all, is too late to count.
    EXPECT_EQ(watching.page_read(second.load->check, read_from(page_b, {line("Kel'Thuzad", 1)}), t0 + 95s, wall0),
              Watching::Step{});
    EXPECT_EQ(watching.find(b)->history.size(), 1u);
}

// What counts is host and port, the host without regard to case: another path or a change to https
// is still the same place, while port 8080, another host, or the address quoted in a query is not.
TEST(WatchRules, PageMovedReadsNothingOfTheOtherHost) {
    const struct {
        const char* ended_at;
        CheckKind kind;
    } cases[] = {
        {"http://shop-a.test/prices?region=us", CheckKind::price},
        {"http://SHOP-A.test/other/path", CheckKind::price},
        {"https://shop-a.test/prices", CheckKind::price},
        {"http://shop-b.test/prices?region=us", CheckKind::moved},
        {"http://shop-a.test:8080/prices?region=us", CheckKind::moved},
        {"http://evil.test/?http://shop-a.test/", CheckKind::moved},
        {"about:blank", CheckKind::moved},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ended_at);
        Watching watching(captions);
        const auto id = watching.add(target("Amberwatch"), usd(11334), t0, wall0);
        // started() was not called; check_now runs a round without it.
        const auto start = watching.check_now(t0);
        watching.page_read(start.load->check, read_from(c.ended_at, {line("Amberwatch", 9000)}), t0 + 1s, wall0);
        const Watch& w = *watching.find(id);
        EXPECT_EQ(w.history.back().kind, c.kind);
        // Each page offers 9000, so a last price still at 11334 shows that the moved page was not
        // read.
        EXPECT_EQ(w.last.cents, c.kind == CheckKind::price ? 9000 : 11334);
    }
}

// The removed watch's row is missing from the answer; it must not be reported as gone, and the
// load goes on for the other watch of that page.
TEST(WatchRules, AWatchRemovedWhileItsPageLoadsGetsNoOutcome) {
    Watching watching(captions);
    const auto a = watching.add(target("Amberwatch"), usd(11334), t0, wall0);
    const auto c = watching.add(target("Kazzak"), usd(9000), t0, wall0);
    const auto start = watching.check_now(t0);
    EXPECT_TRUE(watching.remove(a).save);
    EXPECT_EQ(watching.remove(a), Watching::Step{});
    const auto step = watching.page_read(start.load->check, read_from(page_a, {line("Kazzak", 8000)}), t0 + 1s, wall0);
    ASSERT_EQ(step.notices.size(), 1u);
    EXPECT_EQ(step.notices[0].watch, c);
    EXPECT_EQ(watching.watches().size(), 1u);
}

// With nothing watched there is no next time at all, so the hour that passes leaves no overdue
// round behind. The first watch is due 15 minutes after it was added at t0 + 2h.
TEST(WatchRules, NoWatchNoRoundAndTheFirstWatchIsCheckedAnIntervalLater) {
    Watching watching(captions);
    watching.started(t0);
    EXPECT_EQ(watching.next_due(), std::nullopt);
    EXPECT_FALSE(watching.due(t0 + 1h, wall0).load);
    // A round with nothing to check ends at once.
    EXPECT_FALSE(watching.check_now(t0 + 1h).load);
    watching.add(target("Amberwatch"), usd(11334), t0 + 2h, wall0);
    EXPECT_EQ(watching.next_due(), t0 + 2h + 15min);
}

// 10,001 checks against a limit of 10,000 drop the one with i = 1, so the entries left run from
// wall0 + 2 to wall0 + 10,001.
TEST(WatchRules, HistoryKeepsTheLastTenThousandChecks) {
    Watching watching(captions);
    const auto id = watching.add(target("Amberwatch"), usd(11334), t0, wall0);
    auto now = t0;
    for (std::int64_t i = 1; i <= 10'001; ++i) {
        now += 1min;
        const auto start = watching.check_now(now);
        watching.page_read(start.load->check, read_from(page_a, {line("Amberwatch", 11334)}), now, wall0 + i);
    }
    const Watch& w = *watching.find(id);
    ASSERT_EQ(w.history.size(), 10'000u);
    EXPECT_EQ(w.history.front().time, wall0 + 2);
    EXPECT_EQ(w.history.back().time, wall0 + 10'001);
}

// The mark compares the last price with the seen one, and seen() brings the seen price up to the
// last. After 11000 is seen, 11500 is up; back at 11000 nothing is left to show, though two checks
// read a change.
TEST(WatchRules, TheChangeShowsUntilTheWindowIsSeen) {
    Watching watching(captions);
    const auto id = watching.add(target("Amberwatch"), usd(11334), t0, wall0);
    const auto mark = [&] { return watching.mark_for(1, "Amberwatch", "10,000 g", "USD"); };
    EXPECT_EQ(mark(), Direction::none);
    const auto read = [&](std::int64_t cents) {
        const auto start = watching.check_now(t0);
        watching.page_read(start.load->check, read_from(page_a, {line("Amberwatch", cents)}), t0, wall0);
    };
    read(11000);
    EXPECT_EQ(mark(), Direction::down);
    EXPECT_EQ(watching.mark_for(2, "Amberwatch", "10,000 g", "USD"), Direction::none) << "another shop's line";
    EXPECT_EQ(watching.mark_for(1, "Amberwatch", "5,000 g", "USD"), Direction::none) << "another amount";
    EXPECT_TRUE(watching.seen().save);
    EXPECT_EQ(mark(), Direction::none);
    EXPECT_FALSE(watching.seen().save) << "nothing new to see";
    read(11500);
    EXPECT_EQ(unseen_change(*watching.find(id)), Direction::up);
    read(11000);
    EXPECT_EQ(mark(), Direction::none) << "back where it was when last seen";
}

// Rounds to one decimal with halves away from zero: 10000 to 10005 is 0.05 and gives +0.1, 10004
// gives +0.0. The sign tells the direction even when the figure rounds to 0.0; equal prices have
// none. From 1 to 999,999,999,999,999,999 the change times 100 is about 10^20, more than 64 bits
// hold, so plain 64-bit arithmetic would overflow.
TEST(WatchTexts, ChangeInPerCent) {
    const struct {
        std::int64_t from, to;
        std::optional<std::string> text;
    } cases[] = {
        {11334, 11000, "\u22122.9"},
        {11000, 11334, "+3.0"},
        {11334, 11334, "0.0"},
        {10000, 10005, "+0.1"},
        {10000, 10004, "+0.0"},
        {10000, 9996, "\u22120.0"},
        {10000, 9995, "\u22120.1"},
        {100, 0, "\u2212100.0"},
        {1, 250'000'000'000, "+24999999999900.0"},
        {0, 5, std::nullopt},
        {0, 0, std::nullopt},
        {3, 4, "+33.3"},
        {10000, 10015, "+0.2"},
        {10000, 9985, "\u22120.2"},
        {1, 999'999'999'999'999'999, "+99999999999999999800.0"},
        {999'999'999'999'999'999, 1, "\u2212100.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        EXPECT_EQ(change_text(c.from, c.to), c.text);
    }
}

// A time of the same day is given alone, one of another day with its date. Once there are checks,
// the newest decides: a price gives its time, the other kinds their state.
TEST(WatchTexts, WhenLastChecked) {
    // The tests run in UTC.
    EXPECT_EQ(clock_text(wall0, wall0 + 3600), "13:45");
    EXPECT_EQ(clock_text(wall0, wall0 + 86400), "3 Jan 13:45");
    // 13 h 45 min before wall0 is midnight, which still belongs to the same day.
    EXPECT_EQ(clock_text(wall0 - 13 * 3600 - 45 * 60, wall0), "00:00");
    Watch w;
    EXPECT_EQ(last_checked_text(w, wall0), "");
    w.history.push_back({wall0, CheckKind::price, usd(1), ""});
    EXPECT_EQ(last_checked_text(w, wall0), "13:45");
    w.history.push_back({wall0, CheckKind::gone, {}, ""});
    EXPECT_EQ(last_checked_text(w, wall0), "not on the page any more");
    w.history.push_back({wall0, CheckKind::moved, {}, ""});
    EXPECT_EQ(last_checked_text(w, wall0), "page moved");
    w.history.push_back({wall0, CheckKind::failed, {}, "Not Found"});
    EXPECT_EQ(last_checked_text(w, wall0), "could not check: Not Found");
}

// wall0 is 13:45 and the last entry is 3600 s later, at 14:45. Three of the five checks read a
// price; the gone and the failed one are the 2 that did not, and they stay out of lowest and
// highest.
TEST(WatchTexts, TheHistoryInWords) {
    Watch w;
    w.first = w.last = usd(11334);
    EXPECT_EQ(history_in_words(w, wall0), "No check yet; $113.34 when watching began");
    w.history.push_back({wall0, CheckKind::gone, {}, ""});
    EXPECT_EQ(history_in_words(w, wall0), "1 check at 13:45: none read a price");
    for (const std::int64_t cents : {11000, 11500, 10890}) {
        w.history.push_back({w.history.back().time + 900, CheckKind::price, usd(cents), ""});
        w.last = usd(cents);
    }
    w.history.push_back({wall0 + 3600, CheckKind::failed, {}, "Not Found"});
    EXPECT_EQ(history_in_words(w, wall0),
              "5 checks from 13:45 to 14:45: lowest $108.90, highest $115.00, last $108.90; 2 read no price");
}

// Saving waits for the end of a round, so the stop has to ask for it or the first page's result
// would stay unwritten. The next round is counted from the stop at 2 s; a second stop finds no
// round and returns an empty step.
TEST(WatchRules, ARoundStoppedByTheWindowClosingKeepsWhatItFoundAndChecksNoMore) {
    Watching watching(captions);
    const auto a = watching.add(target("Amberwatch"), usd(11334), t0, wall0);
    const auto b = watching.add(target("Kazzak", page_b, 2), usd(5000), t0, wall0);
    const auto first = watching.check_now(t0);
    watching.page_read(first.load->check, read_from(page_a, {line("Amberwatch", 11000)}), t0 + 1s, wall0);
    ASSERT_TRUE(watching.round_running());
    const auto stop = watching.stop_round(t0 + 2s);
    EXPECT_TRUE(stop.end_load);
    EXPECT_TRUE(stop.save);
    EXPECT_FALSE(stop.load);
    EXPECT_FALSE(watching.round_running());
    EXPECT_EQ(watching.find(a)->history.size(), 1u);
    EXPECT_TRUE(watching.find(b)->history.empty()) << "its page was never loaded";
    EXPECT_EQ(watching.next_due(), t0 + 2s + 15min);
    EXPECT_EQ(watching.stop_round(t0 + 3s), Watching::Step{}) << "nothing under way";
}
