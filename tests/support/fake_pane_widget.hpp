/*
 * Puts a plain label on a page while an inner RecordingPane does the work. Calls go inward to that
 * pane, which logs them or answers from fields the test sets. Events the test raises on it come
 * back out through callbacks wired in the constructor, so the window receives them from this
 * widget.
 */
#pragma once
// A recording pane that the main window can place on a page.
#include <gtkmm/label.h>

#include "browse/pane_widget.hpp"
#include "support/fake_pane.hpp"

namespace orvanta::test {

class FakePaneWidget : public PaneWidget {
public:
    // The callbacks hold a bare `this`. They cannot outlive it, since pane_ is a member, but the
    // object must stay at its address once built.
    FakePaneWidget(int index, std::shared_ptr<CallLog> log) : pane_(index, std::move(log)) {
        label_.set_text("pane " + std::to_string(index));
        // Forward the inner pane's events as our own.
        pane_.on_status_text_change = [this](const std::string& t) { report_status(t); };
        pane_.on_progress_change = [this](int p, int m) { report_progress(p, m); };
        pane_.on_find_result = [this](unsigned n) { report_find_result(n); };
        pane_.on_history_change = [this] { report_history_change(); };
        pane_.on_load_state = [this](LoadState state, const std::string& t) { report_load_state(state, t); };
    }
    void navigate(std::string_view a) override { pane_.navigate(a); }
    void go_back() override { pane_.go_back(); }
    void go_forward() override { pane_.go_forward(); }
    void stop() override { pane_.stop(); }
    void refresh() override { pane_.refresh(); }
    void print_with_dialog() override { pane_.print_with_dialog(); }
    std::string location_url() const override { return pane_.location_url(); }
    std::optional<double> load_progress() const override { return pane_.load_progress(); }
    void find(std::string_view text) override { pane_.find(text); }
    void find_next() override { pane_.find_next(); }
    void find_previous() override { pane_.find_previous(); }
    void find_finish() override { pane_.find_finish(); }
    void show_match_within_top(double fraction) override { pane_.show_match_within_top(fraction); }
    // `done` waits in the inner pane's queue until the test calls fake().answer_rows().
    void read_rows(std::string_view text, std::function<void(RowsRead)> done) override {
        pane_.read_rows(text, std::move(done));
    }
    double zoom_level() const override { return pane_.zoom_level(); }
    void set_zoom_level(double level) override { pane_.set_zoom_level(level); }
    bool can_go_back() const override { return pane_.can_go_back(); }
    bool can_go_forward() const override { return pane_.can_go_forward(); }
    // Answered with true before this returns while the inner pane's answers_pings is set;
    // otherwise the callback is parked in its `pings`.
    void ping_web_process(std::function<void(bool)> answered) override { pane_.ping_web_process(std::move(answered)); }
    Gtk::Widget& widget() override { return label_; }

    RecordingPane& fake() { return pane_; }

private:
    RecordingPane pane_;
    Gtk::Label label_;
};

}  // namespace orvanta::test
