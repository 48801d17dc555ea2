/*
 * Shows the watches held by a PriceWatch in a GTK window and passes the user's edits back to it.
 * Its changed signal runs fill(), which brings the list store in line with the watches and then
 * refreshes the chart, the controls and the state text through show_selected() and show_state().
 * The list rows hold a watch's id, and handlers look the watch up by that id when they run instead
 * of keeping pointers. While filling_ is set, the selection and interval handlers ignore changes
 * made by the code itself. Focus and hiding decide when price changes count as seen.
 */
#include "prices/watch_window.hpp"

#include <gtkmm/cellrenderertext.h>
#include <gtkmm/separator.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "prices/watch_reading.hpp"
#include "ui/accessible.hpp"

namespace orvanta {

namespace {

constexpr const char* down_colour = "#1a7f37";  // cheaper: good news for a buyer
constexpr const char* up_colour = "#b42318";

std::string minutes_text(int minutes) { return std::to_string(minutes) + " minutes"; }

}  // namespace

// Builds the widgets, connects them and ends with fill(), which needs the store, the columns and
// the interval choices in place. `watch` is held by reference, so it must outlive the window.
WatchWindow::WatchWindow(PriceWatch& watch, std::function<void(int, const std::string&)> open_page)
    : watch_(watch), open_page_(std::move(open_page)) {
    set_title("Watched prices");
    set_default_size(860, 560);
    set_border_width(8);

    problem_.set_line_wrap(true);
    problem_.set_xalign(0);
    problem_.get_style_context()->add_class("warning");
    // Keeps outer_.show_all() below from revealing an empty problem line; fill() shows it when
    // there is a problem to tell.
    problem_.set_no_show_all(true);
    outer_.pack_start(problem_, Gtk::PACK_SHRINK);

    store_ = Gtk::ListStore::create(columns_);
    list_.set_model(store_);
    set_accessible_name(list_, "Watched prices");
    const auto text_column = [&](const char* heading, Gtk::TreeModelColumn<Glib::ustring>& column, bool expand) {
        // append_column returns the new number of columns, so the column just added is at n - 1.
        const int n = list_.append_column(heading, column);
        auto* c = list_.get_column(n - 1);
        c->set_resizable(true);
        c->set_expand(expand);
        if (expand)
            static_cast<Gtk::CellRendererText*>(c->get_first_cell())->property_ellipsize() = Pango::ELLIPSIZE_END;
        return c;
    };
    text_column(headings[0], columns_.shop, false);
    text_column(headings[1], columns_.row, true)->set_min_width(180);
    text_column(headings[2], columns_.amount, false);
    auto* price = text_column(headings[3], columns_.price, false);
    price->set_cell_data_func(*price->get_first_cell(),
                              [this](Gtk::CellRenderer* cell, const Gtk::TreeModel::iterator& it) {
                                  auto* text = static_cast<Gtk::CellRendererText*>(cell);
                                  const Glib::ustring colour = (*it)[columns_.price_colour];
                                  text->property_text() = static_cast<Glib::ustring>((*it)[columns_.price]);
                                  // One renderer draws the price of each line in turn, so the
                                  // colour is switched off explicitly for a line without one;
                                  // otherwise it would keep the colour of the line drawn before.
                                  text->property_foreground_set() = !colour.empty();
                                  if (!colour.empty()) text->property_foreground() = colour;
                              });
    text_column(headings[4], columns_.change, false);
    text_column(headings[5], columns_.checked, false)->set_max_width(260);
    auto* history = Gtk::make_managed<Gtk::TreeViewColumn>(headings[6]);
    history->pack_start(sparkline_, false);
    history->set_cell_data_func(sparkline_, [this](Gtk::CellRenderer* cell, const Gtk::TreeModel::iterator& it) {
        const Watch* w = watch_.watching().find((*it)[columns_.id]);
        // The points come from the watch, not from the store. A line whose watch is gone gets an
        // empty list, so the shared renderer does not repeat another line's drawing.
        static_cast<SparklineCell*>(cell)->set_points(w ? chart_points(*w) : std::vector<ChartPoint>{});
    });
    list_.append_column(*history);
    list_.signal_row_activated().connect([this](const Gtk::TreeModel::Path& path, Gtk::TreeViewColumn*) {
        const auto it = store_->get_iter(path);
        if (!it) return;
        if (const Watch* w = watch_.watching().find((*it)[columns_.id])) open_page_(w->target.shop, w->target.page);
    });
    list_.get_selection()->signal_changed().connect([this] {
        // fill() clears and reselects lines, which fires this signal midway; it calls
        // show_selected() itself once the lines are complete.
        if (!filling_) show_selected();
    });
    scroller_.add(list_);
    scroller_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    scroller_.set_shadow_type(Gtk::SHADOW_IN);
    scroller_.set_min_content_height(150);
    outer_.pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
    chart_.set_size_request(-1, 220);
    outer_.pack_start(chart_, Gtk::PACK_SHRINK);

    // The bare number is the entry's id and the longer text its caption: 30 would give id "30" and
    // "30 minutes". The id is what gets turned back into a number when the choice changes.
    for (const int m : check_minutes_choices) check_every_.append(std::to_string(m), minutes_text(m));
    // Set before the handler is connected, so that showing the current interval does not write it
    // back.
    check_every_.set_active_id(std::to_string(watch_.watching().check_minutes()));
    check_every_.signal_changed().connect([this] {
        // With no active entry the id is empty, and std::stoi would throw on it.
        if (!filling_ && !check_every_.get_active_id().empty())
            watch_.set_check_minutes(std::stoi(check_every_.get_active_id()));
    });
    set_labelled_by(every_label_, {&check_every_});
    set_accessible_name(check_every_, "Check every");
    set_labelled_by(below_label_, {&below_});
    set_accessible_name(below_, "Tell me only below");
    set_accessible_name(chart_, "Price history");
    below_.set_width_chars(10);
    below_.set_placeholder_text("any price");
    below_.set_tooltip_text("Only a price below this is told; empty: every change is told.");
    below_.signal_activate().connect([this] { apply_below(); });
    // Leaving the field applies it just as Enter does. Returning false lets the entry's own focus
    // handling go on.
    below_.signal_focus_out_event().connect(
        [this](GdkEventFocus*) {
            apply_below();
            return false;
        },
        false);
    check_now_.signal_clicked().connect([this] { watch_.check_now(); });
    remove_.signal_clicked().connect([this] {
        if (const auto id = selected()) watch_.remove(id);
    });
    controls_.pack_start(check_now_, Gtk::PACK_SHRINK);
    controls_.pack_start(remove_, Gtk::PACK_SHRINK);
    controls_.pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_VERTICAL), Gtk::PACK_SHRINK, 4);
    controls_.pack_start(every_label_, Gtk::PACK_SHRINK);
    controls_.pack_start(check_every_, Gtk::PACK_SHRINK);
    controls_.pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_VERTICAL), Gtk::PACK_SHRINK, 4);
    controls_.pack_start(below_label_, Gtk::PACK_SHRINK);
    controls_.pack_start(below_, Gtk::PACK_SHRINK);
    state_.set_xalign(1);
    state_.set_ellipsize(Pango::ELLIPSIZE_END);
    controls_.pack_end(state_, Gtk::PACK_EXPAND_WIDGET);
    outer_.pack_start(controls_, Gtk::PACK_SHRINK);
    add(outer_);
    outer_.show_all();

    // The handler captures this window, so the connection is kept for the destructor to cut.
    changed_ = watch_.signal_changed().connect([this] { fill(); });
    signal_focus_in_event().connect(
        [this](GdkEventFocus*) {
            shown_changes_ = true;
            return false;
        },
        false);
    fill();
}

