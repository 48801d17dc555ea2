/*
 * Builds a pane's context menu in passes: first the entries the click's context calls for, then
 * the engine's items filtered in their own order, then additions for web links and selected text.
 * A last sweep drops separators that those steps leave doubled or at either end. Each entry
 * carries an index into the engine's list or -1, which tells a kept item from one the pane makes.
 * Nothing is stored between calls.
 */
#include "browse/page_menu.hpp"

#include <algorithm>

namespace orvanta {

std::string_view menu_item_name(MenuItem item) {
    switch (item) {
        case MenuItem::copy_link_address:
            return "copy_link_address";
        case MenuItem::copy_image:
            return "copy_image";
        case MenuItem::copy_image_address:
            return "copy_image_address";
        case MenuItem::cut:
            return "cut";
        case MenuItem::copy:
            return "copy";
        case MenuItem::paste:
            return "paste";
        case MenuItem::paste_as_plain_text:
            return "paste_as_plain_text";
        case MenuItem::delete_selection:
            return "delete_selection";
        case MenuItem::select_all:
            return "select_all";
        case MenuItem::input_methods:
            return "input_methods";
        case MenuItem::unicode:
            return "unicode";
        case MenuItem::insert_emoji:
            return "insert_emoji";
        case MenuItem::spelling:
            return "spelling";
        case MenuItem::formatting:
            return "formatting";
        case MenuItem::media:
            return "media";
        case MenuItem::separator:
            return "separator";
        case MenuItem::unwanted:
            return "unwanted";
        case MenuItem::open_link:
            return "open_link";
        case MenuItem::open_link_in_default_browser:
            return "open_link_in_default_browser";
        case MenuItem::download_link:
            return "download_link";
        case MenuItem::save_image:
            return "save_image";
        case MenuItem::back:
            return "back";
        case MenuItem::forward:
            return "forward";
        case MenuItem::reload:
            return "reload";
        case MenuItem::add_to_trade_list:
            return "add_to_trade_list";
        case MenuItem::add_to_wish_list:
            return "add_to_wish_list";
    }
    // The switch has no default, so a compiler that checks enum switches can report a missing
    // enumerator; only a value outside the enum gets here.
    return "?";
}

std::vector<MenuEntry> arrange_page_menu(const std::vector<MenuItem>& offered, const MenuContext& context) {
    // A selection does not count here: text selected on plain page background still gets the page
    // menu.
    const bool page = !context.link && !context.image && !context.media && !context.editable;
    // The -1 for an item not offered equals MenuEntry's default, so the result can go straight
    // into an entry.
    const auto find = [&](MenuItem item) {
        const auto it = std::find(offered.begin(), offered.end(), item);
        return it == offered.end() ? -1 : static_cast<int>(it - offered.begin());
    };

    std::vector<MenuEntry> menu;
    if (page) {
        // What a page's menu usually has, whatever the engine offered.
        menu = {{MenuItem::back}, {MenuItem::forward}, {MenuItem::reload}, {MenuItem::separator}};
        // The loop below skips copy and select_all for a page, or they would appear twice.
        if (context.selection) menu.push_back({MenuItem::copy, find(MenuItem::copy)});
        menu.push_back({MenuItem::select_all, find(MenuItem::select_all)});
    }
    // A link rules out a page menu, so the menu is still empty and this entry leads it. When the
    // engine did offer open_link, the loop puts it at the engine's place instead.
    if (context.link && find(MenuItem::open_link) < 0) menu.insert(menu.begin(), {MenuItem::open_link});

    for (int i = 0; i < static_cast<int>(offered.size()); ++i) {
        const MenuItem item = offered[i];
        switch (item) {
            case MenuItem::unwanted:
            // Dropped even when offered: it is added after the loop, beside open_link and for web
            // links only.
            case MenuItem::open_link_in_default_browser:
                break;
            case MenuItem::back:
            case MenuItem::forward:
            case MenuItem::reload:
                // Only a page's menu has them, and it has them first.
                break;
            case MenuItem::copy:
            case MenuItem::select_all:
                if (!page) menu.push_back({item, i});
                break;
            case MenuItem::open_link:  // ours: it goes through the pane's command
                menu.push_back({item});
                break;
            case MenuItem::download_link:  // ours: it asks where to save
            case MenuItem::save_image:
            case MenuItem::separator:
                menu.push_back({item});
                break;
            default:
                // The index counts in `offered`, not in `menu`, where skipped and added entries
                // shift positions.
                menu.push_back({item, i});
                break;
        }
    }

    // A web link can also go to the desktop's browser (a seller's checkout,
    // say); other schemes are not handed to whatever program claims them.
    if (context.web_link) {
        // Equality compares the index too; this matches because open_link is always added with -1.
        const auto open = std::find(menu.begin(), menu.end(), MenuEntry{MenuItem::open_link});
        if (open != menu.end()) menu.insert(open + 1, {MenuItem::open_link_in_default_browser});
    }

    // Selected text can go into either list, last, where the menu ends.
    if (context.selection)
        menu.insert(menu.end(), {{MenuItem::separator}, {MenuItem::add_to_trade_list}, {MenuItem::add_to_wish_list}});

    // No separator first, last, or next to another.
    std::vector<MenuEntry> tidy;
    for (const MenuEntry& e : menu) {
        // Dropping items can bring separators together: cut, separator, unwanted, separator, paste
        // reaches here with two in a row and leaves as cut, separator, paste.
        if (e.item == MenuItem::separator && (tidy.empty() || tidy.back().item == MenuItem::separator)) continue;
        tidy.push_back(e);
    }
    while (!tidy.empty() && tidy.back().item == MenuItem::separator) tidy.pop_back();
    return tidy;
}

}  // namespace orvanta
