#pragma once
// Watched prices: lines of the price board that the buyer chose, checked
// again while the program runs. One owner (Watching) takes every event of
// the watch (a timer, "Check now", a page read, the user's changes) and gives
// one Step for the window to carry out: which page to load in a hidden view
// next, which desktop notifications to send, whether to write the watch
// file. Plain C++; the times come in as arguments, so a test is its clock.
//
// - Rounds: the first 30 s after start-up, so the start pages never wait for
//   it; then one every 5, 15, 30 or 60 minutes from the end of the last one.
//   "Check now" starts one at once unless one runs. A round loads one page at
//   a time; watches on the same page and text share its load. A check that
//   has no answer 30 s after its load began has failed.
// - A check gives each of its watches one outcome: the price, "not on the
//   page any more", "page moved" (it ended on another host: nothing of it is
//   read) or "could not check: <why>". Each is kept with its time, at most
//   10,000 per watch, the oldest dropped first.
// - At most one notification per watch and check: a price other than the
//   last one read (below the watch's threshold, where it has one); "not on
//   the page any more", and a check that fails, once when it begins.
// - A watch's line shows which way its price went since the user last saw
//   the watched-prices window, until the user sees it again.
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// A price as its page writes it, and its value in hundredths of the currency.
struct WatchPrice {
    std::int64_t cents = 0;
    std::string text;  // "$113.34", "104,99 €"
    bool operator==(const WatchPrice&) const = default;
};

// What a watch looks for: the board's line it was made from.
struct WatchTarget {
    int shop = 0;          // the shop's page and pane, 1..4
    std::string page;      // the address of the page the line was read from
    std::string text;      // the board's text the page's rows were read for
    std::string row;       // the line's "Row"
    std::string amount;    // its "Amount", "10,000 g"
    std::string currency;  // the price's currency, "USD"
    bool operator==(const WatchTarget&) const = default;
};

enum class CheckKind { price, gone, moved, failed };

// One check of one watch.
struct Check {
    std::int64_t time = 0;  // seconds since 1970, UTC
    CheckKind kind = CheckKind::price;
    WatchPrice price;    // price: what was read
    std::string reason;  // failed: why, as the load said it
    bool operator==(const Check&) const = default;
};

struct Watch {
    std::uint64_t id = 0;  // names the watch in this run only
    WatchTarget target;
    std::int64_t began = 0;           // seconds since 1970, UTC
    WatchPrice first;                 // the price when watching began
    WatchPrice last;                  // the last price read
    WatchPrice seen;                  // the last price the user saw in the watched-prices window
    std::optional<WatchPrice> below;  // tell only of prices below this
    std::deque<Check> history;        // oldest first
    bool operator==(const Watch&) const = default;
};

inline constexpr std::size_t watch_history_limit = 10'000;
inline constexpr int default_check_minutes = 15;
inline constexpr std::array<int, 4> check_minutes_choices = {5, 15, 30, 60};

enum class Direction { none, down, up };

// The change from `from` to `to` in per cent, one decimal, signed with "+"
// or "−" (U+2212) unless it is 0.0 exactly: "−3.1". None from a price of 0.
std::optional<std::string> change_text(std::int64_t from, std::int64_t to);

// "12:45" for a time of the same local day as `now`, else "3 Jan 12:45";
// local time as the system gives it.
std::string clock_text(std::int64_t time, std::int64_t now);

// What the window's "Checked" column says of a watch's last check: when
// (clock_text), or why it could not be read; "" before the first check.
std::string last_checked_text(const Watch& watch, std::int64_t now);

// The history in words, for those who cannot see its chart: "6 checks from
// 15:54 to 16:10: lowest $99.50, highest $108.10, last $99.50; 2 read no price".
std::string history_in_words(const Watch& watch, std::int64_t now);

// Which way the watch's price went since the user last saw it.
Direction unseen_change(const Watch& watch);

// What a check of one page found: where the page ended, and the board's
// lines read from it, or why it could not be loaded.
struct PageLine {
    std::string row, amount, currency;
    std::optional<WatchPrice> price;  // none: the row's price could not be read
};
struct PageReading {
    bool loaded = false;
    std::string reason;           // not loaded: why, in the load's words
    std::string address;          // loaded: where the page ended
    std::vector<PageLine> lines;  // loaded: in page order
};

