#include "app/commands.hpp"

#include <algorithm>
#include <array>

namespace orvanta {

namespace {

using namespace modifier;
constexpr KeyScope address_box = KeyScope::address_box;

const std::vector<CommandRow>& rows() {
    static const std::vector<CommandRow> table = {
        // command                name                 keys
        {Command::back,          "Back",              {{key::Left, alt}}},
        {Command::forward,       "Forward",           {{key::Right, alt}}},
        {Command::stop,          "Stop",              {{.keyval = key::Escape, .only_with_pane = true}}},
        {Command::refresh,       "Refresh",           {{key::F5}, {'r', control}}},
        {Command::print_page,    "Print",             {{'p', control}}},
        {Command::focus_address, "Address box",       {{'l', control}}},
        // Enter navigates whatever modifiers are held, and still reaches the box.
        {Command::go,            "Go to Web Address", {{.keyval = key::Return, .scope = address_box, .any_modifiers = true},
                                                       {.keyval = key::KP_Enter, .scope = address_box, .any_modifiers = true},
                                                       {.keyval = key::ISO_Enter, .scope = address_box, .any_modifiers = true}}},
        {Command::us_prices,     "US Prices",         {}},
        {Command::eu_prices,     "EU Prices",         {}},
        {Command::help_page,     "Help Page",         {}},
        {Command::about,         "About Us",          {}},
        {Command::close,         "Close",             {}},
    };
    return table;
}

unsigned lower(unsigned keyval) { return keyval >= 'A' && keyval <= 'Z' ? keyval + ('a' - 'A') : keyval; }

}  // namespace

std::span<const CommandRow> command_table() { return rows(); }

const CommandRow& command_row(Command command) {
    const auto& table = rows();
    return *std::find_if(table.begin(), table.end(), [&](const CommandRow& r) { return r.command == command; });
}

std::optional<KeyMatch> command_for_key(unsigned keyval, unsigned modifiers, KeyScope scope) {
    modifiers &= modifier::all;
    for (const CommandRow& row : rows())
        for (const Shortcut& s : row.keys)
            if (s.scope == scope && lower(keyval) == s.keyval && (s.any_modifiers || modifiers == s.modifiers))
                return KeyMatch{row.command, s};
    return std::nullopt;
}

std::string key_label(const Shortcut& s) {
    std::string label;
    if (!s.any_modifiers) {
        if (s.modifiers & control) label += "Ctrl+";
        if (s.modifiers & alt) label += "Alt+";
        if (s.modifiers & shift) label += "Shift+";
    }
    struct Named {
        unsigned keyval;
        const char* name;
    };
    static constexpr std::array<Named, 7> named = {{{key::Return, "Enter"},
                                                    {key::KP_Enter, "Enter"},
                                                    {key::ISO_Enter, "Enter"},
                                                    {key::Escape, "Esc"},
                                                    {key::Left, "Left"},
                                                    {key::Right, "Right"},
                                                    {key::F5, "F5"}}};
    const auto it = std::find_if(named.begin(), named.end(), [&](const Named& n) { return n.keyval == s.keyval; });
    if (it != named.end())
        label += it->name;
    else if (s.keyval >= 'a' && s.keyval <= 'z')
        label += static_cast<char>(s.keyval - ('a' - 'A'));
    else
        label += static_cast<char>(s.keyval);
    return label;
}

}  // namespace orvanta
