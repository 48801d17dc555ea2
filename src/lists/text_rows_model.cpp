/*
 * Implements GtkTreeModel as a GObject registered with GLib, and wraps it in a C++ class that
 * edits the rows and emits the tree signals. Views call in through the function table filled at
 * type set-up; those functions trust only iters that carry the current stamp, and see only the
 * first `shown` rows. The wrapper works on the whole vector. It changes the vector and the shown
 * count first and signals afterwards, because a view may read the model from inside the signal.
 */
#include "lists/text_rows_model.hpp"

#include <algorithm>
#include <utility>

#include "lists/entry_text.hpp"

namespace {

// The GObject: its rows, how many of them the views know of, and a stamp
// that changes with them so that iters from before a change are recognised
// as stale.
struct OrvantaTextRows {
    // Must stay the first member: the casts between GObject, GtkTreeModel and this struct rely on
    // both starting at the same address.
    GObject parent;
    // Held by pointer because GObject hands out raw zeroed memory and runs no C++ constructors;
    // init creates the vector and finalize deletes it.
    std::vector<std::string>* rows;
    std::size_t shown;
    // Showing more rows leaves it alone: rows appended to the shown part do not move earlier ones,
    // so old iters stay right.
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

gint row_count(GtkTreeModel* m) { return static_cast<gint>(self(m)->shown); }

// Packs the row number into user_data, so an iter owns nothing. Rows past the shown part are
// refused: with 10 rows and 4 shown, row 3 gives an iter, while row 4 gives FALSE and a zero
// stamp.
gboolean set_iter(GtkTreeModel* m, GtkTreeIter* iter, gint row) {
    if (row < 0 || row >= row_count(m)) {
        iter->stamp = 0;
        return FALSE;
    }
    iter->stamp = self(m)->stamp;
    iter->user_data = GINT_TO_POINTER(row);
    return TRUE;
}

// A stale iter logs a critical warning and gives -1, since its row number may now mean another
// entry.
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
        // Initialised before the row is checked, so a caller with a bad iter still gets a valid
        // string value, holding null.
        g_value_init(value, G_TYPE_STRING);
        const gint row = row_of(m, iter);
        if (row >= 0 && row < row_count(m))
            g_value_take_string(
                value, g_strdup(orvanta::bounded_text((*self(m)->rows)[row], orvanta::row_text_chars).c_str()));
    };
    iface->iter_next = [](GtkTreeModel* m, GtkTreeIter* iter) { return set_iter(m, iter, row_of(m, iter) + 1); };
    iface->iter_previous = [](GtkTreeModel* m, GtkTreeIter* iter) { return set_iter(m, iter, row_of(m, iter) - 1); };
    iface->iter_children = [](GtkTreeModel* m, GtkTreeIter* iter, GtkTreeIter* parent) {
        return parent ? (iter->stamp = 0, FALSE) : set_iter(m, iter, 0);
    };
    iface->iter_has_child = [](GtkTreeModel*, GtkTreeIter*) { return FALSE; };
    // A null iter stands for the invisible root, whose children are the rows; a row itself has
    // none.
    iface->iter_n_children = [](GtkTreeModel* m, GtkTreeIter* iter) { return iter ? 0 : row_count(m); };
    iface->iter_nth_child = [](GtkTreeModel* m, GtkTreeIter* iter, GtkTreeIter* parent, gint n) {
        return parent ? (iter->stamp = 0, FALSE) : set_iter(m, iter, n);
    };
    iface->iter_parent = [](GtkTreeModel*, GtkTreeIter* iter, GtkTreeIter*) { return (iter->stamp = 0, FALSE); };
}

}  // namespace

namespace orvanta {

TextRowsModel::TextRowsModel(std::vector<std::string> rows, std::size_t shown)
    : model_(GTK_TREE_MODEL(g_object_new(orvanta_text_rows_get_type(), nullptr))) {
    *self(model_)->rows = std::move(rows);
    // Row numbers are gint for the views.
    const std::size_t most = std::min<std::size_t>(self(model_)->rows->size(), G_MAXINT);
    // The default of `shown` is the largest size_t, so the minimum makes it every row: 5 rows give
    // 5, while an explicit 2 gives 2. No signal is sent, as no view can be attached yet.
    self(model_)->shown = std::min(shown, most);
}

TextRowsModel::~TextRowsModel() { g_object_unref(model_); }

const std::vector<std::string>& TextRowsModel::rows() const { return *self(model_)->rows; }

// Sends no row_deleted signals, so a view still attached would keep counting rows that are gone.
// The new stamp turns earlier iters stale.
std::vector<std::string> TextRowsModel::take_rows() {
    ++self(model_)->stamp;
    self(model_)->shown = 0;
    return std::exchange(*self(model_)->rows, {});
}

// Unlike row_of, a stale iter is an expected case here and gives null without a warning. The
// pointer goes into the vector, so it holds only until the rows next change.
const std::string* TextRowsModel::row_at(const GtkTreeIter* iter) const {
    if (iter->stamp != self(model_)->stamp) return nullptr;
    const auto row = static_cast<std::size_t>(GPOINTER_TO_INT(iter->user_data));
    return row < self(model_)->rows->size() ? &(*self(model_)->rows)[row] : nullptr;
}

std::size_t TextRowsModel::shown() const { return self(model_)->shown; }

// With 10 rows, 4 of them shown and a count of 3, `end` is 7 and rows 4, 5 and 6 are announced one
// by one. Near the end of the list fewer are left, and with all shown the loop does nothing.
void TextRowsModel::show_more(std::size_t count) {
    auto* m = self(model_);
    const std::size_t end = std::min({m->rows->size(), m->shown + count, static_cast<std::size_t>(G_MAXINT)});
    GtkTreeIter iter;
    while (m->shown < end) {
        const gint row = static_cast<gint>(m->shown++);  // counted before the views hear of it
        set_iter(model_, &iter, row);
        GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
        gtk_tree_model_row_inserted(model_, path, &iter);
        gtk_tree_path_free(path);
    }
}

void TextRowsModel::insert(std::size_t position, std::string text) {
    auto& rows = *self(model_)->rows;
    // Taken before the insertion, which would make the two counts differ. It settles the case
    // where the position equals the shown count: with all 10 rows shown, an insert at 10 is
    // announced; with 4 of 10 shown, an insert at 4 waits for show_more.
    const bool all_shown = self(model_)->shown == rows.size();
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(position), std::move(text));
    ++self(model_)->stamp;
    // Among the rows not shown yet it is shown with them.
    if (!all_shown && position >= self(model_)->shown) return;
    // Raised before set_iter, which would otherwise refuse a row appended at the very end.
    ++self(model_)->shown;
    GtkTreeIter iter;
    set_iter(model_, &iter, static_cast<gint>(position));
    GtkTreePath* path = gtk_tree_path_new_from_indices(static_cast<gint>(position), -1);
    gtk_tree_model_row_inserted(model_, path, &iter);
    gtk_tree_path_free(path);
}

// The position must be that of an existing row. GTK wants row_deleted sent after the row is gone,
// with the path it used to have, so the signal comes last.
void TextRowsModel::erase(std::size_t position) {
    auto& rows = *self(model_)->rows;
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(position));
    ++self(model_)->stamp;
    // The views never heard of this row, so they are not told of its removal and the shown count
    // stands.
    if (position >= self(model_)->shown) return;
    --self(model_)->shown;
    GtkTreePath* path = gtk_tree_path_new_from_indices(static_cast<gint>(position), -1);
    gtk_tree_model_row_deleted(model_, path);
    gtk_tree_path_free(path);
}

}  // namespace orvanta
