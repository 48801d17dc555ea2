#pragma once
// The pane's context menu, built from the engine's through arrange_page_menu.
#include <functional>
#include <optional>
#include <string>

#include "browse/page_menu.hpp"

typedef struct _WebKitContextMenu WebKitContextMenu;
typedef struct _WebKitHitTestResult WebKitHitTestResult;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _GCancellable GCancellable;

namespace orvanta {

// What the pane's own items do; they must outlive the menus they are in.
struct PageMenuActions {
    PageMenuActions();
    ~PageMenuActions();  // reads of a selection still under way end unanswered
    PageMenuActions(const PageMenuActions&) = delete;
    PageMenuActions& operator=(const PageMenuActions&) = delete;

    // `uri`: the link for the link items, the image for save_image, else "".
    std::function<void(MenuItem item, const std::string& uri)> run;
    std::function<bool(MenuItem item)> enabled;  // back and forward need a history

    // Reads the text selected in the page `view` shows (in the page, a text
    // box of it, or a frame of the same site), by a script of the pane's own
    // that the page's scripts cannot see or change, then gives it to `done`
    // on the window thread; "" when none can be read. A page may hold any
    // amount of text: no more than 65,536 characters of it come back.
    void read_selection(WebKitWebView* view, std::function<void(const std::string& text)> done);

private:
    GCancellable* reads_;
};

// Replaces the engine's items with the menu to show. `page_selection`: what
// the page itself said of its selection, when it was asked; it counts as
// much as the engine's look where the menu opened.
void arrange_context_menu(WebKitContextMenu* menu, WebKitHitTestResult* hit, const PageMenuActions& actions,
                          std::optional<bool> page_selection = std::nullopt);

}  // namespace orvanta
