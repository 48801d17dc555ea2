#include "lists/sorted_list_box.hpp"

#include <glibmm/main.h>
#include <gtkmm/cellrenderertext.h>
#include <gtkmm/tooltip.h>

#include <chrono>

#include "lists/entry_text.hpp"
#include "lists/list_order.hpp"

namespace orvanta {

namespace {

// A view spends about a microsecond on each row it is told of: this many at
// once, then batches for a few milliseconds of each idle moment.
constexpr std::size_t first_batch = 20000;
constexpr auto batch_time = std::chrono::milliseconds(8);

bool is_ascii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Type-ahead search: does the entry begin with `key`, case ignored, and a
// letter typed without its accent standing for it with one too (the order
// puts "éclair" among the e's)? The view looks at the rows in list order, so
// it lands on the first such entry in that order. As GTK's
// own test, but on the entry itself and, for plain ASCII, without
// normalising: a key that matches nothing looks at every row, and there may
// be millions. GTK wants FALSE for a match.
gboolean differs_from_key(GtkTreeModel*, gint, const gchar* key, GtkTreeIter* iter, gpointer data) {
    const std::string* entry = static_cast<const TextRowsModel*>(data)->row_at(iter);
    if (!entry) return TRUE;
    const std::string_view k = key;
    if (is_ascii(k) && is_ascii(std::string_view(*entry).substr(0, k.size()))) {
        return entry->size() < k.size() || g_ascii_strncasecmp(entry->c_str(), key, k.size()) != 0;
    }
    // Enough of the entry for any key of this length, however it folds.
    const std::string head = bounded_text(*entry, 2 * g_utf8_strlen(key, -1) + 8);
    const auto folded = [](const char* s) {
        gchar* normal = g_utf8_normalize(s, -1, G_NORMALIZE_ALL);
        gchar* fold = normal ? g_utf8_casefold(normal, -1) : nullptr;
        std::string out = fold ? fold : "";
        g_free(fold);
        g_free(normal);
        return out;
    };
    return !folded(head.c_str()).starts_with(folded(key));
}

}  // namespace

SortedListBox::SortedListBox(Gtk::TreeView& view) : view_(view) {
    renderer_ = Gtk::make_managed<Gtk::CellRendererText>();
    // Every row one line high, a text with line breaks included, so that
    // the view never measures rows one by one: 32,767 of them would take
    // seconds. Text too long for the box ends in an ellipsis.
    renderer_->property_single_paragraph_mode() = true;
    renderer_->property_ellipsize() = Pango::ELLIPSIZE_END;
    auto* column = Gtk::make_managed<Gtk::TreeViewColumn>();
    column->pack_start(*renderer_, true);
    column->add_attribute(*renderer_, "text", 0);
    column->set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
    column->set_expand(true);
    view_.append_column(*column);
    view_.set_fixed_height_mode(true);
    view_.get_selection()->set_mode(Gtk::SELECTION_SINGLE);
    view_.set_has_tooltip(true);
    tooltip_ = view_.signal_query_tooltip().connect(
        [this](int x, int y, bool keyboard, const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
            Gtk::TreeModel::Path path;
            if (!view_.get_tooltip_context_path(x, y, keyboard, path) || path.empty()) return false;
            Gdk::Rectangle cell;
            view_.get_cell_area(path, *view_.get_column(0), cell);
            const auto text = tooltip_text(path[0], cell.get_width());
            if (!text) return false;
            tooltip->set_text(*text);
            view_.set_tooltip_row(tooltip, path);
            return true;
        });
    set_model(std::make_unique<TextRowsModel>());
}

SortedListBox::~SortedListBox() {
    showing_.disconnect();
    tooltip_.disconnect();
}

void SortedListBox::set_model(std::unique_ptr<TextRowsModel> model) {
    showing_.disconnect();
    std::swap(model_, model);
    gtk_tree_view_set_model(view_.gobj(), model_->gobj());
    gtk_tree_view_set_search_equal_func(view_.gobj(), differs_from_key, model_.get(), nullptr);
    keep_showing();
    // The view keeps its own reference to the old model until it lets it go.
}

// Rows are shown only to a view on screen: a view that has never been on
// screen learns its row height when it first is and then visits every row it
// knows of, at a cost like telling it of them all at once.
void SortedListBox::keep_showing() {
    showing_.disconnect();
    if (model_->showing_all()) return;
    if (view_.get_mapped())
        showing_ = Glib::signal_idle().connect(sigc::mem_fun(*this, &SortedListBox::show_next_batch));
    else
        showing_ = view_.signal_map().connect([this] { keep_showing(); });
}

bool SortedListBox::show_next_batch() {
    if (!view_.get_mapped()) {
        showing_ = view_.signal_map().connect([this] { keep_showing(); });  // this idle ends here
        return false;
    }
    const auto until = std::chrono::steady_clock::now() + batch_time;
    do model_->show_more(1000);
    while (!model_->showing_all() && std::chrono::steady_clock::now() < until);
    return !model_->showing_all();
}

int SortedListBox::add_item(const std::string& text) {
    const auto& rows = model_->rows();
    const std::size_t position = sorted_insert_position(
        rows.size(), [&](std::size_t i) -> const std::string& { return rows[i]; }, text);
    model_->insert(position, text);
    return static_cast<int>(position);
}

void SortedListBox::remove_item(int position) {
    if (position < 0 || position >= list_count()) return;
    model_->erase(static_cast<std::size_t>(position));
    // The view selects the row its cursor moves on to; a list box selects
    // nothing after a removal, so that a second DELETE does nothing.
    view_.get_selection()->unselect_all();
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

void SortedListBox::take_loaded(std::vector<std::string> loaded) {
    const int selected = list_index();
    gtk_tree_view_set_model(view_.gobj(), nullptr);
    const std::vector<std::string> added = model_->take_rows();

    // Each added entry after the loaded ones equal to it, in the order added.
    std::vector<std::string> merged;
    int now_selected = -1;
    if (added.empty()) {
        merged = std::move(loaded);
    } else {
        merged.reserve(loaded.size() + added.size());
        std::size_t from = 0;
        for (std::size_t j = 0; j < added.size(); ++j) {
            const auto end = sorted_insert_position(
                loaded.size() - from, [&](std::size_t i) -> const std::string& { return loaded[from + i]; }, added[j]);
            for (std::size_t i = 0; i < end; ++i) merged.push_back(std::move(loaded[from + i]));
            from += end;
            if (static_cast<int>(j) == selected) now_selected = static_cast<int>(merged.size());
            merged.push_back(added[j]);
        }
        for (; from < loaded.size(); ++from) merged.push_back(std::move(loaded[from]));
    }

    const std::size_t shown = std::max(first_batch, static_cast<std::size_t>(now_selected + 1));
    set_model(std::make_unique<TextRowsModel>(std::move(merged), shown));
    if (now_selected >= 0) view_.get_selection()->select(Gtk::TreePath(std::to_string(now_selected)));
}

std::optional<std::string> SortedListBox::tooltip_text(int position, int cell_width) const {
    if (position < 0 || position >= list_count()) return std::nullopt;
    const std::string& entry = model_->rows()[static_cast<std::size_t>(position)];
    bool whole = !is_cut(entry, row_text_chars) && entry.find_first_of("\r\n") == std::string::npos;
    if (whole) {
        // Measured as the row lays it out: the view's font, the cell's padding.
        auto layout = const_cast<Gtk::TreeView&>(view_).create_pango_layout(entry);
        int width = 0, height = 0;
        layout->get_pixel_size(width, height);
        whole = width <= cell_width - 2 * static_cast<int>(renderer_->property_xpad().get_value());
    }
    if (whole) return std::nullopt;
    return bounded_text(entry, tooltip_text_chars);
}

}  // namespace orvanta
