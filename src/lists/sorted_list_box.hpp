#pragma once
// A Gtk::TreeView seen as a sorted list box: one text column, kept in list
// order (list_order.hpp), with the list box's operations. Positions are row
// numbers; the view's model is the list's only copy.
#include <gtkmm/treeview.h>

#include <memory>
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
    void remove_item(int position);
    // Position of the selected entry, -1 with none.
    int list_index() const;
    int list_count() const;
    std::string list(int position) const;
    const std::vector<std::string>& entries() const { return model_->rows(); }

    // Replaces every entry in one pass, in the order adding each with
    // add_item in turn would give. A view not on screen gets the entries
    // when it is first shown: building its rows is most of the cost of a
    // full list, and start-up shows another page.
    void fill(std::vector<std::string> entries);

private:
    void show_model();

    Gtk::TreeView& view_;
    std::unique_ptr<TextRowsModel> model_;
    sigc::connection show_when_mapped_;
};

}  // namespace orvanta
