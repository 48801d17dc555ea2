/*
 * Hands the menu arranger lists of items as the engine would offer them, with the place where the
 * menu opens, and compares the arranged menu as plain strings. Each expected string also tells
 * where its item comes from: a bare name is made by the pane, while a name with a number points
 * back to the engine's item at that index. One helper writes a menu in this notation, the other
 * builds the place from a few words.
 */
#include "browse/page_menu.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orvanta;
using M = MenuItem;

namespace {

// "name" for an item the pane makes, "name@i" for the engine's item i.
std::vector<std::string> names(const std::vector<MenuEntry>& menu) {
    std::vector<std::string> out;
    for (const MenuEntry& e : menu) {
        std::string n(menu_item_name(e.item));
        // Index 0 is a real engine item, as in "copy_link_address@0", so only a negative index
        // marks the pane's own.
        if (e.offered >= 0) n += "@" + std::to_string(e.offered);
        out.push_back(n);
    }
    return out;
}

// Where the menu opens: "[web] link image media editable selection", any of them.
MenuContext at(std::string_view what) {
    MenuContext c;
    // These are plain substring searches: "web link" sets this flag as well as the next one, and
    // "page", which matches none of the words, leaves all six false.
    c.link = what.find("link") != std::string_view::npos;
    c.web_link = what.find("web link") != std::string_view::npos;
    c.image = what.find("image") != std::string_view::npos;
    c.media = what.find("media") != std::string_view::npos;
    c.editable = what.find("editable") != std::string_view::npos;
    c.selection = what.find("selection") != std::string_view::npos;
    return c;
}

}  // namespace

TEST(PageMenu, OffersOnlyItemsThatDoWhatTheySay) {
    struct Case {
        const char* name;
        std::vector<M> offered;  // as the engine offers them (unwanted: its new-window and developer items)
        MenuContext context;
        std::vector<std::string> menu;
    };
    // Indices count the whole offered list, unwanted items and separators included: in the first
    // case an unwanted item sits at 1, so the link's address is at 3. Open Link has no index even
    // where the engine offers it, because the pane makes its own. In the last case the separators
    // at 1, 3 and 5 all go, since the item at 4 is the only one left and they would divide
    // nothing.
    const Case cases[] = {
        {"a link",
         {M::open_link, M::unwanted, M::download_link, M::copy_link_address},
         at("web link"),
         {"open_link", "open_link_in_default_browser", "download_link", "copy_link_address@3"}},
        {"a link the engine offers no Open Link for",
         {M::copy_link_address},
         at("web link"),
         {"open_link", "open_link_in_default_browser", "copy_link_address@0"}},
        {"a link of another scheme is not handed to the desktop",
         {M::open_link, M::copy_link_address},
         at("link"),
         {"open_link", "copy_link_address@1"}},
        {"the page",
         {M::back, M::forward, M::unwanted, M::reload, M::separator, M::unwanted},
         at("page"),
         {"back", "forward", "reload", "separator", "select_all"}},
        {"the page with text selected: the engine's Copy, not its custom items",
         {M::copy, M::unwanted},
         at("selection"),
         {"back", "forward", "reload", "separator", "copy@0", "select_all", "separator", "add_to_trade_list",
          "add_to_wish_list"}},
        {"an image",
         {M::unwanted, M::save_image, M::copy_image_address},
         at("image"),
         {"save_image", "copy_image_address@2"}},
        {"an image in a link",
         {M::open_link, M::unwanted, M::download_link, M::copy_link_address, M::separator, M::unwanted, M::save_image,
          M::copy_image_address},
         at("web link image"),
         {"open_link", "open_link_in_default_browser", "download_link", "copy_link_address@3", "separator",
          "save_image", "copy_image_address@7"}},
        {"a text box keeps its editing items",
         {M::cut, M::copy, M::paste, M::delete_selection, M::separator, M::select_all, M::insert_emoji, M::separator,
          M::unicode},
         at("editable"),
         {"cut@0", "copy@1", "paste@2", "delete_selection@3", "separator", "select_all@5", "insert_emoji@6",
          "separator", "unicode@8"}},
        {"a text box with text selected: the lists too",
         {M::cut, M::copy, M::paste},
         at("editable selection"),
         {"cut@0", "copy@1", "paste@2", "separator", "add_to_trade_list", "add_to_wish_list"}},
        {"a link with text selected",
         {M::open_link, M::copy_link_address, M::copy},
         at("web link selection"),
         {"open_link", "open_link_in_default_browser", "copy_link_address@1", "copy@2", "separator",
          "add_to_trade_list", "add_to_wish_list"}},
        {"only unwanted items around separators leave no stray separator",
         {M::unwanted, M::separator, M::unwanted, M::separator, M::copy_image_address, M::separator},
         at("image"),
         {"copy_image_address@4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing whole vectors checks the order and the absence of extra items along with the
        // names.
        EXPECT_EQ(names(arrange_page_menu(c.offered, c.context)), c.menu);
    }
}
