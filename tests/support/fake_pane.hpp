#pragma once
// A browser pane that records what it is asked, into a log shared by all
// panes of a test so that the order across panes shows.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browse/browser_pane.hpp"

namespace orvanta::test {

using CallLog = std::vector<std::string>;

class RecordingPane : public BrowserPane {
public:
    RecordingPane(int index, std::shared_ptr<CallLog> log) : index_(index), log_(std::move(log)) {}

    void navigate(std::string_view address) override { record("navigate " + std::string(address)); }
    void go_back() override { record("go_back"); }
    void go_forward() override { record("go_forward"); }
    void stop() override { record("stop"); }
    void refresh() override { record("refresh"); }
    void print_with_dialog() override { record("print"); }
    std::string location_url() const override { return url; }
    std::string shown_page_address() const override { return shown; }
    bool certificate_accepted() const override { return secure; }
    std::optional<double> load_progress() const override { return progress; }
    void find(std::string_view text) override { record("find " + std::string(text)); }
    void find_next() override { record("find_next"); }
    void find_previous() override { record("find_previous"); }
    void find_finish() override { record("find_finish"); }
    void show_match_within_top(double fraction) override {
        record("match into the top " + std::to_string(static_cast<int>(fraction * 100 + 0.5)) + "%");
    }
    void read_rows(std::string_view text, std::function<void(RowsRead)> done) override {
        record("read_rows " + std::string(text));
        row_reads.push_back(std::move(done));
    }
    double zoom_level() const override { return zoom; }
    void set_zoom_level(double level) override {
        zoom = level;
        record("zoom " + std::to_string(static_cast<int>(level * 100 + 0.5)) + "%");
    }

    bool can_go_back() const override { return back; }
    bool can_go_forward() const override { return forward; }
    void ping_web_process(std::function<void(bool)> answered) override {
        record("ping_web_process");
        if (answers_pings)
            answered(true);
        else
            pings.push_back(std::move(answered));
    }

    // What a real pane would report.
    void raise_status(const std::string& text) { report_status(text); }
    void raise_progress(int progress = 50, int max = 100) { report_progress(progress, max); }
    void raise_find_result(unsigned matches) { report_find_result(matches); }
    void raise_load_state(LoadState state, const std::string& text = {}) { report_load_state(state, text); }
    void raise_history_change() { report_history_change(); }
    void raise_page_dialog(bool open, const std::string& host = {}) { report_page_dialog(open, host); }
    // Answers the oldest read_rows still open; false when none is.
    bool answer_rows(RowsRead rows) {
        if (row_reads.empty()) return false;
        auto done = std::move(row_reads.front());
        row_reads.pop_front();
        done(std::move(rows));
        return true;
    }

    std::string url;
    std::string shown;    // the page on screen, committed
    bool secure = false;  // it came over https, its certificate accepted
    std::optional<double> progress;
    double zoom = 1.0;
    bool back = false, forward = false;                   // pages that way in its history
    std::deque<std::function<void(RowsRead)>> row_reads;  // read_rows not answered yet, oldest first
    bool answers_pings = true;                            // at once; else they wait in `pings`
    std::deque<std::function<void(bool)>> pings;

private:
    void record(const std::string& what) { log_->push_back("pane" + std::to_string(index_) + " " + what); }
    int index_;
    std::shared_ptr<CallLog> log_;
};

}  // namespace orvanta::test
