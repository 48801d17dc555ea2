#pragma once
// The user's commands, one row each: what it is called, its toolbar tooltip,
// the keys that run it and where they count, and what it runs. The window
// binds a command's key, button and menu item to that one action, so they
// can never do different things. A new command is a name below and a row;
// a button or menu item of its own the window still places. Plain C++:
// keys are X keysyms (GDK's key values) and GDK's modifier bits.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "browse/browsing.hpp"

namespace orvanta {

enum class Command {
    back,
    forward,
    stop,
    refresh,
    go,  // navigate the current page's pane to the address box's text
    print_page,
    focus_address,  // put the cursor into the address box, text selected
    find,           // open the find bar over the current page's pane
    find_in_shops,  // the find bar, searching the four shops' pages at once
    find_next,
    find_previous,
    find_close,
    compare_prices,  // the price board for the find bar's text, or closed again
    close_board,
    copy_board,  // the board's lines to the clipboard, as tab-separated text
    zoom_in,
    zoom_out,
    zoom_reset,  // back to 100 %
    next_page,   // the tab to the right; after Trade/Wish, Home
    previous_page,
    us_prices,
    eu_prices,
    help_page,
    about,
    close,
};

namespace key {
inline constexpr unsigned Return = 0xff0d, KP_Enter = 0xff8d, ISO_Enter = 0xfe34;
inline constexpr unsigned Escape = 0xff1b, Left = 0xff51, Right = 0xff53, F3 = 0xffc0, F5 = 0xffc2;
// Shift+Tab comes as ISO_Left_Tab.
inline constexpr unsigned Tab = 0xff09, ISO_Left_Tab = 0xfe20, Page_Up = 0xff55, Page_Down = 0xff56;
inline constexpr unsigned plus = 0x2b, minus = 0x2d, equal = 0x3d;
inline constexpr unsigned KP_Add = 0xffab, KP_Subtract = 0xffad, KP_0 = 0xffb0;
}  // namespace key

namespace modifier {
inline constexpr unsigned shift = 1u << 0, control = 1u << 2, alt = 1u << 3;
inline constexpr unsigned super = 1u << 26, hyper = 1u << 27, meta = 1u << 28;
// Held modifiers outside these (Caps Lock, Num Lock, mouse buttons) are ignored.
inline constexpr unsigned all = shift | control | alt | super | hyper | meta;
}  // namespace modifier

// Where a key counts: anywhere in the main window, or only in the address
// box, the find bar or the price board. Their keys come before the window's.
enum class KeyScope { window, address_box, find_bar, price_board };

struct Shortcut {
    unsigned keyval;  // a letter in lower case matches both cases
    unsigned modifiers = 0;
    KeyScope scope = KeyScope::window;
    bool any_modifiers = false;  // held modifiers are not looked at
    // Shift is not looked at: the key needs it on some keyboards ('+').
    bool shift_ignored = false;
    // Where a window key is the command's; elsewhere it keeps its ordinary meaning.
    enum class Taken {
        anywhere,
        with_pane,   // on pages with a pane
        find_steps,  // where a find steps (Browsing::takes_find_steps)
    };
    Taken taken = Taken::anywhere;
};

// What the window does itself for the commands that act on no pane.
class WindowCommands {
public:
    virtual void focus_address() = 0;  // the cursor into the address box, text selected
    virtual void on_helpp_activate() = 0;
    virtual void on_about_activate() = 0;
    virtual void on_closer_activate() = 0;
    virtual void next_page() = 0;
    virtual void previous_page() = 0;
    virtual void copy_board() = 0;

protected:
    ~WindowCommands() = default;
};

// What a command runs: one step of the window, or one of Browsing's, which
// does nothing before the panes exist. Exactly one of the two is set.
struct CommandAction {
    void (WindowCommands::*window)() = nullptr;
    void (Browsing::*panes)() = nullptr;
};

struct CommandRow {
    Command command;
    std::string_view name;       // as the help page names it
    std::string_view tooltip;    // on its toolbar button; "" without one
    std::vector<Shortcut> keys;  // the first is the one menus show
    CommandAction action;
};

// Every command of the main window, in toolbar and menu order.
std::span<const CommandRow> command_table();
const CommandRow& command_row(Command command);

// The page `step` pages (+1 right, -1 left) from `current`, among the pages
// the user can open, 0 to 5, wrapping round at either end.
int page_beside(int current, int step);

// Runs the command's action; `browsing` is null until the panes exist.
void run_command(Command command, WindowCommands& window, Browsing* browsing);

// The shortcut a key press in `scope` means, with the command it runs.
struct KeyMatch {
    Command command;
    Shortcut shortcut;
};
std::optional<KeyMatch> command_for_key(unsigned keyval, unsigned modifiers, KeyScope scope);
// Whether the shortcut is the command's on the current page, or passes on
// to the focus widget; `browsing` is null until the panes exist.
bool taken_here(const Shortcut& shortcut, const Browsing* browsing);

// "Ctrl+R", "Alt+Left", "F5", "Enter": how the help page and menus write a key.
std::string key_label(const Shortcut& shortcut);
// "Reset Zoom (Ctrl+0)": a command's name with its first key, as tooltips give it.
std::string name_with_key(Command command);

}  // namespace orvanta
