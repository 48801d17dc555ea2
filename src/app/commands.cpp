/*
 * Keeps the main window's commands in one table, built on first use, and looks up keys, actions
 * and labels in it. A key press goes to command_for_key, which finds the command and the shortcut
 * that matched but does not look at the current page. That condition is left to taken_here, so a
 * caller asks it before passing the command to run_command. run_command calls a member function of
 * the window or of Browsing, whichever the row holds. key_label and name_with_key turn the same
 * rows into text, so a changed key also changes the tooltips built from it.
 */
#include "app/commands.hpp"

#include <algorithm>
#include <array>

namespace orvanta {

namespace {

using namespace modifier;

// The kinds of key the table holds.
Shortcut anywhere(unsigned keyval, unsigned modifiers = 0) { return {.keyval = keyval, .modifiers = modifiers}; }
// Only on pages with a pane; elsewhere the key keeps its ordinary meaning
// (on the Trade/Wish page Ctrl+F searches the list that has the focus).
Shortcut with_pane(unsigned keyval, unsigned modifiers = 0) {
    // The scope stays KeyScope::window, so command_for_key finds the key on a page without a pane
    // too; only taken_here reads this field and turns it down there.
    return {.keyval = keyval, .modifiers = modifiers, .taken = Shortcut::Taken::with_pane};
}
// Only where a find steps: on pages with a pane, and anywhere while the four shops are searched.
Shortcut find_step(unsigned keyval, unsigned modifiers = 0) {
    return {.keyval = keyval, .modifiers = modifiers, .taken = Shortcut::Taken::find_steps};
}
// Enter navigates whatever modifiers are held, and still reaches the box.
Shortcut in_address_box(unsigned keyval) {
    // With any_modifiers set, command_for_key skips the modifier comparison and key_label writes
    // no prefix, so modifiers can stay 0.
    return {.keyval = keyval, .scope = KeyScope::address_box, .any_modifiers = true};
}
// The modifiers have to match exactly here, which is what tells Return (next match) from
// Shift+Return (previous match). The taken field keeps its default, so taken_here answers true for
// these keys on any page.
Shortcut in_find_bar(unsigned keyval, unsigned modifiers = 0) {
    return {.keyval = keyval, .modifiers = modifiers, .scope = KeyScope::find_bar};
}
Shortcut in_board(unsigned keyval, unsigned modifiers = 0) {
    return {.keyval = keyval, .modifiers = modifiers, .scope = KeyScope::price_board};
}
// Works on a copy and returns it. The shortcut passed in must not contain shift itself:
// command_for_key strips Shift from the held modifiers before comparing, so such a shortcut could
// never match.
Shortcut shift_ignored(Shortcut s) {
    s.shift_ignored = true;
    return s;
}

// Sets one of the two pointers and leaves the other null; run_command chooses by which one is set.
CommandAction on_window(void (WindowCommands::*f)()) { return {.window = f}; }
CommandAction on_panes(void (Browsing::*f)()) { return {.panes = f}; }

// The table is a local static, built once on the first call, so references and spans into it stay
// valid until the program's statics are destroyed. Letters must be written in lower case, because
// command_for_key lowers the pressed key but not the table's. The order of a row's keys matters as
// well: name_with_key shows the first.
const std::vector<CommandRow>& rows() {
    using W = WindowCommands;
    using B = Browsing;
    // clang-format off
    static const std::vector<CommandRow> table = {
        // command                name                  tooltip               keys
        //                                                                    action
        {Command::back,          "Back",               "Back",               {anywhere(key::Left, alt)},
                                                                              on_panes(&B::go_back)},
        {Command::forward,       "Forward",            "Forward",            {anywhere(key::Right, alt)},
                                                                              on_panes(&B::go_forward)},
        {Command::stop,          "Stop",               "Stop",               {with_pane(key::Escape)},
                                                                              on_panes(&B::stop)},
        {Command::refresh,       "Refresh",            "Refresh",            {anywhere(key::F5), anywhere('r', control)},
                                                                              on_panes(&B::refresh)},
        {Command::print_page,    "Print",              "Print",              {anywhere('p', control)},
                                                                              on_panes(&B::print_page)},
        {Command::focus_address, "Address box",        "",                   {anywhere('l', control)},
                                                                              on_window(&W::focus_address)},
        {Command::go,            "Go to Web Address",  "Go to Web Address",  {in_address_box(key::Return),
                                                                               in_address_box(key::KP_Enter),
                                                                               in_address_box(key::ISO_Enter)},
                                                                              on_panes(&B::go_to_address)},
        {Command::find,          "Find in page",       "",                   {with_pane('f', control)},
                                                                              on_panes(&B::open_find)},
        // From any tab: the shops are searched whatever page is shown.
        {Command::find_in_shops, "Find in all four shops", "",               {anywhere('f', control | shift)},
                                                                              on_panes(&B::open_shop_find)},
        {Command::find_next,     "Next match",         "",                   {find_step(key::F3), find_step('g', control),
                                                                               in_find_bar(key::Return),
                                                                               in_find_bar(key::KP_Enter),
                                                                               in_find_bar(key::ISO_Enter)},
                                                                              on_panes(&B::find_next)},
        {Command::find_previous, "Previous match",     "",                   {find_step(key::F3, shift),
                                                                               find_step('g', control | shift),
                                                                               in_find_bar(key::Return, shift),
                                                                               in_find_bar(key::KP_Enter, shift),
                                                                               in_find_bar(key::ISO_Enter, shift)},
                                                                              on_panes(&B::find_previous)},
        // Esc in the find bar closes it; anywhere else Esc is Stop.
        {Command::find_close,    "Close the find bar", "",                   {in_find_bar(key::Escape)},
                                                                              on_panes(&B::close_find)},
        // From any tab, as the four shops' find it opens with.
        {Command::compare_prices, "Compare prices",    "",                   {anywhere('p', control | shift)},
                                                                              on_panes(&B::toggle_board)},
        {Command::close_board,   "Close the price board", "",                {in_board(key::Escape)},
                                                                              on_panes(&B::close_board)},
        {Command::copy_board,    "Copy the price board", "",                 {in_board('c', control)},
                                                                              on_window(&W::copy_board)},
        {Command::zoom_in,       "Zoom in",            "",                   {shift_ignored(with_pane(key::plus, control)),
                                                                               with_pane(key::equal, control),
                                                                               with_pane(key::KP_Add, control)},
                                                                              on_panes(&B::zoom_in)},
        {Command::zoom_out,      "Zoom out",           "",                   {with_pane(key::minus, control),
                                                                               with_pane(key::KP_Subtract, control)},
                                                                              on_panes(&B::zoom_out)},
        {Command::zoom_reset,    "Actual size",        "",                   {with_pane('0', control),
                                                                               with_pane(key::KP_0, control)},
                                                                              on_panes(&B::zoom_reset)},
        {Command::next_page,     "Next page",          "",                   {anywhere(key::Tab, control),
                                                                               anywhere(key::Page_Down, control)},
                                                                              on_window(&W::next_page)},
        {Command::previous_page, "Previous page",      "",                   {anywhere(key::ISO_Left_Tab, control | shift),
                                                                               anywhere(key::Tab, control | shift),
                                                                               anywhere(key::Page_Up, control)},
                                                                              on_window(&W::previous_page)},
        {Command::us_prices,     "US Prices",          "",                   {}, on_panes(&B::show_us_prices)},
        {Command::eu_prices,     "EU Prices",          "",                   {}, on_panes(&B::show_eu_prices)},
        {Command::help_page,     "Help Page",          "",                   {}, on_window(&W::on_helpp_activate)},
        {Command::about,         "About Us",           "",                   {}, on_window(&W::on_about_activate)},
        {Command::close,         "Close",              "",                   {}, on_window(&W::on_closer_activate)},
    };
    // clang-format on
    return table;
}

// Shift or Caps Lock turns a letter's keyval into upper case, so 'R' (0x52) becomes 'r' (0x72)
// before it is compared. Keyvals outside A to Z, such as F5 (0xffc2), come back unchanged.
unsigned lower(unsigned keyval) { return keyval >= 'A' && keyval <= 'Z' ? keyval + ('a' - 'A') : keyval; }

}  // namespace

// The span points into the static table and copies nothing.
std::span<const CommandRow> command_table() { return rows(); }

// Searches the table from the top and dereferences the result without comparing it to end(), so
// each Command needs a row. A new enumerator has to get its row before anything asks for it here.
const CommandRow& command_row(Command command) {
    const auto& table = rows();
    return *std::find_if(table.begin(), table.end(), [&](const CommandRow& r) { return r.command == command; });
}

int page_beside(int current, int step) {
    constexpr int pages = 6;  // 0 to 5; 6 to 8 are switched off
    // A page outside 0 to 5, such as -1 for no current page, leads to page 0 whatever the step.
    if (current < 0 || current >= pages) return 0;
    // In C++ the remainder of a negative number is negative or zero, hence the added pages and the
    // second %. From 0 with step -1: -1 % 6 is -1, plus 6 is 5, the last page. From 5 with step
    // +1: 6 % 6 is 0, and (0 + 6) % 6 is 0 again.
    return ((current + step) % pages + pages) % pages;
}

void run_command(Command command, WindowCommands& window, Browsing* browsing) {
    const CommandAction& action = command_row(command).action;
    // A window command runs whether or not browsing is null; a Browsing command is silently
    // dropped while it is null.
    if (action.window)
        (window.*action.window)();
    else if (action.panes && browsing)
        (browsing->*action.panes)();
}

// Returns the command with a copy of the shortcut that matched, since one command can have keys
// with different conditions for taken_here.
std::optional<KeyMatch> command_for_key(unsigned keyval, unsigned modifiers, KeyScope scope) {
    // Drops Caps Lock, Num Lock and mouse button bits, which would otherwise make the equality
    // test below fail. Super, Hyper and Meta stay in, so Ctrl+Super+R is not Refresh.
    modifiers &= modifier::all;
    // The first match in table order wins, so two rows must not share a key, scope and modifiers.
    // Only rows of the given scope are considered: a key pressed in the find bar does not fall
    // back to the window's keys within one call. Ctrl+Shift with plus gives modifiers 5 (control
    // 4, shift 1); shift_ignored clears the 1, and the remaining 4 equals control, so it zooms in.
    for (const CommandRow& row : rows())
        for (const Shortcut& s : row.keys)
            if (s.scope == scope && lower(keyval) == s.keyval &&
                (s.any_modifiers || (s.shift_ignored ? modifiers & ~shift : modifiers) == s.modifiers))
                return KeyMatch{row.command, s};
    return std::nullopt;
}

// Before the panes exist browsing is null, and shortcuts that depend on a pane or on find steps
// then count as not taken.
bool taken_here(const Shortcut& shortcut, const Browsing* browsing) {
    switch (shortcut.taken) {
        case Shortcut::Taken::anywhere:
            return true;
        case Shortcut::Taken::with_pane:
            return browsing && browsing->pane_of_current_page();
        case Shortcut::Taken::find_steps:
            return browsing && browsing->takes_find_steps();
    }
    // Each enumerator returns inside the switch, so only a value outside the enumeration gets
    // here.
    return true;
}

// Builds the label as prefixes in the fixed order Ctrl, Alt, Shift, followed by the key's name.
// Super, Hyper and Meta get no prefix.
std::string key_label(const Shortcut& s) {
    std::string label;
    if (!s.any_modifiers) {
        if (s.modifiers & control) label += "Ctrl+";
        if (s.modifiers & alt) label += "Alt+";
        // A shortcut that ignores Shift is written without it, so zoom in reads "Ctrl+Plus".
        if (s.modifiers & shift && !s.shift_ignored) label += "Shift+";
    }
    struct Named {
        unsigned keyval;
        const char* name;
    };
    // Keys whose keyval is no printable character need an entry here, and the array size has to
    // grow with the list. Several keyvals share a name on purpose: ISO_Left_Tab reads "Tab", so
    // the first key of previous_page becomes "Ctrl+Shift+Tab".
    static constexpr std::array<Named, 17> named = {{{key::Return, "Enter"},
                                                     {key::Tab, "Tab"},
                                                     {key::ISO_Left_Tab, "Tab"},
                                                     {key::Page_Up, "Page Up"},
                                                     {key::Page_Down, "Page Down"},
                                                     {key::KP_Enter, "Enter"},
                                                     {key::ISO_Enter, "Enter"},
                                                     {key::Escape, "Esc"},
                                                     {key::Left, "Left"},
                                                     {key::Right, "Right"},
                                                     {key::F3, "F3"},
                                                     {key::F5, "F5"},
                                                     {key::plus, "Plus"},
                                                     {key::minus, "Minus"},
                                                     {key::KP_Add, "Keypad +"},
                                                     {key::KP_Subtract, "Keypad -"},
                                                     {key::KP_0, "Keypad 0"}}};
    const auto it = std::find_if(named.begin(), named.end(), [&](const Named& n) { return n.keyval == s.keyval; });
    // Named keys come first, then letters are shown in upper case ('r' gives "R"). Whatever is
    // left is cast to a single char, which suits ASCII keyvals such as '0' but not the large
    // values of function or keypad keys.
    if (it != named.end())
        label += it->name;
    else if (s.keyval >= 'a' && s.keyval <= 'z')
        label += static_cast<char>(s.keyval - ('a' - 'A'));
    else
        label += static_cast<char>(s.keyval);
    return label;
}

// Only for commands that have a key: us_prices, eu_prices, help_page, about and close have an
// empty list, and front() on an empty vector is undefined. For find_previous the result is
// "Previous match (Shift+F3)".
std::string name_with_key(Command command) {
    const CommandRow& row = command_row(command);
    return std::string(row.name) + " (" + key_label(row.keys.front()) + ")";
}

}  // namespace orvanta
