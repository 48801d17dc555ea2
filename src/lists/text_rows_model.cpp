#include "lists/text_rows_model.hpp"

namespace {

// The GObject: its rows, and a stamp that changes with them so that iters
// from before a change are recognised as stale.
struct OrvantaTextRows {
    GObject parent;
    std::vector<std::string>* rows;
    gint stamp;
};
struct OrvantaTextRowsClass {
    GObjectClass parent_class;
};

void orvanta_text_rows_tree_model_init(GtkTreeModelIface* iface);

G_DEFINE_TYPE_WITH_CODE(OrvantaTextRows, orvanta_text_rows, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(GTK_TYPE_TREE_MODEL, orvanta_text_rows_tree_model_init))

OrvantaTextRows* self(GtkTreeModel* m) { return reinterpret_cast<OrvantaTextRows*>(m); }

void orvanta_text_rows_init(OrvantaTextRows* m) {
    m->rows = new std::vector<std::string>;
    m->stamp = g_random_int();
}

void orvanta_text_rows_finalize(GObject* object) {
    delete reinterpret_cast<OrvantaTextRows*>(object)->rows;
    G_OBJECT_CLASS(orvanta_text_rows_parent_class)->finalize(object);
}

void orvanta_text_rows_class_init(OrvantaTextRowsClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = orvanta_text_rows_finalize;
}

gint row_count(GtkTreeModel* m) { return static_cast<gint>(self(m)->rows->size()); }

gboolean set_iter(GtkTreeModel* m, GtkTreeIter* iter, gint row) {
    if (row < 0 || row >= row_count(m)) {
        iter->stamp = 0;
        return FALSE;
    }
    iter->stamp = self(m)->stamp;
    iter->user_data = GINT_TO_POINTER(row);
    return TRUE;
}

gint row_of(GtkTreeModel* m, GtkTreeIter* iter) {
    g_return_val_if_fail(iter->stamp == self(m)->stamp, -1);
    return GPOINTER_TO_INT(iter->user_data);
}

void orvanta_text_rows_tree_model_init(GtkTreeModelIface* iface) {
    iface->get_flags = [](GtkTreeModel*) { return GtkTreeModelFlags(GTK_TREE_MODEL_LIST_ONLY); };
    iface->get_n_columns = [](GtkTreeModel*) { return 1; };
    iface->get_column_type = [](GtkTreeModel*, gint) { return G_TYPE_STRING; };
    iface->get_iter = [](GtkTreeModel* m, GtkTreeIter* iter, GtkTreePath* path) {
        if (gtk_tree_path_get_depth(path) != 1) return (iter->stamp = 0, FALSE);
        return set_iter(m, iter, gtk_tree_path_get_indices(path)[0]);
    };
    iface->get_path = [](GtkTreeModel* m, GtkTreeIter* iter) {
        return gtk_tree_path_new_from_indices(row_of(m, iter), -1);
    };
    iface->get_value = [](GtkTreeModel* m, GtkTreeIter* iter, gint, GValue* value) {
        g_value_init(value, G_TYPE_STRING);
        const gint row = row_of(m, iter);
        if (row >= 0 && row < row_count(m)) g_value_set_string(value, (*self(m)->rows)[row].c_str());
    };
    iface->iter_next = [](GtkTreeModel* m, GtkTreeIter* iter) { return set_iter(m, iter, row_of(m, iter) + 1); };
    iface->iter_previous = [](GtkTreeModel* m, GtkTreeIter* iter) { return set_iter(m, iter, row_of(m, iter) - 1); };
    iface->iter_children = [](GtkTreeModel* m, GtkTreeIter* iter, GtkTreeIter* parent) {
        return parent ? (iter->stamp = 0, FALSE) : set_iter(m, iter, 0);
    };
    iface->iter_has_child = [](GtkTreeModel*, GtkTreeIter*) { return FALSE; };
    iface->iter_n_children = [](GtkTreeModel* m, GtkTreeIter* iter) { return iter ? 0 : row_count(m); };
    iface->iter_nth_child = [](GtkTreeModel* m, GtkTreeIter* iter, GtkTreeIter* parent, gint n) {
        return parent ? (iter->stamp = 0, FALSE) : set_iter(m, iter, n);
    };
    iface->iter_parent = [](GtkTreeModel*, GtkTreeIter* iter, GtkTreeIter*) { return (iter->stamp = 0, FALSE); };
}

}  // namespace

namespace orvanta {

TextRowsModel::TextRowsModel(std::vector<std::string> rows)
    : model_(GTK_TREE_MODEL(g_object_new(orvanta_text_rows_get_type(), nullptr))) {
    *self(model_)->rows = std::move(rows);
}

TextRowsModel::~TextRowsModel() { g_object_unref(model_); }

const std::vector<std::string>& TextRowsModel::rows() const { return *self(model_)->rows; }

void TextRowsModel::insert(std::size_t position, std::string text) {
    auto& rows = *self(model_)->rows;
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(position), std::move(text));
    ++self(model_)->stamp;
    GtkTreeIter iter;
    set_iter(model_, &iter, static_cast<gint>(position));
    GtkTreePath* path = gtk_tree_path_new_from_indices(static_cast<gint>(position), -1);
    gtk_tree_model_row_inserted(model_, path, &iter);
    gtk_tree_path_free(path);
}

void TextRowsModel::erase(std::size_t position) {
    auto& rows = *self(model_)->rows;
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(position));
    ++self(model_)->stamp;
    GtkTreePath* path = gtk_tree_path_new_from_indices(static_cast<gint>(position), -1);
    gtk_tree_model_row_deleted(model_, path);
    gtk_tree_path_free(path);
}

}  // namespace orvanta
