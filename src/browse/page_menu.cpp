#include "browse/page_menu.hpp"

#include <algorithm>
#include <array>

namespace orvanta {

std::string_view menu_item_name(MenuItem item) {
    static constexpr std::array<std::string_view, 24> names = {"open_link",
                                                               "copy_link_address",
                                                               "copy_image",
                                                               "copy_image_address",
                                                               "cut",
                                                               "copy",
                                                               "paste",
                                                               "paste_as_plain_text",
                                                               "delete_selection",
                                                               "select_all",
                                                               "input_methods",
                                                               "unicode",
                                                               "insert_emoji",
                                                               "spelling",
                                                               "media",
                                                               "separator",
                                                               "unwanted",
                                                               "open_link_in_default_browser",
                                                               "download_link",
                                                               "save_image",
                                                               "back",
                                                               "forward",
                                                               "reload",
                                                               "?"};
    const auto i = static_cast<std::size_t>(item);
    return i < names.size() - 1 ? names[i] : names.back();
}

std::vector<MenuEntry> arrange_page_menu(const std::vector<MenuItem>& offered, const MenuContext& context) {
    const bool page = !context.link && !context.image && !context.media && !context.editable;
    const auto find = [&](MenuItem item) {
        const auto it = std::find(offered.begin(), offered.end(), item);
        return it == offered.end() ? -1 : static_cast<int>(it - offered.begin());
    };

    std::vector<MenuEntry> menu;
    if (page) {
        // What a page's menu usually has, whatever the engine offered.
        menu = {{MenuItem::back}, {MenuItem::forward}, {MenuItem::reload}, {MenuItem::separator}};
        if (context.selection) menu.push_back({MenuItem::copy, find(MenuItem::copy)});
        menu.push_back({MenuItem::select_all, find(MenuItem::select_all)});
    }
    if (context.link && find(MenuItem::open_link) < 0)
        menu.insert(menu.begin(), {{MenuItem::open_link}, {MenuItem::open_link_in_default_browser}});

    for (int i = 0; i < static_cast<int>(offered.size()); ++i) {
        const MenuItem item = offered[i];
        switch (item) {
            case MenuItem::unwanted:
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
            case MenuItem::open_link:
                menu.push_back({item, i});
                menu.push_back({MenuItem::open_link_in_default_browser});
                break;
            case MenuItem::download_link:  // ours: it asks where to save
            case MenuItem::save_image:
            case MenuItem::separator:
                menu.push_back({item});
                break;
            default:
                menu.push_back({item, i});
                break;
        }
    }

    // No separator first, last, or next to another.
    std::vector<MenuEntry> tidy;
    for (const MenuEntry& e : menu) {
        if (e.item == MenuItem::separator && (tidy.empty() || tidy.back().item == MenuItem::separator)) continue;
        tidy.push_back(e);
    }
    while (!tidy.empty() && tidy.back().item == MenuItem::separator) tidy.pop_back();
    return tidy;
}

}  // namespace orvanta
