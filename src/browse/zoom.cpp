#include "browse/zoom.hpp"

#include <algorithm>
#include <cmath>

namespace orvanta {

namespace {
// Levels that come back from the engine may differ from a step in the last digits.
constexpr double same = 1e-6;
}  // namespace

double zoom_step_in(double level) {
    for (double step : zoom_steps)
        if (step > level + same) return step;
    return zoom_steps.back();
}

double zoom_step_out(double level) {
    for (auto it = zoom_steps.rbegin(); it != zoom_steps.rend(); ++it)
        if (*it < level - same) return *it;
    return zoom_steps.front();
}

int WheelZoom::scrolled(double dy) {
    if (!std::isfinite(dy) || dy == 0) return 0;  // the end of a touchpad scroll sends 0
    // A turn of direction starts afresh: what was left over belongs to the other way.
    if ((dy < 0) != (pending_ < 0)) pending_ = 0;
    pending_ += dy;
    const double whole = std::trunc(pending_ + (pending_ < 0 ? -same : same));
    pending_ -= whole;
    return -static_cast<int>(whole);
}

std::optional<std::string> zoom_sign(double level) {
    const long percent = std::lround(level * 100);
    if (percent == 100) return std::nullopt;
    return std::to_string(percent) + " %";
}

}  // namespace orvanta
