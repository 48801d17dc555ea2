#include "webkit/lost_start_watch.hpp"

namespace orvanta {

void LostStartWatch::load_issued(const std::string& address, Time now) {
    address_ = address;
    loads_again_ = 0;
    watching_ = true;
    load_went_out();
    deadline_.reset();
    start_limit_.reset();
    if (process_up_)
        deadline_ = now + wait();
    else
        start_limit_ = now + longest_start;
}

void LostStartWatch::web_process_up(Time now) {
    never_made_ = false;  // there is one after all
    if (process_up_) return;
    process_up_ = true;
    start_limit_.reset();
    // The wait counts from now.
    if (watching_ && !deadline_) deadline_ = now + wait();
}

void LostStartWatch::load_went_out() {
    // An answer to a question asked before it says nothing of this load.
    asked_ = 0;
    free_ = false;
}

unsigned LostStartWatch::question_after_load() {
    if (++questions_ == 0) ++questions_;  // 0 stands for none
    asked_ = questions_;
    return asked_;
}

bool LostStartWatch::answered(unsigned question) {
    if (!watching_ || question == 0 || question != asked_) return false;
    free_ = true;
    return true;
}

void LostStartWatch::load_alive() { stop_watching(); }

void LostStartWatch::stop_watching() {
    watching_ = false;
    deadline_.reset();
    start_limit_.reset();
}

std::optional<std::string> LostStartWatch::web_process_ended(Time now) {
    process_up_ = false;
    never_made_ = false;
    deadline_.reset();
    start_limit_.reset();
    load_went_out();  // the next process is asked anew after its load
    if (!watching_) return std::nullopt;
    start_limit_ = now + longest_start;
    return address_;
}

std::optional<LostStartWatch::Time> LostStartWatch::next_check() const {
    if (!deadline_) return start_limit_;
    if (!free()) return std::nullopt;  // until it answers
    return deadline_;
}

std::optional<LostStartWatch::Again> LostStartWatch::due(Time now) {
    if (!deadline_ && start_limit_ && now >= *start_limit_) {
        // Never made: its wait is over as well, and nothing is there to answer.
        process_up_ = true;
        never_made_ = true;
        start_limit_.reset();
        deadline_ = now;
    }
    if (!free() || !deadline_ || now < *deadline_) return std::nullopt;
    if (loads_again_ >= most_loads_again) {
        stop_watching();
        return std::nullopt;
    }
    const bool end_web_process = loads_again_ > 0;
    ++loads_again_;
    load_went_out();
    deadline_.reset();
    if (end_web_process) {
        process_up_ = false;  // the next one starts; its wait counts once it is up
        never_made_ = false;
        start_limit_ = now + longest_start;
    } else {
        deadline_ = now + wait();
    }
    return Again{address_, end_web_process};
}

}  // namespace orvanta
