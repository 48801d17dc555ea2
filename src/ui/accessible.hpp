#pragma once
// What a screen reader hears for a control: its name, and the label that
// names it. Visible texts stay as they are.
#include <gtkmm/widget.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace orvanta {

void set_accessible_name(Gtk::Widget& widget, std::string_view name);
// What it shows, in words, for a control that draws it (a chart).
void set_accessible_description(Gtk::Widget& widget, std::string_view description);
// What kind of control a screen reader says it is, where the widget alone
// does not tell (a box that is the status bar).
enum class AccessibleRole { status_bar, alert };
void set_accessible_role(Gtk::Widget& widget, AccessibleRole role);
// `label` names each of `widgets` (a heading over its list, entry box and
// buttons): labelled-by on each of them, label-for on the label.
void set_labelled_by(Gtk::Widget& label, std::initializer_list<Gtk::Widget*> widgets);

}  // namespace orvanta
