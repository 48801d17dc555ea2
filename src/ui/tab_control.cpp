#include "ui/tab_control.hpp"

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

namespace orvanta {

namespace {

// The toolkit's tab control accessible, counting only the pages shown.
struct TabControlAccessible {
    GtkNotebookAccessible parent;
};
struct TabControlAccessibleClass {
    GtkNotebookAccessibleClass parent_class;
};

GType tab_control_accessible_get_type();
G_DEFINE_TYPE(TabControlAccessible, tab_control_accessible, GTK_TYPE_NOTEBOOK_ACCESSIBLE)

GtkNotebook* notebook_of(AtkObject* accessible) {
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
    return widget ? GTK_NOTEBOOK(widget) : nullptr;
}

// The page of the index'th page tab shown; -1 for none.
int shown_page(GtkNotebook* notebook, int index) {
    for (int page = 0, n = gtk_notebook_get_n_pages(notebook); page < n; ++page)
        if (gtk_widget_get_visible(gtk_notebook_get_nth_page(notebook, page)) && index-- == 0) return page;
    return -1;
}

gint shown_pages(AtkObject* accessible) {
    GtkNotebook* notebook = notebook_of(accessible);
    if (!notebook) return 0;
    gint count = 0;
    for (int page = 0, n = gtk_notebook_get_n_pages(notebook); page < n; ++page)
        if (gtk_widget_get_visible(gtk_notebook_get_nth_page(notebook, page))) ++count;
    return count;
}

// The hidden pages come last (6 to 8), so the toolkit's selection, which
// counts by page number, names the same tabs as these children do.
AtkObject* ref_shown_page(AtkObject* accessible, gint index) {
    GtkNotebook* notebook = notebook_of(accessible);
    const int page = notebook && index >= 0 ? shown_page(notebook, index) : -1;
    if (page < 0) return nullptr;
    return ATK_OBJECT_CLASS(tab_control_accessible_parent_class)->ref_child(accessible, page);
}

void tab_control_accessible_class_init(TabControlAccessibleClass* klass) {
    auto* atk = ATK_OBJECT_CLASS(klass);
    atk->get_n_children = shown_pages;
    atk->ref_child = ref_shown_page;
}

void tab_control_accessible_init(TabControlAccessible*) {}

void tab_control_class_init(void* g_class, void*) {
    gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(g_class), tab_control_accessible_get_type());
}

}  // namespace

TabControlInit::TabControlInit() : Glib::ExtraClassInit(tab_control_class_init) {}

TabControl::TabControl() : Glib::ObjectBase("OrvantaTabControl"), TabControlInit(), Gtk::Notebook() {}

void TabControl::set_tab_description(int page, const std::string& description) {
    AtkObject* tabs = gtk_widget_get_accessible(GTK_WIDGET(gobj()));
    // The toolkit's own children, by page number, whatever is shown.
    AtkObject* tab = ATK_OBJECT_CLASS(tab_control_accessible_parent_class)->ref_child(tabs, page);
    if (!tab) return;
    const char* now = atk_object_get_description(tab);
    if (description != (now ? now : "")) atk_object_set_description(tab, description.c_str());
    g_object_unref(tab);
}

}  // namespace orvanta
