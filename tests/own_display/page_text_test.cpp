// Text selected in a page of a real WebKit pane, sent to a list from the
// page's own menu in the real main window. Runs on a display of its own: on
// X a page's selection is the display's primary selection too, and once
// another program there takes that (as other tests do whenever they select
// text) the engine drops the page's own: the page shows none, and its menu
// offers no Add. Seen on a shared display: the selection gone a few
// milliseconds before the right click, with no event of the page's between.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/main_window.hpp"
#include "support/http_server.hpp"
#include "support/main_window_fixture.hpp"
#include "support/page_script.hpp"
#include "support/ui_wait.hpp"
#include "webkit/webkit_pane.hpp"

using namespace orvanta;
using namespace orvanta::test;

namespace {

HttpServer::Response odd_text_page() {
    HttpServer::Response r;
    // Text no HTML can hold, put in by the page's script.
    r.body =
        "<!doctype html><html><head><meta charset='utf-8'><title>odd</title></head><body>"
        "<p id='nul' style='font-size:40px;margin:0;height:60px'></p>"
        "<p id='lone' style='font-size:40px;margin:0;height:60px'></p>"
        "<script>nul.textContent='before\\u0000after';"
        "lone.textContent='lone\\ud800high \\ud83d\\ude00'</script></body></html>";
    return r;
}

class PageText : public RealPanesFixture {
protected:
    PageText()
        : RealPanesFixture([](const std::string& path) {
              return path == "/odd-text" ? odd_text_page() : HttpServer::default_page(path);
          }) {}
};

// The context menu that a right click at x, y of the pane's page opens:
// found afresh, not one that the click before left on its way out.
GtkMenu* right_click(WebKitPane& pane, int x, int y) {
    GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(pane.view()));
    const auto menus_shown = [] {
        std::vector<GtkMenu*> menus;
        for (Gtk::Window* t : Gtk::Window::list_toplevels())
            if (t->get_visible() && GTK_IS_MENU(gtk_bin_get_child(GTK_BIN(t->gobj()))))
                menus.push_back(GTK_MENU(gtk_bin_get_child(GTK_BIN(t->gobj()))));
        return menus;
    };
    const std::vector<GtkMenu*> before = menus_shown();
    GtkMenu* menu = nullptr;
    gdk_test_simulate_button(w, x, y, 3, GdkModifierType(0), GDK_BUTTON_PRESS);
    wait_until([&] {
        for (GtkMenu* m : menus_shown())
            if (std::find(before.begin(), before.end(), m) == before.end()) menu = m;
        return menu != nullptr;
    });
    gdk_test_simulate_button(w, x, y, 3, GdkModifierType(0), GDK_BUTTON_RELEASE);
    return menu;
}

// The menu's items, "-" for a separator.
std::string menu_labels(GtkMenu* menu) {
    std::string labels;
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* l = children; l; l = l->next) {
        if (!gtk_widget_get_visible(GTK_WIDGET(l->data))) continue;
        labels += labels.empty() ? "" : " | ";
        labels += GTK_IS_SEPARATOR_MENU_ITEM(l->data) ? "-" : gtk_menu_item_get_label(GTK_MENU_ITEM(l->data));
    }
    g_list_free(children);
    return labels;
}

// Chooses the item with this label (mnemonics left out), as a click would,
// and closes the menu. False when the menu has no such item.
bool choose(GtkMenu* menu, const std::string& wanted) {
    bool found = false;
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* l = children; l && !found; l = l->next) {
        if (!GTK_IS_MENU_ITEM(l->data) || GTK_IS_SEPARATOR_MENU_ITEM(l->data)) continue;
        std::string label = gtk_menu_item_get_label(GTK_MENU_ITEM(l->data));
        std::erase(label, '_');
        if (label != wanted) continue;
        gtk_menu_item_activate(GTK_MENU_ITEM(l->data));
        found = true;
    }
    g_list_free(children);
    gtk_menu_popdown(menu);
    return found;
}

}  // namespace

// The engine gives a script's string as a C string: text selected in a page
// comes back whole, a NUL as the list reader shows one, a lone surrogate as
// U+FFFD.
TEST_F(PageText, GoesIntoAListWholeWithANulOrALoneSurrogateInIt) {
    ASSERT_TRUE(wait_until([&] { return all_idle() && !window->trade_wish_page.loading(); }, 15000));
    window->SSTab1.set_current_page(1);
    window->address_entry().set_text(server.url("/odd-text"));
    window->Command22.clicked();
    ASSERT_TRUE(wait_until(
        [&] {
            const char* title = webkit_web_view_get_title(pane(1).view());
            return idle_at(1, server.url("/odd-text")) && title && std::string(title) == "odd";
        },
        10000));
    SortedListBox& trade = window->trade_wish_page.trade_list();
    const auto holds = [&](const std::string& entry) {
        for (int i = 0; i < trade.list_count(); ++i)
            if (trade.list(i) == entry) return true;
        return false;
    };
    const struct {
        const char* id;
        int y;               // on the paragraph
        const char* length;  // of the selection, in UTF-16 code units
        std::string entry;
    } cases[] = {
        {"nul", 30, "12",
         "before\xE2\x90\x80"
         "after"},
        {"lone", 90, "12", "lone\xEF\xBF\xBDhigh \xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string select = "getSelection().selectAllChildren(document.getElementById('" + std::string(c.id) +
                                   "')); String(getSelection()).length";
        ASSERT_EQ(page_script_result(pane(1).view(), select.c_str()), c.length);
        GtkMenu* menu = right_click(pane(1), 40, c.y);
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(choose(menu, "Add to ITEMS to Trade")) << menu_labels(menu);
        EXPECT_TRUE(wait_until([&] { return holds(c.entry); }, 5000)) << trade.list(trade.list_count() - 1);
    }
}