// A desktop notification to send.
struct WatchNotice {
    std::uint64_t watch = 0;
    int shop = 0;  // the tab a click on it selects
    std::string title, body;
    bool operator==(const WatchNotice&) const = default;
};

class Watching {
public:
    using Time = std::chrono::steady_clock::time_point;
    static constexpr auto first_round_after = std::chrono::seconds(30);
    static constexpr std::chrono::milliseconds check_limit = std::chrono::seconds(30);

    // Load this page in a hidden view of its own, once the last one is gone,
    // read its rows for `text`, and answer with page_read(check, ...).
    struct PageLoad {
        std::uint64_t check = 0;
        std::string address;
        std::string text;
        bool operator==(const PageLoad&) const = default;
    };
    // What the window does after an event, in this order.
    struct Step {
        bool end_load = false;  // destroy the hidden view of the check under way
        std::vector<WatchNotice> notices;
        bool changed = false;  // the watches' lines and marks are to be shown anew
        bool save = false;     // write the watch file
        std::optional<PageLoad> load;
        bool operator==(const Step&) const = default;
    };

    // `shop_captions`: the tab captions of pages 1..4, for the notifications.
    // `limit`: how long a check may take (a test's own, shorter).
    explicit Watching(std::array<std::string, 4> shop_captions, std::chrono::milliseconds limit = check_limit);

    // The watches and the interval from the watch file, before any watch
    // added meanwhile (which keeps its id). They get this run's ids; their
    // seen prices and histories are kept.
    void restore(std::vector<Watch> watches, int check_minutes);
    // The program has started: the first round is due 30 s later.
    void started(Time now);

    // When due() is to be called next: the next round, or the end of the
    // check under way; nothing while there is nothing to do.
    std::optional<Time> next_due() const;
    Step due(Time now, std::int64_t wall_now);
    Step check_now(Time now);
    // The window has closed: the round under way stops where it is, with
    // what it has found so far; the next is due an interval from now.
    Step stop_round(Time now);
    // The rows of the page of `check`: outcomes for its watches, then the next page.
    Step page_read(std::uint64_t check, const PageReading& reading, Time now, std::int64_t wall_now);

    // The user's choices. A line already watched is not watched twice: add
    // gives the id of the watch that has it.
    std::uint64_t add(const WatchTarget& target, const WatchPrice& price, Time now, std::int64_t wall_now);
    Step remove(std::uint64_t id);
    Step set_below(std::uint64_t id, std::optional<WatchPrice> below);
    Step set_check_minutes(int minutes);
    Step seen();  // the user has seen the watched-prices window
    // The watch file's size limit took this many of the watch's oldest checks.
    void drop_oldest_checks(std::uint64_t id, std::size_t count);

    const std::vector<Watch>& watches() const { return watches_; }
    std::vector<Watch>& watches_to_save() { return watches_; }  // the file's size limit may drop old checks
    const Watch* find(std::uint64_t id) const;
    int check_minutes() const { return minutes_; }
    bool round_running() const { return check_.has_value(); }
    // How far the round is: pages checked, of how many.
    std::pair<std::size_t, std::size_t> round_progress() const {
        return {done_pages_, done_pages_ + queue_.size() + (check_ ? 1 : 0)};
    }
    // The mark of a board line: which way that line's watch went, unseen.
    Direction mark_for(int shop, std::string_view row, std::string_view amount, std::string_view currency) const;

private:
    struct Group {
        std::string address, text;
        std::vector<std::uint64_t> watches;
    };
    struct Running {
        std::uint64_t check;
        Group group;
        Time began;
    };
    Watch* find_mut(std::uint64_t id);
    Step start_round(Time now);
    Step next_page(Time now, Step step);
    std::optional<WatchNotice> record(Watch& watch, Check check);
    std::string title_of(const Watch& watch) const;

    std::array<std::string, 4> captions_;
    std::chrono::milliseconds limit_;
    std::vector<Watch> watches_;
    int minutes_ = default_check_minutes;
    std::uint64_t next_id_ = 1;
    std::uint64_t next_check_ = 1;
    std::optional<Time> started_;
    std::optional<Time> last_round_end_;
    std::deque<Group> queue_;
    std::size_t done_pages_ = 0;
    std::optional<Running> check_;
};

}  // namespace orvanta
