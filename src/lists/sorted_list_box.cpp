#include "lists/sorted_list_box.hpp"

#include <gtkmm/cellrenderertext.h>

#include "lists/list_order.hpp"

namespace orvanta {

SortedListBox::SortedListBox(Gtk::TreeView& view) : view_(view), model_(std::make_unique<TextRowsModel>()) {
    auto* renderer = Gtk::make_managed<Gtk::CellRendererText>();
    // Every row one line high, a text with line breaks included, so that
    // the view never measures rows one by one: 32,767 of them would take
    // seconds. Text too long for the box ends in an ellipsis.
    renderer->property_single_paragraph_mode() = true;
    renderer->property_ellipsize() = Pango::ELLIPSIZE_END;
    auto* column = Gtk::make_managed<Gtk::TreeViewColumn>();
    column->pack_start(*renderer, true);
    column->add_attribute(*renderer, "text", 0);
    column->set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
    column->set_expand(true);
    view_.append_column(*column);
    view_.set_fixed_height_mode(true);
    view_.get_selection()->set_mode(Gtk::SELECTION_SINGLE);
    show_model();
}

SortedListBox::~SortedListBox() { show_when_mapped_.disconnect(); }

void SortedListBox::show_model() {
    show_when_mapped_.disconnect();
    gtk_tree_view_set_model(view_.gobj(), model_->gobj());
}

int SortedListBox::add_item(const std::string& text) {
    const auto& rows = model_->rows();
    const std::size_t position =
        sorted_insert_position(rows.size(), [&](std::size_t i) -> const std::string& { return rows[i]; }, text);
    model_->insert(position, text);
    return static_cast<int>(position);
}

void SortedListBox::remove_item(int position) {
    if (position >= 0 && position < list_count()) model_->erase(static_cast<std::size_t>(position));
}

int SortedListBox::list_index() const {
    GtkTreeIter iter;
    GtkTreeModel* model = nullptr;
    if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(view_.gobj()), &model, &iter)) return -1;
    GtkTreePath* path = gtk_tree_model_get_path(model, &iter);
    const int index = gtk_tree_path_get_indices(path)[0];
    gtk_tree_path_free(path);
    return index;
}

int SortedListBox::list_count() const { return static_cast<int>(model_->rows().size()); }

std::string SortedListBox::list(int position) const {
    return position >= 0 && position < list_count() ? model_->rows()[static_cast<std::size_t>(position)]
                                                      : std::string{};
}

void SortedListBox::fill(std::vector<std::string> entries) {
    sort_list_entries(entries);
    // A new model taken whole: no per-row signal, no per-row redraw.
    auto model = std::make_unique<TextRowsModel>(std::move(entries));
    std::swap(model_, model);
    if (view_.get_mapped())
        show_model();
    else if (!show_when_mapped_.connected())
        show_when_mapped_ = view_.signal_map().connect([this] { show_model(); }, false);
    // The view keeps its own reference to the model it shows until then.
}

}  // namespace orvanta
