#include "webkit/lost_start_watch.hpp"

namespace orvanta {

void LostStartWatch::load_issued(const std::string& address, Time now) {
    address_ = address;
    loads_again_ = 0;
    deadline_ = now + first_wait;
}

void LostStartWatch::load_alive() { deadline_.reset(); }

void LostStartWatch::stop_watching() { deadline_.reset(); }

std::optional<std::string> LostStartWatch::web_process_ended() {
    if (!deadline_) return std::nullopt;
    return address_;
}

std::optional<LostStartWatch::Time> LostStartWatch::next_check() const { return deadline_; }

std::optional<LostStartWatch::Again> LostStartWatch::due(Time now) {
    if (!deadline_ || now < *deadline_) return std::nullopt;
    if (loads_again_ >= most_loads_again) {
        deadline_.reset();
        return std::nullopt;
    }
    ++loads_again_;
    deadline_ = now + first_wait * (1 << loads_again_);
    return Again{address_, loads_again_ > 1};
}

}  // namespace orvanta
