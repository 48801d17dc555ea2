#pragma once
// The pane's context menu, built from the engine's through arrange_page_menu.
#include <functional>
#include <string>

#include "browse/page_menu.hpp"

typedef struct _WebKitContextMenu WebKitContextMenu;
typedef struct _WebKitHitTestResult WebKitHitTestResult;

namespace orvanta {

// What the pane's own items do; they must outlive the menus they are in.
struct PageMenuActions {
    // `uri`: the link for the link items, the image for save_image, else "".
    std::function<void(MenuItem item, const std::string& uri)> run;
    std::function<bool(MenuItem item)> enabled;  // back and forward need a history
};

// Replaces the engine's items with the menu to show.
void arrange_context_menu(WebKitContextMenu* menu, WebKitHitTestResult* hit, const PageMenuActions& actions);

}  // namespace orvanta