// Taken down with the program: what it showed is not marked seen here. A
// program ended from outside writes nothing; a close hides the window first.
WatchWindow::~WatchWindow() { changed_.disconnect(); }

// Gives 0 when no line is selected, so callers can test the id as a condition. The cast is there
// because the selection is wanted from a const method.
std::uint64_t WatchWindow::selected() const {
    const auto it = const_cast<Gtk::TreeView&>(list_).get_selection()->get_selected();
    return it ? static_cast<std::uint64_t>((*it)[columns_.id]) : 0;
}

// Leaves the selection as it is when no line has this id; fill() relies on that after a watch was
// removed.
void WatchWindow::select(std::uint64_t id) {
    for (const auto& row : store_->children())
        if (row[columns_.id] == id) {
            list_.get_selection()->select(row);
            return;
        }
}

int WatchWindow::line_count() const { return static_cast<int>(store_->children().size()); }

// Column numbers follow headings. The price comes with its arrow if it has one, and column 6, the
// drawn history, has no text and gives "".
std::string WatchWindow::cell_text(int line, int column) const {
    if (line < 0 || line >= line_count()) return "";
    const auto row = store_->children()[line];
    switch (column) {
        case 0:
            return static_cast<Glib::ustring>(row[columns_.shop]);
        case 1:
            return static_cast<Glib::ustring>(row[columns_.row]);
        case 2:
            return static_cast<Glib::ustring>(row[columns_.amount]);
        case 3:
            return static_cast<Glib::ustring>(row[columns_.price]);
        case 4:
            return static_cast<Glib::ustring>(row[columns_.change]);
        case 5:
            return static_cast<Glib::ustring>(row[columns_.checked]);
        default:
            return "";
    }
}

