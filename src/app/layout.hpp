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

// Where the window really has less room than the outer size suggests (a
// title bar taller than the rule allows for), the rule's sizes are cut to it:
// the tab control to the room from its place to the status bar and the right
// edge, a pane to the tab control's inside less the pane's place there. Sizes
// that fit stay as they are. All in one unit (pixels); none below 0.
struct Room {
    Size tab_control;  // from the tab control's place to the status bar and the right edge
    Size tab_frame;    // what the tab control takes round its page: tab strip and borders
    Size pane_place;   // the pane's left and top within the page
};
ResizeResult fit_into_room(ResizeResult sizes, const Room& room);

}  // namespace orvanta
