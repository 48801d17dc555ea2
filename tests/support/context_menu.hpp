#pragma once
// A real pane's context menu as a person meets it: opened by a right click,
// read as shown, an item chosen as a click would.
#include <gtk/gtk.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/ui_wait.hpp"
#include "webkit/webkit_pane.hpp"

namespace orvanta::test {

// The context menu that a right click at x, y of the pane's page opens. It
// is found afresh: not one that an earlier click left on its way out.
inline GtkMenu* right_click(WebKitPane& pane, int x, int y) {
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
    const auto shown = [&] {
        for (GtkMenu* m : menus_shown())
            if (std::find(before.begin(), before.end(), m) == before.end()) menu = m;
        return menu != nullptr;
    };
    // Other tests' windows may share the display: ours must be the one under
    // the pointer, and a menu cannot open while another program holds the pointer.
    for (int attempt = 0; attempt < 3 && !menu; ++attempt) {
        gdk_window_raise(gtk_widget_get_window(gtk_widget_get_toplevel(GTK_WIDGET(pane.view()))));
        gdk_display_sync(gdk_display_get_default());
        gdk_test_simulate_button(w, x, y, 3, GdkModifierType(0), GDK_BUTTON_PRESS);
        wait_until(shown, 5000);
        gdk_test_simulate_button(w, x, y, 3, GdkModifierType(0), GDK_BUTTON_RELEASE);
    }
    return menu;
}

// The menu's items as shown, "-" for a separator and "(off)" after one that cannot be chosen.
inline std::vector<std::string> menu_labels(GtkMenu* menu) {
    std::vector<std::string> labels;
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* l = children; l; l = l->next) {
        GtkWidget* item = GTK_WIDGET(l->data);
        if (!gtk_widget_get_visible(item)) continue;
        if (GTK_IS_SEPARATOR_MENU_ITEM(item)) {
            labels.push_back("-");
            continue;
        }
        std::string label = gtk_menu_item_get_label(GTK_MENU_ITEM(item));
        std::erase(label, '_');
        if (!gtk_widget_get_sensitive(item)) label += " (off)";
        labels.push_back(label);
    }
    g_list_free(children);
    return labels;
}

// Chooses the item with this label (mnemonics left out), as a click would,
// and closes the menu. False when the menu has no such item.
inline bool choose(GtkMenu* menu, const std::string& wanted) {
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

}  // namespace orvanta::test