namespace {

// A cell set only where it changes: the line is drawn, and told to screen readers, only then.
template <typename T>
void put(const Gtk::TreeRow& row, const Gtk::TreeModelColumn<T>& column, const T& value) {
    if (static_cast<T>(row[column]) != value) row[column] = value;
}

}  // namespace

void WatchWindow::fill() {
    // Taken before the store can be cleared, since clearing loses the selection.
    const auto keep = selected();
    filling_ = true;
    // The same watches as shown: their lines change in place, so that the
    // line with the keyboard's cursor and where the list is scrolled stay
    // (a round changes them page by page). Others: the lines anew.
    const auto& watches = watch_.watching().watches();
    bool same = store_->children().size() == watches.size();
    auto shown = store_->children().begin();
    for (std::size_t i = 0; same && i < watches.size(); ++i, ++shown)
        same = static_cast<std::uint64_t>((*shown)[columns_.id]) == watches[i].id;
    if (!same) {
        store_->clear();
        // Only the id is set here; the loop below fills the other columns for new and kept lines
        // alike.
        for (const Watch& w : watches) (*store_->append())[columns_.id] = w.id;
    }
    const auto now = static_cast<std::int64_t>(std::time(nullptr));
    auto row = store_->children().begin();
    for (const Watch& w : watches) {
        put<Glib::ustring>(*row, columns_.shop, watch_.shop_caption(w.target.shop));
        put<Glib::ustring>(*row, columns_.row, w.target.row);
        put<Glib::ustring>(*row, columns_.amount, w.target.amount);
        // An unseen fall to "$113.34" shows as "▼ $113.34" in down_colour. The arrow tells the
        // direction without relying on colour, and both go once the change counts as seen.
        const Direction went = unseen_change(w);
        put<Glib::ustring>(*row, columns_.price,
                           went == Direction::down ? "\u25BC " + w.last.text
                           : went == Direction::up ? "\u25B2 " + w.last.text
                                                   : w.last.text);
        put<Glib::ustring>(*row, columns_.price_colour,
                           went == Direction::down ? down_colour
                           : went == Direction::up ? up_colour
                                                   : "");
        // Compares with the first price of the watch, not with the previous check.
        const auto change = change_text(w.first.cents, w.last.cents);
        put<Glib::ustring>(*row, columns_.change, change ? *change + " %" : "");
        put<Glib::ustring>(*row, columns_.checked, last_checked_text(w, now));
        // What the small drawing shows changes with each check: its line is drawn anew then.
        put<std::uint64_t>(*row, columns_.checks, w.history.size());
        // back() on an empty history would be undefined, so 0 stands for no check yet.
        put<std::int64_t>(*row, columns_.last_check, w.history.empty() ? 0 : w.history.back().time);
        ++row;
    }
    check_every_.set_active_id(std::to_string(watch_.watching().check_minutes()));
    filling_ = false;
    // Done with filling_ off again. If the kept watch was removed, nothing gets selected here and
    // the first line is taken next.
    if (keep && keep != selected()) select(keep);
    // Something to look at: the first line's history, unless another is chosen.
    if (!selected() && line_count() > 0) {
        filling_ = true;
        list_.get_selection()->select(store_->children().begin());
        filling_ = false;
    }
    // Needed even when the selection did not move, because the selected watch may have a new
    // reading or threshold.
    show_selected();
    show_state();
    const auto& problem = watch_.keeping_problem();
    problem_.set_text(problem.value_or(""));
    problem_.set_visible(problem.has_value());
}

