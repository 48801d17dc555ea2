#pragma once
// A GtkTreeModel of one text column over a std::vector<std::string>: a whole
// list is handed over in one move, and reading row i is indexing. Inserting
// or removing one row moves the rows after it (a memmove of at most 32,767
// strings) and tells the views.
#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace orvanta {

class TextRowsModel {
public:
    explicit TextRowsModel(std::vector<std::string> rows = {});
    ~TextRowsModel();
    TextRowsModel(const TextRowsModel&) = delete;
    TextRowsModel& operator=(const TextRowsModel&) = delete;

    GtkTreeModel* gobj() const { return model_; }
    const std::vector<std::string>& rows() const;
    void insert(std::size_t position, std::string text);
    void erase(std::size_t position);

private:
    GtkTreeModel* model_;
};

}  // namespace orvanta
