#pragma once
// A GtkTreeModel of one text column over a std::vector<std::string>: a whole
// list is handed over in one move, and reading row i is indexing. The column
// holds what a row shows, a bounded prefix of the entry (entry_text.hpp).
//
// The views may be told of the rows a batch at a time: a view spends about a
// microsecond on each row it is told of, so millions of rows at once would
// hold up the window for seconds. The rows not shown yet are all at the end,
// and every operation here is on the whole list all the same; a row inserted
// among them is shown with them. Inserting or removing one row moves the rows
// after it and tells the views if they show it.
#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace orvanta {

class TextRowsModel {
public:
    // Views are told of the first `shown` rows, or of all.
    explicit TextRowsModel(std::vector<std::string> rows = {}, std::size_t shown = static_cast<std::size_t>(-1));
    ~TextRowsModel();
    TextRowsModel(const TextRowsModel&) = delete;
    TextRowsModel& operator=(const TextRowsModel&) = delete;

    GtkTreeModel* gobj() const { return model_; }
    const std::vector<std::string>& rows() const;
    // The entry at an iter of this model, or nothing for a stale iter.
    const std::string* row_at(const GtkTreeIter* iter) const;
    std::vector<std::string> take_rows();  // leaves no rows; only for a model no view shows
    void insert(std::size_t position, std::string text);
    void erase(std::size_t position);

    std::size_t shown() const;
    bool showing_all() const { return shown() == rows().size(); }
    // Tells the views of up to `count` more rows.
    void show_more(std::size_t count);

private:
    GtkTreeModel* model_;
};

}  // namespace orvanta
