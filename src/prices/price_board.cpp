#include "prices/price_board.hpp"

#include <glibmm/main.h>
#include <gtkmm/cellrenderertext.h>
#include <gtkmm/clipboard.h>

#include <ctime>

#include "ui/accessible.hpp"

namespace orvanta {

namespace {
// Before a watched line's price, until the user has seen the watched-prices window.
constexpr std::string_view down_mark = "\u25BC ", up_mark = "\u25B2 ";

std::string without_mark(std::string text) {
    for (const std::string_view mark : {down_mark, up_mark})
        if (text.starts_with(mark)) return text.substr(mark.size());
    return text;
}

// "12:04", in the user's own time.
std::string clock_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[8] = {};
    std::strftime(text, sizeof text, "%H:%M", &local);
    return text;
}
}  // namespace

PriceBoard::Columns::Columns() {
    for (auto& column : text) add(column);
    add(line);
}

PriceBoard::PriceBoard(const std::array<std::string, shop_count>& captions)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 3), state_(captions), store_(Gtk::ListStore::create(columns_)) {
    get_style_context()->add_class("price-board");
    set_accessible_name(*this, "Price board");

    wanted_.set_width_chars(10);
    wanted_.get_style_context()->add_class("compact");
    wanted_.signal_changed().connect(sigc::mem_fun(*this, &PriceBoard::wanted_changed));
    set_labelled_by(wanted_label_, {&wanted_});
    set_accessible_name(wanted_, "Amount wanted");
    freshness_.set_xalign(0);
    // Every shop's time shows: beside the buttons it takes a second line where it needs one.
    freshness_.set_line_wrap(true);
    freshness_.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    freshness_.get_style_context()->add_class("board-freshness");
    read_again_.get_style_context()->add_class("compact");
    read_again_.set_focus_on_click(false);
    read_again_.signal_clicked().connect([this] {
        if (on_read_again) on_read_again();
    });
    top_.pack_start(wanted_label_, Gtk::PACK_SHRINK);
    top_.pack_start(wanted_, Gtk::PACK_SHRINK);
    top_.pack_start(freshness_, Gtk::PACK_EXPAND_WIDGET);
    top_.pack_end(read_again_, Gtk::PACK_SHRINK);
    for (Gtk::Button* b : {&watched_prices_, &watch_}) {
        b->get_style_context()->add_class("compact");
        b->set_focus_on_click(false);
        top_.pack_end(*b, Gtk::PACK_SHRINK);
    }
    watch_.set_tooltip_text("Watch the selected price: it is checked again while the program runs");
    watch_.signal_clicked().connect(sigc::mem_fun(*this, &PriceBoard::watch_selected));
    watched_prices_.signal_clicked().connect([this] {
        if (on_watched_prices) on_watched_prices();
    });
    watch_item_.signal_activate().connect(sigc::mem_fun(*this, &PriceBoard::watch_selected));
    line_menu_.append(watch_item_);
    line_menu_.show_all();
    line_menu_.attach_to_widget(view_);
    for (Gtk::Widget* w :
         std::initializer_list<Gtk::Widget*>{&wanted_label_, &wanted_, &read_again_, &watch_, &watched_prices_})
        w->set_valign(Gtk::ALIGN_CENTER);  // as high as their text, where the line above takes two
    pack_start(top_, Gtk::PACK_SHRINK);

    view_.set_model(store_);
    for (std::size_t c = 0; c < board_headings.size(); ++c) {
        view_.append_column(board_headings[c], columns_.text[c]);
        Gtk::TreeViewColumn* column = view_.get_column(static_cast<int>(c));
        column->set_resizable(true);
        if (c == 1) {
            // The row's text takes the room the others leave, and is cut
            // short with "…" where it has not enough: a long row never
            // pushes the prices and "Best" out of sight.
            int width = 0, height = 0;
            view_.create_pango_layout(std::string(30, 'x'))->get_pixel_size(width, height);
            column->set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
            column->set_fixed_width(width);
            column->set_expand(true);
            if (auto* text = dynamic_cast<Gtk::CellRendererText*>(column->get_first_cell()))
                text->property_ellipsize() = Pango::ELLIPSIZE_END;
        }
    }
    set_accessible_name(view_, "Prices");
    view_.set_enable_search(false);  // typed letters go nowhere unasked
    view_.signal_row_activated().connect([this](const Gtk::TreeModel::Path& path, Gtk::TreeViewColumn*) {
        const auto it = store_->get_iter(path);
        if (!it) return;
        const int index = (*it)[columns_.line];
        if (index < 0 || index >= static_cast<int>(state_.lines().size())) return;
        const BoardLine& line = state_.lines()[index];
        if (line.row < 0) return;
        // A double click activates on its second press. The line's tab
        // comes to the front, and the board moves onto it, once the button
        // is let go: moved before, it would leave the release to whatever
        // lies under the pointer until the board is placed there again, and
        // a web page takes the keys on a release.
        if (GdkEvent* event = gtk_get_current_event()) {
            const bool press = event->type == GDK_BUTTON_PRESS || event->type == GDK_2BUTTON_PRESS;
            gdk_event_free(event);
            if (press) {
                activated_on_press_ = {line.shop, line.first_match};
                return;
            }
        }
        line_activated(line.shop, line.first_match);
    });
    const auto released = [this] {
        if (!activated_on_press_) return;
        const auto [shop, first_match] = *activated_on_press_;
        activated_on_press_.reset();
        // After the view's own handling of the release, which still works on the board where it is.
        Glib::signal_idle().connect_once(
            sigc::bind(sigc::mem_fun(*this, &PriceBoard::line_activated), shop, first_match));
    };
    view_.signal_button_release_event().connect(
        [released](GdkEventButton*) {
            released();
            return false;
        },
        false);
    view_.signal_grab_broken_event().connect(
        [released](GdkEventGrabBroken*) {
            released();
            return false;
        },
        false);
    view_.signal_button_press_event().connect(sigc::mem_fun(*this, &PriceBoard::line_pressed), false);
    // The menu key and Shift+F10 offer the same for the line selected.
    view_.signal_popup_menu().connect([this] {
        watch_item_.set_sensitive(selected_price() != nullptr);
        line_menu_.popup_at_widget(&view_, Gdk::GRAVITY_CENTER, Gdk::GRAVITY_NORTH_WEST, nullptr);
        return true;
    });
    view_.get_selection()->signal_changed().connect([this] { watch_.set_sensitive(selected_price() != nullptr); });
    scroller_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    scroller_.set_shadow_type(Gtk::SHADOW_IN);
    scroller_.add(view_);
    pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
    show_all_children();
    set_no_show_all(true);
    refill();
}

