#pragma once
// "Watched prices": one line per watch (shop, row, amount, the last price,
// the change since the watch began, when it was last checked, a small
// drawing of its history), the larger chart of the selected one below,
// "Check now", "Remove", "Check every" and "Tell me only below". Transient
// for the main window, not modal; the program keeps one and brings it forward.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/liststore.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/treeview.h>
#include <gtkmm/window.h>

#include <functional>
#include <optional>
#include <string>
#include <tuple>

#include "prices/price_chart.hpp"
#include "prices/price_watch.hpp"

namespace orvanta {

class WatchWindow : public Gtk::Window {
public:
    // `open_page`: select shop page `shop` (1..4) and load `address` in its pane.
    WatchWindow(PriceWatch& watch, std::function<void(int shop, const std::string& address)> open_page);
    ~WatchWindow() override;

    // The widgets, by what they are to the user.
    Gtk::TreeView& list() { return list_; }
    PriceChart& chart() { return chart_; }
    Gtk::Button& check_now_button() { return check_now_; }
    Gtk::Button& remove_button() { return remove_; }
    Gtk::ComboBoxText& check_every() { return check_every_; }
    Gtk::Entry& below_entry() { return below_; }
    Gtk::Label& state_label() { return state_; }
    Gtk::Label& problem_label() { return problem_; }

    // The watch of the selected line; 0 for none.
    std::uint64_t selected() const;
    void select(std::uint64_t id);
    // A line's column texts, as shown ("" past the last line).
    std::string cell_text(int line, int column) const;
    int line_count() const;

    static constexpr const char* headings[] = {"Shop", "Row", "Amount", "Price", "Change", "Checked", "History"};

protected:
    bool on_focus_out_event(GdkEventFocus* event) override;
    void on_hide() override;

private:
    struct Columns : Gtk::TreeModelColumnRecord {
        Gtk::TreeModelColumn<std::uint64_t> id;
        Gtk::TreeModelColumn<Glib::ustring> shop, row, amount, price, change, checked, price_colour;
        Gtk::TreeModelColumn<std::uint64_t> checks;     // how many checks the small drawing shows...
        Gtk::TreeModelColumn<std::int64_t> last_check;  // ...and the time of the last
        Columns() {
            add(id), add(shop), add(row), add(amount), add(price), add(change), add(checked), add(price_colour),
                add(checks), add(last_check);
        }
    };
    void fill();
    void show_selected();
    void apply_below();
    void show_state();

    PriceWatch& watch_;
    std::function<void(int, const std::string&)> open_page_;
    Columns columns_;
    Glib::RefPtr<Gtk::ListStore> store_;
    Gtk::Box outer_{Gtk::ORIENTATION_VERTICAL, 6};
    Gtk::Label problem_;
    Gtk::ScrolledWindow scroller_;
    Gtk::TreeView list_;
    SparklineCell sparkline_;
    PriceChart chart_;
    Gtk::Box controls_{Gtk::ORIENTATION_HORIZONTAL, 6};
    Gtk::Button check_now_{"Check now"}, remove_{"Remove"};
    Gtk::Label every_label_{"Check every"}, below_label_{"Tell me only below"};
    Gtk::ComboBoxText check_every_;
    Gtk::Entry below_;
    Gtk::Label state_;
    sigc::connection changed_, clock_;
    bool filling_ = false;
    // The history the chart shows: its watch, how many checks, the last one's time.
    using Drawn = std::tuple<std::uint64_t, std::size_t, std::int64_t>;
    std::optional<Drawn> drawn_;
    bool shown_changes_ = false;  // the window was on screen with the user able to see it
};

}  // namespace orvanta