void WatchWindow::show_selected() {
    const Watch* w = watch_.watching().find(selected());
    remove_.set_sensitive(w != nullptr);
    below_.set_sensitive(w != nullptr);
    if (!w) {
        // Forgotten along with the cleared chart, so that choosing the same watch again draws it
        // anew.
        drawn_.reset();
        chart_.clear();
        set_accessible_description(chart_, "");
        below_.set_text("");
        return;
    }
    // Drawn anew only for another history: a round changes one page's watches at a time.
    const Drawn drawn{w->id, w->history.size(), w->history.empty() ? 0 : w->history.back().time};
    // With 12 checks drawn, a change to some other watch leaves the three values equal and the
    // chart alone; a 13th check differs and redraws it.
    if (drawn != drawn_) {
        drawn_ = drawn;
        set_accessible_description(chart_, history_in_words(*w, static_cast<std::int64_t>(std::time(nullptr))));
        // The first price is copied into the formatter, which therefore does not depend on w after
        // this method returns.
        chart_.show_history(chart_points(*w),
                            [like = w->first](std::int64_t cents) { return price_like(cents, like); });
    }
    // A refresh during typing must not overwrite what the user has entered so far.
    if (!below_.has_focus()) below_.set_text(w->below ? w->below->text : "");
    below_.get_style_context()->remove_class("error");
}

// Reads the field for the selected watch, with three outcomes: blank text removes the threshold, a
// readable price sets it, and anything else changes nothing in the watch.
void WatchWindow::apply_below() {
    const Watch* w = watch_.watching().find(selected());
    if (!w) return;
    const std::string typed = below_.get_text();
    if (typed.find_first_not_of(" \t") == std::string::npos) {
        below_.get_style_context()->remove_class("error");
        watch_.set_below(w->id, std::nullopt);
        return;
    }
    const auto price = typed_price(typed, w->first);
    if (!price) {
        // Left as typed, marked, so that it can be put right; the threshold stays.
        below_.get_style_context()->add_class("error");
        below_.set_tooltip_text("Not a price: type one such as " + price_like(w->last.cents, w->first) + ".");
        return;
    }
    below_.get_style_context()->remove_class("error");
    below_.set_tooltip_text("Only a price below this is told; empty: every change is told.");
    // The id is copied and the watch looked up again afterwards, because w may no longer be valid
    // once set_below has changed the watches. The field then shows the threshold as it was stored.
    const auto id = w->id;
    watch_.set_below(id, price);
    if (const Watch* now = watch_.watching().find(id); now && now->below) below_.set_text(now->below->text);
}

void WatchWindow::show_state() {
    const Watching& w = watch_.watching();
    // A new round can be started only when none is running and there is something to check.
    check_now_.set_sensitive(!w.round_running() && !w.watches().empty());
    if (w.round_running()) {
        const auto [done, all] = w.round_progress();
        // `done` counts finished pages, so the one in progress is the next: 2 done of 5 reads
        // "Checking page 3 of 5".
        state_.set_text("Checking page " + std::to_string(done + 1) + " of " + std::to_string(all) + "\u2026");
        return;
    }
    const auto due = w.next_due();
    if (!due) {
        state_.set_text(w.watches().empty() ? "Nothing watched yet: choose a line on the price board and Watch." : "");
        return;
    }
    // The due time is on the steady clock, which has no time of day, so the remaining wait is
    // added to the wall clock: due in 90 seconds gives now + 90. A due time already past counts as
    // 0 and shows the present time.
    const auto wait = std::chrono::duration_cast<std::chrono::seconds>(*due - std::chrono::steady_clock::now());
    const auto at = static_cast<std::int64_t>(std::time(nullptr)) + std::max<std::int64_t>(0, wait.count());
    state_.set_text("Next check at " + clock_text(at, static_cast<std::int64_t>(std::time(nullptr))));
}

bool WatchWindow::on_focus_out_event(GdkEventFocus* event) {
    // What the user has seen is seen: the marks go once the window is left.
    if (std::exchange(shown_changes_, false)) watch_.seen();
    return Gtk::Window::on_focus_out_event(event);
}

void WatchWindow::on_hide() {
    // Cleared first, so that a focus loss after hiding does not mark the changes a second time.
    shown_changes_ = false;
    watch_.seen();
    Gtk::Window::on_hide();
}

}  // namespace orvanta
