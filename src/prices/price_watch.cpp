#include "prices/price_watch.hpp"

#include <glibmm/main.h>

#include <algorithm>
#include <chrono>
#include <ctime>

namespace orvanta {

namespace {

std::int64_t wall_now() { return static_cast<std::int64_t>(std::time(nullptr)); }
Watching::Time now() { return std::chrono::steady_clock::now(); }

}  // namespace

PriceWatch::PriceWatch(PriceWatchSetup setup)
    : setup_(std::move(setup)), watching_(setup_.shop_captions, setup_.check_limit), keeper_(setup_.file) {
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
        step.save = std::exchange(save_pending_, false);
        carry_out(std::move(step));
    });
}

PriceWatch::~PriceWatch() {
    timer_.disconnect();
    check_.reset();
}

std::uint64_t PriceWatch::watch(const WatchTarget& target, const WatchPrice& price) {
    const auto before = watching_.watches().size();
    const auto id = watching_.add(target, price, now(), wall_now());
    Watching::Step step;
    step.changed = true;
    step.save = watching_.watches().size() != before;
    carry_out(std::move(step));
    return id;
}

void PriceWatch::remove(std::uint64_t id) { carry_out(watching_.remove(id)); }
void PriceWatch::set_below(std::uint64_t id, std::optional<WatchPrice> below) {
    carry_out(watching_.set_below(id, std::move(below)));
}
void PriceWatch::set_check_minutes(int minutes) { carry_out(watching_.set_check_minutes(minutes)); }
void PriceWatch::check_now() { carry_out(watching_.check_now(now())); }
void PriceWatch::seen() { carry_out(watching_.seen()); }

void PriceWatch::carry_out(Watching::Step step) {
    if (step.end_load) check_.reset();
    for (const WatchNotice& notice : step.notices) {
        if (setup_.notify && setup_.notify(notice)) continue;
        if (told_no_desktop_) continue;
        told_no_desktop_ = true;
        setup_.tell("Desktop notifications are unavailable (no session bus): price changes show in the Watched "
                    "prices window and on the price board.");
    }
    if (step.save) save();
    if (step.load) {
        const std::uint64_t check = step.load->check;
        check_ = std::make_unique<PageCheck>(setup_.make_check_pane(), step.load->address, step.load->text,
                                             [this, check](PageReading reading) {
                                                 carry_out(watching_.page_read(check, reading, now(), wall_now()));
                                             });
    }
    if (step.changed) changed_.emit();
    arm_timer();
}

void PriceWatch::arm_timer() {
    timer_.disconnect();
    const auto due = watching_.next_due();
    if (!due) return;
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
        // A file read only in part has been told of already.
        const bool told = read_in_part_ && saved.result.outcome == SaveResult::Outcome::declined;
        if (saved.not_saved && problem_ != saved.not_saved && !told) {
            problem_ = saved.not_saved;
            tell_once(*problem_);
            changed_.emit();
        }
    });
}

void PriceWatch::tell_once(const std::string& text) {
    if (text == last_told_) return;
    last_told_ = text;
    if (setup_.tell) setup_.tell(text);
}

}  // namespace orvanta
