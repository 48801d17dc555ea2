#include "webkit/lost_start_watch.hpp"

namespace orvanta {

void LostStartWatch::load_issued(const std::string& address, Time now) {
    address_ = address;
    loads_again_ = 0;
    watching_ = true;
    deadline_.reset();
    start_limit_.reset();
    if (process_up_)
        deadline_ = now + wait();
    else
        start_limit_ = now + longest_start;
}

void LostStartWatch::web_process_up(Time now) {
    if (process_up_) return;
    process_up_ = true;
    start_limit_.reset();
    // The wait counts from now.
    if (watching_ && !deadline_) deadline_ = now + wait();
}

void LostStartWatch::load_alive() { stop_watching(); }

void LostStartWatch::stop_watching() {
    watching_ = false;
    deadline_.reset();
    start_limit_.reset();
}

std::optional<std::string> LostStartWatch::web_process_ended(Time now) {
    process_up_ = false;
    deadline_.reset();
    start_limit_.reset();
    if (!watching_) return std::nullopt;
    start_limit_ = now + longest_start;
    return address_;
}

std::optional<LostStartWatch::Time> LostStartWatch::next_check() const { return deadline_ ? deadline_ : start_limit_; }

std::optional<LostStartWatch::Again> LostStartWatch::due(Time now) {
    if (!deadline_ && start_limit_ && now >= *start_limit_) {
        // Never made: its wait is over as well.
        process_up_ = true;
        start_limit_.reset();
        deadline_ = now;
    }
    if (!deadline_ || now < *deadline_) return std::nullopt;
    if (loads_again_ >= most_loads_again) {
        stop_watching();
        return std::nullopt;
    }
    const bool end_web_process = loads_again_ > 0;
    ++loads_again_;
    deadline_.reset();
    if (end_web_process) {
        process_up_ = false;  // the next one starts; its wait counts once it is up
        start_limit_ = now + longest_start;
    } else {
        deadline_ = now + wait();
    }
    return Again{address_, end_web_process};
}

}  // namespace orvanta
