/*
 * Sets what assistive tools read from GTK widgets by writing to the ATK object behind each one:
 * name, description, role and label relations.
 */
#include "ui/accessible.hpp"

#include <atk/atk.h>
#include <gtk/gtk.h>

namespace orvanta {

void set_accessible_name(Gtk::Widget& widget, std::string_view name) {
    // The copy supplies the terminating NUL that a string_view need not have, and lives until the
    // call returns.
    atk_object_set_name(gtk_widget_get_accessible(widget.gobj()), std::string(name).c_str());
}

void set_accessible_description(Gtk::Widget& widget, std::string_view description) {
    atk_object_set_description(gtk_widget_get_accessible(widget.gobj()), std::string(description).c_str());
}

void set_accessible_role(Gtk::Widget& widget, AccessibleRole role) {
    switch (role) {
        case AccessibleRole::status_bar:
            atk_object_set_role(gtk_widget_get_accessible(widget.gobj()), ATK_ROLE_STATUSBAR);
            break;
        case AccessibleRole::alert:
            atk_object_set_role(gtk_widget_get_accessible(widget.gobj()), ATK_ROLE_ALERT);
            break;
    }
}

void set_labelled_by(Gtk::Widget& label, std::initializer_list<Gtk::Widget*> widgets) {
    AtkObject* names = gtk_widget_get_accessible(label.gobj());
    for (Gtk::Widget* w : widgets) {
        AtkObject* named = gtk_widget_get_accessible(w->gobj());
        // ATK does not add the opposite relation by itself, so both directions are written; every
        // pointer in widgets must be non-null.
        atk_object_add_relationship(named, ATK_RELATION_LABELLED_BY, names);
        atk_object_add_relationship(names, ATK_RELATION_LABEL_FOR, named);
    }
}

}  // namespace orvanta