void PriceBoard::show_board(const std::string& text) {
    text_ = text;
    state_.clear();
    refill();
    if (!get_visible()) {
        show();
        if (on_shown) on_shown(true);
    }
}

void PriceBoard::hide_board() {
    if (!get_visible()) return;
    hide();
    if (on_shown) on_shown(false);
}

void PriceBoard::shop_loading(int shop) {
    state_.shop_loading(shop);
    refill();
}

void PriceBoard::shop_failed(int shop) {
    state_.shop_failed(shop);
    refill();
}

void PriceBoard::shop_read(int shop, const RowsRead& rows) {
    state_.shop_read(shop, rows, clock_now());
    refill();
}

void PriceBoard::wanted_changed() {
    const bool fine = state_.set_wanted(wanted_.get_text().raw());
    if (fine)
        wanted_.get_style_context()->remove_class("not-found");
    else
        wanted_.get_style_context()->add_class("not-found");
    refill();
}

// The lines anew; the line selected stays selected where it is still there.
void PriceBoard::refill() {
    freshness_.set_text(state_.freshness());
    freshness_.set_tooltip_text(state_.freshness());  // all of it, where the buttons beside it leave too little room
    const std::vector<BoardLine>& lines = state_.lines();
    std::array<std::string, 6> selected;
    bool had_selection = false;
    if (const auto it = view_.get_selection()->get_selected()) {
        for (std::size_t c = 0; c < selected.size(); ++c)
            selected[c] = without_mark(static_cast<Glib::ustring>((*it)[columns_.text[c]]).raw());
        had_selection = true;
    }
    store_->clear();
    Gtk::TreeModel::iterator keep;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const BoardLine& line = lines[i];
        const std::array<const std::string*, 6> texts = {&line.shop_text, &line.row_text, &line.amount,
                                                         &line.price,     &line.per_1000, &line.best};
        auto row = *store_->append();
        bool same = had_selection;
        for (std::size_t c = 0; c < texts.size(); ++c) {
            row[columns_.text[c]] = *texts[c];
            same = same && *texts[c] == selected[c];
        }
        row[columns_.line] = static_cast<int>(i);
        if (same && !keep) keep = row;
        row[columns_.text[3]] = price_shown(line);
    }
    if (keep) view_.get_selection()->select(keep);
    watch_.set_sensitive(selected_price() != nullptr);
}

std::string PriceBoard::price_shown(const BoardLine& line) const {
    const Direction mark = line.kind == BoardLine::Kind::price && line_mark ? line_mark(line) : Direction::none;
    if (mark == Direction::none) return line.price;
    return std::string(mark == Direction::down ? down_mark : up_mark) + line.price;
}

void PriceBoard::show_marks() {
    const std::vector<BoardLine>& lines = state_.lines();
    for (const auto& row : store_->children()) {
        const int index = row[columns_.line];
        if (index < 0 || index >= static_cast<int>(lines.size())) continue;
        const std::string price = price_shown(lines[index]);
        if (static_cast<Glib::ustring>(row[columns_.text[3]]).raw() != price) row[columns_.text[3]] = price;
    }
}

const BoardLine* PriceBoard::selected_price() const {
    const auto it = const_cast<Gtk::TreeView&>(view_).get_selection()->get_selected();
    if (!it) return nullptr;
    const int index = (*it)[columns_.line];
    if (index < 0 || index >= static_cast<int>(state_.lines().size())) return nullptr;
    const BoardLine& line = state_.lines()[index];
    return line.kind == BoardLine::Kind::price && line.currency ? &line : nullptr;
}

void PriceBoard::watch_selected() {
    if (const BoardLine* line = selected_price(); line && on_watch) on_watch(*line);
}

// A right click selects the line under the pointer and offers to watch its price.
bool PriceBoard::line_pressed(GdkEventButton* event) {
    if (event->type != GDK_BUTTON_PRESS || event->button != 3) return false;
    Gtk::TreeModel::Path path;
    if (!view_.get_path_at_pos(static_cast<int>(event->x), static_cast<int>(event->y), path)) return false;
    view_.get_selection()->select(path);
    watch_item_.set_sensitive(selected_price() != nullptr);
    line_menu_.popup_at_pointer(reinterpret_cast<GdkEvent*>(event));
    return true;
}

void PriceBoard::line_activated(int shop, unsigned first_match) {
    if (on_line_activated) on_line_activated(shop, first_match);
}

std::string PriceBoard::copy_text() const { return board_copy_text(state_.lines()); }

void PriceBoard::copy_to_clipboard() { Gtk::Clipboard::get()->set_text(copy_text()); }

}  // namespace orvanta
