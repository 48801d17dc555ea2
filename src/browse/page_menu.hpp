#pragma once
// The items of a pane's context menu. The engine offers its own list; the
// pane shows only items that do what they say, adds its own, and puts the
// usual page items in. Plain C++: the WebKit pane maps the engine's items to
// these kinds and builds the menu from the answer.
#include <string_view>
#include <vector>

namespace orvanta {

enum class MenuItem {
    // Kept from the engine as it offers them.
    copy_link_address,
    copy_image,
    copy_image_address,
    cut,
    copy,
    paste,
    paste_as_plain_text,
    delete_selection,
    select_all,
    input_methods,
    unicode,
    insert_emoji,
    spelling,    // guesses, "no guesses", ignore, learn
    formatting,  // font, bold, italic, underline, outline in rich text
    media,       // play, pause, mute, controls, loop, full screen, copy address
    separator,
    // Never shown: they open windows this program does not have, a developer
    // tool, a download that would bypass the download rule, the toolbar's
    // Stop, or something this pane cannot vouch for (the engine's custom items).
    unwanted,
    // The pane's own.
    open_link,  // in this pane, as the address box would
    open_link_in_default_browser,
    download_link,  // asks where to save, like every download
    save_image,
    back,  // the pane's own commands, as the toolbar runs them
    forward,
    reload,
    add_to_trade_list,  // the text selected, as an entry of that list
    add_to_wish_list,
};

std::string_view menu_item_name(MenuItem item);

// Where the menu was opened.
struct MenuContext {
    bool link = false;
    bool web_link = false;  // http or https: only those go to the default browser
    bool image = false;
    bool media = false;
    bool editable = false;
    bool selection = false;
};

// One entry of the menu: a kind, and for an item kept from the engine, its
// place in the engine's list (-1 for an item the pane makes; copy and
// select_all are the pane's own where the engine did not offer them).
struct MenuEntry {
    MenuItem item;
    int offered = -1;
    bool operator==(const MenuEntry&) const = default;
};

// The menu to show for what the engine offered, in the engine's order.
std::vector<MenuEntry> arrange_page_menu(const std::vector<MenuItem>& offered, const MenuContext& context);

}  // namespace orvanta
