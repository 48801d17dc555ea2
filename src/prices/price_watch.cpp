/*
 * Carries out what the rules in watching_ decide. The user's commands, the timer and a finished
 * check each lead to a Step, and carry_out() turns it into an ended page, notifications, a save,
 * the next check and a timer set anew. A check's reading comes back into carry_out(), which is how
 * one check leads to the next. The watch file is read once at the start, and a save asked for
 * before that waits for it.
 */
#include "prices/price_watch.hpp"

#include <glibmm/main.h>

#include <algorithm>
#include <chrono>
#include <ctime>

namespace orvanta {

namespace {

// Wall time is handed to the rules beside the steady time, but the timer goes by the steady clock
// alone, so setting the system's clock neither hurries nor delays it.
std::int64_t wall_now() { return static_cast<std::int64_t>(std::time(nullptr)); }
Watching::Time now() { return std::chrono::steady_clock::now(); }

}  // namespace

// setup_ takes the parameter's contents first and the other members read from setup_, so it must
// stay declared before them.
PriceWatch::PriceWatch(PriceWatchSetup setup)
    : setup_(std::move(setup)),
      watching_(setup_.shop_captions, setup_.check_limit),
      keeper_(setup_.file, setup_.files_deadline) {
    watching_.started(now());
    keeper_.read([this](WatchFileContents contents) {
        file_read_ = true;
        if (contents.unread) {
            read_in_part_ = true;
            problem_ = "The watch file " + keeper_.path().string() + " could not be read whole (" + *contents.unread +
                       "): the watched prices show what was read, and are not saved over it.";
            tell_once(*problem_);
        }
        watching_.restore(std::move(contents.watches), contents.check_minutes);
        Watching::Step step;
        step.changed = true;
        // A save held back until now goes through: file_read_ is set and restore() has brought in
        // the file's watches, so they are written along with the newer ones.
        step.save = std::exchange(save_pending_, false);
        carry_out(std::move(step));
    });
}

PriceWatch::~PriceWatch() {
    timer_.disconnect();
    no_answer_.disconnect();
    asking_.disconnect();
    // The check's pane was made as a partner of round_process_, so it goes before it.
    check_.reset();
    end_round_process();
}

std::uint64_t PriceWatch::watch(const WatchTarget& target, const WatchPrice& price) {
    const auto before = watching_.watches().size();
    const auto id = watching_.add(target, price, now(), wall_now());
    Watching::Step step;
    step.changed = true;
    // The count tells whether add() made a new watch: from 3 to 4 is saved, still 3 is not. The
    // change is signalled and the id returned either way.
    step.save = watching_.watches().size() != before;
    carry_out(std::move(step));
    return id;
}

void PriceWatch::remove(std::uint64_t id) { carry_out(watching_.remove(id)); }
void PriceWatch::set_below(std::uint64_t id, std::optional<WatchPrice> below) {
    carry_out(watching_.set_below(id, std::move(below)));
}
void PriceWatch::set_check_minutes(int minutes) { carry_out(watching_.set_check_minutes(minutes)); }
void PriceWatch::check_now() {
    if (!paused_) carry_out(watching_.check_now(now()));
}

void PriceWatch::pause() {
    // Set before carry_out(), which ends in arm_timer(): that sets no timer while paused.
    paused_ = true;
    carry_out(watching_.stop_round(now()));
}

void PriceWatch::resume() {
    if (!std::exchange(paused_, false)) return;
    watching_.started(now());
    arm_timer();
}
void PriceWatch::seen() { carry_out(watching_.seen()); }

// The order counts: the old page ends before a new load begins, and the timer is set last, from
// the state the rest has left.
void PriceWatch::carry_out(Watching::Step step) {
    if (step.end_load) {
        check_.reset();
        waiting_load_.reset();
        no_answer_.disconnect();
        asking_.disconnect();
        // The flag is set only by a finished reading whose page loaded; a load ended in any other
        // way takes the web process with it.
        if (!std::exchange(check_read_page_, false)) end_round_process();
    }
    for (const WatchNotice& notice : step.notices) {
        // A missing notify counts as a failed one. However many notices fail, the status line is
        // told once in the program's run.
        if (setup_.notify && setup_.notify(notice)) continue;
        if (told_no_desktop_) continue;
        told_no_desktop_ = true;
        setup_.tell(
            "Desktop notifications are unavailable (no session bus): price changes show in the Watched "
            "prices window and on the price board.");
    }
    if (step.save) save();
    if (step.load && !setup_.make_check_pane) {
        // Nothing to load a page in (a window without an engine).
        PageReading none;
        none.reason = "no page can be loaded here";
        carry_out(watching_.page_read(step.load->check, none, now(), wall_now()));
        return;
    }
    if (step.load)
        begin_check(std::move(*step.load));
    else if (!watching_.round_running())
        end_round_process();  // the round is over: nothing of it stays
    if (step.changed) changed_.emit();
    arm_timer();
}

// Finds a usable web process before the load starts. A failed one is dropped and a missing one
// needs no question; otherwise the load waits until the process answers or the time limit passes,
// whichever is first.
void PriceWatch::begin_check(Watching::PageLoad load) {
    if (round_process_failed_) end_round_process();
    if (!round_process_) return start_check(std::move(load));  // nothing has run in a new one
    waiting_load_ = std::move(load);
    const auto go_on = [this] {
        no_answer_.disconnect();
        asking_.disconnect();
        // Taking the load out empties waiting_load_, so a second call starts no second check.
        if (auto next = std::exchange(waiting_load_, std::nullopt)) start_check(std::move(*next));
    };
    // A healthy process answers within milliseconds.
    no_answer_ = Glib::signal_timeout().connect(
        [this, go_on] {
            end_round_process();
            go_on();
            return false;
        },
        static_cast<unsigned>(setup_.answer_limit.count()));
    // Asked once the engine has sent what the last check's view set going
    // as it went (the close of its page, which runs the page's unload
    // handlers): its own work comes before an idle of low priority.
    asking_ = Glib::signal_idle().connect(
        [this, go_on, asked = ++asked_] {
            if (round_process_)
                round_process_->ping_web_process([this, go_on, asked](bool up) {
                    // An answer can come late. If question 4 ran out of time and 5 is now open,
                    // the answer to 4 finds asked_ at 5 and is dropped, so it cannot end the newer
                    // process.
                    if (asked != asked_ || !waiting_load_) return;
                    if (!up) end_round_process();
                    go_on();
                });
            return false;
        },
        Glib::PRIORITY_LOW);
}

void PriceWatch::start_check(Watching::PageLoad load) {
    if (!round_process_) {
        round_process_ = setup_.make_check_pane(nullptr);
        round_process_->set_unattended();
        // Its page ending as failed says the process went (a crash): the next check gets another.
        round_process_->on_load_state = [this](LoadState state, const std::string&) {
            if (state == LoadState::failed) round_process_failed_ = true;
        };
        round_process_->navigate("about:blank");
    }
    check_read_page_ = false;
    check_ = std::make_unique<PageCheck>(setup_.make_check_pane(round_process_.get()), load.address, load.text,
                                         [this, check = load.check](PageReading reading) {
                                             // Must be set before carry_out(), which reads it to
                                             // decide whether the process stays.
                                             check_read_page_ = reading.loaded;
                                             carry_out(watching_.page_read(check, reading, now(), wall_now()));
                                         });
}

void PriceWatch::end_round_process() {
    round_process_.reset();
    round_process_failed_ = false;
}

void PriceWatch::arm_timer() {
    timer_.disconnect();
    if (paused_) return;
    const auto due = watching_.next_due();
    if (!due) return;
    // The cast cuts to whole milliseconds, so 1 is added below lest the timer fire early: 1500.7
    // left becomes 1501. An overdue time gives 0, and a wait above a day is cut to a day, after
    // which the timer is set anew.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*due - now()).count();
    timer_ = Glib::signal_timeout().connect(
        [this] {
            carry_out(watching_.due(now(), wall_now()));
            return false;
        },
        static_cast<unsigned>(std::clamp<long long>(wait + 1, 0, 24LL * 3600 * 1000)));
}

void PriceWatch::save() {
    if (!file_read_) {
        save_pending_ = true;  // the file's watches come first, then these
        return;
    }
    keeper_.save(watching_.check_minutes(), watching_.watches(), [this](WatchKeeper::Saved saved) {
        if (saved.result.saved()) {
            // What the file's size limit dropped goes here too: shown is what is kept.
            for (const auto& [id, count] : saved.dropped) watching_.drop_oldest_checks(id, count);
            read_in_part_ = false;
            if (problem_) {
                problem_.reset();
                changed_.emit();
            }
            return;
        }
        // A file read only in part has been told of already, and so has what
        // keeps it from being read, which keeps it from being written too.
        const bool told =
            read_in_part_ && (saved.result.outcome == SaveResult::Outcome::declined || saved.failed_as_read);
        // A save that fails for the reason already held in problem_ is not told or signalled
        // again.
        if (saved.not_saved && problem_ != saved.not_saved && !told) {
            problem_ = saved.not_saved;
            tell_once(*problem_);
            changed_.emit();
        }
    });
}

void PriceWatch::tell_once(const std::string& text) {
    // Only the last text is remembered: A, A, B, A is told as A, B, A.
    if (text == last_told_) return;
    last_told_ = text;
    if (setup_.tell) setup_.tell(text);
}

}  // namespace orvanta
