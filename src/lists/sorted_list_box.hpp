#pragma once
// A Gtk::TreeView seen as a sorted list box: one text column, kept in list
// order (list_order.hpp), with the list box's operations. Positions are row
// numbers; the view's model is the list's only copy.
//
// A row shows a bounded prefix of its entry, ending in an ellipsis where the
// entry is longer than the box is wide; the row's tooltip shows the entry
// (bounded too, entry_text.hpp).
#include <gtkmm/cellrenderertext.h>
#include <gtkmm/treeview.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lists/text_rows_model.hpp"

namespace orvanta {

class SortedListBox {
public:
    explicit SortedListBox(Gtk::TreeView& view);
    ~SortedListBox();
    SortedListBox(const SortedListBox&) = delete;
    SortedListBox& operator=(const SortedListBox&) = delete;

    // Puts `text` at its sorted place, after entries equal to it; the
    // selected entry stays selected. Returns the position.
    int add_item(const std::string& text);
    // Removes the entry at `position`; afterwards nothing is selected.
    void remove_item(int position);
    // Position of the selected entry, -1 with none.
    int list_index() const;
    int list_count() const;
    std::string list(int position) const;
    const std::vector<std::string>& entries() const { return model_->rows(); }

    // Takes the entries a list file gave, already in list order, as read
    // before anything was added: entries added since go after those equal to
    // them, as adding them now would put them. The selected entry stays
    // selected. The view is told of the rows a batch at a time while the
    // window is idle and the view on screen; every operation works on the
    // whole list meanwhile.
    void take_loaded(std::vector<std::string> loaded);
    // False while the view has not been told of every row yet.
    bool showing_all() const { return model_->showing_all(); }

    // The row's tooltip for the entry at `position`, shown in a cell
    // `cell_width` pixels wide: the entry (bounded) where the row cannot show
    // all of it, else nothing.
    std::optional<std::string> tooltip_text(int position, int cell_width) const;

private:
    void set_model(std::unique_ptr<TextRowsModel> model);
    void keep_showing();
    bool show_next_batch();

    Gtk::TreeView& view_;
    Gtk::CellRendererText* renderer_ = nullptr;  // owned by the view's column
    std::unique_ptr<TextRowsModel> model_;
    sigc::connection showing_;  // the next batch, or the view's mapping
    sigc::connection tooltip_;
};

}  // namespace orvanta
