#pragma once
// Sizes that follow the main window: pure arithmetic in twips.

namespace orvanta {

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct ResizeResult {
    Size pane;         // every one of the five browser panes
    Size tab_control;  // SSTab1
    friend bool operator==(const ResizeResult&, const ResizeResult&) = default;
};

// From the window's outer size (frame, title bar and menu bar included).
// A size that the margins would make negative is clamped to 0.
ResizeResult resize_for_outer_size(Size outer_twips);

}  // namespace orvanta
