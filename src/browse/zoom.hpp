#pragma once
// Page zoom: the steps browsers use, from 30 % to 300 %, and how wheel
// movement with Ctrl held turns into steps. Plain C++.
#include <array>
#include <optional>
#include <string>

namespace orvanta {

// Zoom levels as fractions of the page's own size (1.0 = 100 %).
inline constexpr std::array<double, 13> zoom_steps = {0.30, 0.50, 0.67, 0.80, 0.90, 1.00, 1.10,
                                                      1.25, 1.50, 1.75, 2.00, 2.50, 3.00};
inline constexpr double actual_size = 1.0;

// What the window shows of a pane's zoom: "125 %"; nothing at 100 %.
std::optional<std::string> zoom_sign(double level);

// The next step above or below `level`; a level between steps goes to the
// nearest step in that direction, and one outside the range comes back into it.
double zoom_step_in(double level);
double zoom_step_out(double level);

// Adds up the wheel's vertical movement while Ctrl is held: a notch is 1.0,
// a smooth-scrolling touchpad sends fractions. Each whole notch away from the
// user is a step in, each towards the user a step out.
class WheelZoom {
public:
    // `dy` as the toolkit reports it: negative away from the user (up).
    // Returns the steps to take now: positive in, negative out.
    int scrolled(double dy);

private:
    double pending_ = 0;
};

}  // namespace orvanta
