/*
 * Runs the rounds that check watched prices again, and words their outcomes. due or check_now
 * starts a round, start_round queues the pages, and next_page takes one off the queue and hands it
 * out as a load. The caller's page_read, or due once the time limit has passed, turns the answer
 * into one check per watch through record and moves on to the next page. check_ and queue_ hold
 * the round under way, and last_round_end_ sets when the next begins. Rounds refer to watches by
 * id, since watches may come and go while a page loads.
 */
#include "prices/watch.hpp"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "browse/address_text.hpp"

namespace orvanta {

namespace {

constexpr const char* minus_sign = "\xE2\x88\x92";  // U+2212, as prices are written in print
constexpr const char* gone_text = "not on the page any more";
constexpr const char* moved_text = "page moved";
constexpr const char* could_not_check = "could not check: ";

// A watch that is gone does not count as failing: its page loaded and was read, only without the
// line.
bool failing(CheckKind kind) { return kind == CheckKind::moved || kind == CheckKind::failed; }

// localtime_r fills the caller's own tm, so clock_text can hold two results side by side.
std::tm local(std::int64_t time) {
    const auto t = static_cast<time_t>(time);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

}  // namespace

std::optional<std::string> change_text(std::int64_t from, std::int64_t to) {
    if (from == 0) return std::nullopt;
    // The ratio is in tenths of a per cent: from 10000 to 9690 gives -31, printed as "−3.1". The
    // sign is chosen before rounding, so 100000 to 100001 reads "+0.0", while an unchanged price
    // reads "0.0".
    const long double ratio = 1000.0L * static_cast<long double>(to - from) / static_cast<long double>(from);
    std::string out = to == from ? "" : (ratio < 0 ? minus_sign : "+");
    // Whole tenths, half away from zero; in floating point, as a change of
    // any size fits (an absurd price is not a whole number of them).
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.1Lf", std::fabs(std::round(ratio)) / 10);
    return out + digits;
}

std::string clock_text(std::int64_t time, std::int64_t now) {
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::tm at = local(time), today = local(now);
    char text[32];
    // The day of the year repeats every year, so the year has to match as well.
    if (at.tm_year == today.tm_year && at.tm_yday == today.tm_yday)
        std::snprintf(text, sizeof text, "%02d:%02d", at.tm_hour, at.tm_min);
    else
        std::snprintf(text, sizeof text, "%d %s %02d:%02d", at.tm_mday, months[at.tm_mon % 12], at.tm_hour, at.tm_min);
    return text;
}

std::string last_checked_text(const Watch& watch, std::int64_t now) {
    if (watch.history.empty()) return "";
    const Check& last = watch.history.back();
    switch (last.kind) {
        case CheckKind::price:
            return clock_text(last.time, now);
        case CheckKind::gone:
            return gone_text;
        case CheckKind::moved:
            return moved_text;
        case CheckKind::failed:
            return could_not_check + last.reason;
    }
    return "";
}

std::string history_in_words(const Watch& watch, std::int64_t now) {
    const auto& h = watch.history;
    if (h.empty()) return "No check yet; " + watch.first.text + " when watching began";
    const Check *lowest = nullptr, *highest = nullptr;
    std::size_t no_price = 0;
    for (const Check& c : h) {
        if (c.kind != CheckKind::price) {
            ++no_price;
            continue;
        }
        // Strict comparisons keep the earliest check among equal prices, so its wording is the one
        // shown.
        if (!lowest || c.price.cents < lowest->price.cents) lowest = &c;
        if (!highest || c.price.cents > highest->price.cents) highest = &c;
    }
    std::string out = h.size() == 1 ? "1 check at " + clock_text(h.front().time, now)
                                    : std::to_string(h.size()) + " checks from " + clock_text(h.front().time, now) +
                                          " to " + clock_text(h.back().time, now);
    if (!lowest) return out + ": none read a price";
    out += ": lowest " + lowest->price.text + ", highest " + highest->price.text + ", last " + watch.last.text;
    if (no_price > 0) out += "; " + std::to_string(no_price) + " read no price";
    return out;
}

Direction unseen_change(const Watch& watch) {
    // Only the two ends count: a price seen at 10000 that went to 10810 and back to 10000 shows no
    // direction.
    if (watch.last.cents < watch.seen.cents) return Direction::down;
    if (watch.last.cents > watch.seen.cents) return Direction::up;
    return Direction::none;
}

Watching::Watching(std::array<std::string, 4> shop_captions, std::chrono::milliseconds limit)
    : captions_(std::move(shop_captions)), limit_(limit) {}

void Watching::restore(std::vector<Watch> watches, int check_minutes) {
    // These ids come from the same counter as those of watches added before the file was read, so
    // the two sets cannot clash.
    for (Watch& w : watches) w.id = next_id_++;
    // One added meanwhile that the file holds too is the file's, with its history.
    for (Watch& added : watches_)
        if (std::none_of(watches.begin(), watches.end(), [&](const Watch& w) { return w.target == added.target; }))
            watches.push_back(std::move(added));
    watches_ = std::move(watches);
    const auto& choices = check_minutes_choices;
    // An interval that is not one of the choices, such as 7, becomes the default of 15.
    minutes_ = std::find(choices.begin(), choices.end(), check_minutes) != choices.end() ? check_minutes
                                                                                         : default_check_minutes;
}

void Watching::started(Time now) { started_ = now; }

std::optional<Watching::Time> Watching::next_due() const {
    // While a check runs, the only thing due is its time limit. After that the end of the last
    // round outranks the start-up time, so a round started by hand in the first seconds replaces
    // the start-up round.
    if (check_) return check_->began + limit_;
    if (watches_.empty()) return std::nullopt;
    if (last_round_end_) return *last_round_end_ + std::chrono::minutes(minutes_);
    if (started_) return *started_ + first_round_after;
    return std::nullopt;
}

Watching::Step Watching::due(Time now, std::int64_t wall_now) {
    if (check_) {
        if (now < check_->began + limit_) return {};
        // A load that takes too long is answered here with a reading that did not load, so it goes
        // the way of every other failure and the round continues. A limit of 30000 ms reads as "30
        // s".
        PageReading late;
        late.reason = "the page took longer than " + std::to_string(limit_.count() / 1000) + " s";
        return page_read(check_->check, late, now, wall_now);
    }
    const auto at = next_due();
    if (!at || now < *at) return {};
    return start_round(now);
}

Watching::Step Watching::check_now(Time now) {
    if (check_) return {};
    return start_round(now);
}

Watching::Step Watching::stop_round(Time now) {
    if (!check_ && queue_.empty()) return {};
    Step step;
    // Has to be read before check_ is reset, or the hidden view would not be ended. An answer that
    // still arrives for this check finds no check_ and is ignored by page_read.
    step.end_load = check_.has_value();
    check_.reset();
    queue_.clear();
    last_round_end_ = now;
    step.changed = step.save = true;
    return step;
}

Watching::Step Watching::start_round(Time now) {
    // The groups hold copies of the addresses, texts and ids, so changes to watches_ during the
    // round cannot leave them dangling. A watch added meanwhile waits for the next round. With no
    // watches the round ends at once in next_page.
    queue_.clear();
    done_pages_ = 0;
    for (const Watch& w : watches_) {
        const auto same = [&](const Group& g) { return g.address == w.target.page && g.text == w.target.text; };
        if (auto g = std::find_if(queue_.begin(), queue_.end(), same); g != queue_.end())
            g->watches.push_back(w.id);
        else
            queue_.push_back({w.target.page, w.target.text, {w.id}});
    }
    return next_page(now, {});
}

Watching::Step Watching::next_page(Time now, Step step) {
    check_.reset();
    while (!queue_.empty() && queue_.front().watches.empty()) queue_.pop_front();
    step.changed = true;
    if (queue_.empty()) {
        last_round_end_ = now;
        step.save = true;
        return step;
    }
    // Each load gets a new number, which lets page_read tell a late answer from the one it waits
    // for.
    check_ = Running{next_check_++, std::move(queue_.front()), now};
    queue_.pop_front();
    // Read from check_, as the queue's front was moved from and popped.
    step.load = PageLoad{check_->check, check_->group.address, check_->group.text};
    return step;
}

Watching::Step Watching::page_read(std::uint64_t check, const PageReading& reading, Time now, std::int64_t wall_now) {
    if (!check_ || check_->check != check) return {};
    Step step;
    step.end_load = true;
    // Refers into check_, so it is valid only until next_page resets that at the end.
    const Group& group = check_->group;
    // Only the host decides: a redirect to another path of the same host is still read.
    const bool moved = reading.loaded && host_of(reading.address, true) != host_of(group.address, true);
    for (const std::uint64_t id : group.watches) {
        Watch* w = find_mut(id);
        if (!w) continue;  // removed while its page loaded
        Check c;
        c.time = wall_now;
        if (!reading.loaded) {
            c.kind = CheckKind::failed;
            c.reason = reading.reason;
        } else if (moved) {
            c.kind = CheckKind::moved;
        } else {
            const auto same = [&](const PageLine& line) {
                // A line whose price could not be read does not match, so its watch gets "gone"
                // unless a later line matches.
                return line.price && line.row == w->target.row && line.amount == w->target.amount &&
                       line.currency == w->target.currency;
            };
            const auto line = std::find_if(reading.lines.begin(), reading.lines.end(), same);
            if (line == reading.lines.end()) {
                c.kind = CheckKind::gone;
            } else {
                c.kind = CheckKind::price;
                c.price = *line->price;
            }
        }
        if (auto notice = record(*w, std::move(c))) step.notices.push_back(std::move(*notice));
    }
    // Counted before next_page takes the next group, so round_progress keeps its total: with three
    // pages, the second load shows 1 done + 1 queued + 1 running.
    ++done_pages_;
    return next_page(now, std::move(step));
}

std::optional<WatchNotice> Watching::record(Watch& watch, Check check) {
    // Taken before the new check is appended. An empty history counts as a price, so a failure on
    // the very first check is told.
    const CheckKind before = watch.history.empty() ? CheckKind::price : watch.history.back().kind;
    watch.history.push_back(check);
    while (watch.history.size() > watch_history_limit) watch.history.pop_front();
    std::optional<std::string> body;
    switch (check.kind) {
        case CheckKind::price: {
            const WatchPrice old = watch.last;
            // Updated even where no notice follows, so "was" names the previous reading. With a
            // threshold of 10000, 10500 to 9900 is told, 9900 to 9800 again, and 9800 to 10200 is
            // not.
            watch.last = check.price;
            if (check.price.cents == old.cents) break;
            if (watch.below && check.price.cents >= watch.below->cents) break;
            body = check.price.text + ", was " + old.text;
            if (const auto change = change_text(old.cents, check.price.cents)) *body += " (" + *change + " %)";
            break;
        }
        case CheckKind::gone:
            if (before != CheckKind::gone) body = gone_text;
            break;
        case CheckKind::moved:
        case CheckKind::failed:
            // Moved and failed count as one state: going from one to the other stays silent, but
            // either after a price or after "gone" is told.
            if (!failing(before)) body = check.kind == CheckKind::moved ? moved_text : could_not_check + check.reason;
            break;
    }
    if (!body) return std::nullopt;
    return WatchNotice{watch.id, watch.target.shop, title_of(watch), std::move(*body)};
}

std::string Watching::title_of(const Watch& watch) const {
    const int shop = watch.target.shop;
    // Shops count from 1 and captions_ from 0; a number outside 1 to 4 gets an empty caption.
    const std::string caption = shop >= 1 && shop <= 4 ? captions_[shop - 1] : "";
    return caption + ": " + watch.target.row + ", " + watch.target.amount;
}

std::uint64_t Watching::add(const WatchTarget& target, const WatchPrice& price, Time now, std::int64_t wall_now) {
    for (const Watch& w : watches_)
        if (w.target == target) return w.id;
    // The price was read just now: the first watch's next round is one
    // interval away, not whatever an earlier run of rounds left due.
    if (watches_.empty() && !check_) last_round_end_ = now;
    Watch w;
    w.id = next_id_++;
    w.target = target;
    w.began = wall_now;
    // All three start equal, so a new watch shows no direction until a check reads another price.
    w.first = w.last = w.seen = price;
    watches_.push_back(std::move(w));
    return watches_.back().id;
}

Watching::Step Watching::remove(std::uint64_t id) {
    const auto it = std::find_if(watches_.begin(), watches_.end(), [&](const Watch& w) { return w.id == id; });
    if (it == watches_.end()) return {};
    watches_.erase(it);
    // Groups still waiting lose the id, and next_page skips one left empty, so no page loads for
    // nobody. The group being loaded keeps it; page_read passes over ids it cannot find.
    for (Group& g : queue_) std::erase(g.watches, id);
    Step step;
    step.changed = step.save = true;
    return step;
}

Watching::Step Watching::set_below(std::uint64_t id, std::optional<WatchPrice> below) {
    Watch* w = find_mut(id);
    // An empty `below` takes the threshold off; setting the same one again changes nothing and
    // saves nothing.
    if (!w || w->below == below) return {};
    w->below = std::move(below);
    Step step;
    step.changed = step.save = true;
    return step;
}

Watching::Step Watching::set_check_minutes(int minutes) {
    const auto& choices = check_minutes_choices;
    if (minutes == minutes_ || std::find(choices.begin(), choices.end(), minutes) == choices.end()) return {};
    // Applies to the wait under way, as next_due adds it to the end of the last round: a round
    // ended at 12:00 and 60 changed to 15 at 12:20 makes the next one due at once.
    minutes_ = minutes;
    Step step;
    step.changed = step.save = true;
    return step;
}

Watching::Step Watching::seen() {
    Step step;
    for (Watch& w : watches_) {
        // Compares the wording as well as the value, so a price merely written differently is also
        // taken over and saved.
        if (w.seen == w.last) continue;
        w.seen = w.last;
        step.changed = step.save = true;
    }
    return step;
}

void Watching::drop_oldest_checks(std::uint64_t id, std::size_t count) {
    if (Watch* w = find_mut(id))
        w->history.erase(w->history.begin(), w->history.begin() + std::min(count, w->history.size()));
}

// The pointer holds only until watches_ next grows, shrinks or is replaced.
const Watch* Watching::find(std::uint64_t id) const {
    const auto it = std::find_if(watches_.begin(), watches_.end(), [&](const Watch& w) { return w.id == id; });
    return it == watches_.end() ? nullptr : &*it;
}

// Casting const away is sound here: this method is not const, so the watches it reaches are not
// either.
Watch* Watching::find_mut(std::uint64_t id) { return const_cast<Watch*>(find(id)); }

Direction Watching::mark_for(int shop, std::string_view row, std::string_view amount, std::string_view currency) const {
    // The first watch that matches decides; the target's page and text are not compared.
    for (const Watch& w : watches_)
        if (w.target.shop == shop && w.target.row == row && w.target.amount == amount && w.target.currency == currency)
            return unseen_change(w);
    return Direction::none;
}

}  // namespace orvanta
