#pragma once
// What the windows ask of an embedded browser pane, and the events a pane
// reports back. Each engine's pane implements it (WebKitGTK's in webkit/);
// tests use recording fakes.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "browse/page_rows.hpp"

namespace orvanta {

// The two lists that the page menu sends selected text to.
enum class ListTarget { trade, wish };

// Where a pane's own loads are, for the signs on its tab. A failed load, a
// page that stopped working and one stopped as not responding are failed,
// with the status text that says so, until the pane's next load starts.
// The pane's own stand-in and error pages are no loads of their own.
enum class LoadState { started, finished, failed };

class BrowserPane {
public:
    virtual ~BrowserPane() = default;

    // Starts loading and returns at once. The text is given as the user or the
    // catalogue wrote it; the pane reads it the way an address bar would.
    virtual void navigate(std::string_view address) = 0;
    // History steps and reloads with nothing to act on are silent no-ops.
    virtual void go_back() = 0;
    virtual void go_forward() = 0;
    virtual void stop() = 0;
    virtual void refresh() = 0;
    // Opens the engine's print dialog for the page shown.
    virtual void print_with_dialog() = 0;
    // Address of the page shown, "" before the first load.
    virtual std::string location_url() const = 0;
    // The address of the page on screen (the last one committed, not one
    // still on its way), and whether it came over https with a certificate
    // the engine accepted: for the sign of the site in front.
    virtual std::string shown_page_address() const { return location_url(); }
    virtual bool certificate_accepted() const { return false; }
    // How far the page being loaded is, 0..1; nothing while no load runs.
    virtual std::optional<double> load_progress() const = 0;

    // Find in page, ignoring case and wrapping at either end. find() starts
    // at the top of the page, selects the first match and counts the
    // matches; next and previous go on from the match selected and count
    // nothing (counting a long page takes the engine seconds). Each reports
    // through on_find_result.
    virtual void find(std::string_view text) = 0;
    virtual void find_next() = 0;
    virtual void find_previous() = 0;
    virtual void find_finish() = 0;  // the matches are no longer marked
    // Scrolls the page, as far as it scrolls, so that the match selected
    // lies in the top `fraction` of the pane (0..1): for a match that would
    // otherwise lie under what covers the rest of it.
    virtual void show_match_within_top(double fraction) { (void)fraction; }
    // find() counts this many matches at most; more are reported as one more.
    static constexpr unsigned find_count_limit = 1000;
    // Page zoom, 1.0 for 100 %. The pane keeps it across its loads.
    virtual double zoom_level() const = 0;
    virtual void set_zoom_level(double level) = 0;
    // The rows of the page shown that hold `text` (page_rows.hpp): a match
    // is the text in what the page shows, ignoring case, as find() counts
    // it; text the page does not show is never read. The page's own scripts
    // cannot change what is read. `done` is called once, on the window
    // thread, unless the pane goes first; a read cut off by the pane's next
    // load gives RowsFailure::no_page, one the page's process does not
    // answer within 15 s RowsFailure::script, and one answered while a load
    // runs may be of the page before it: read again once the load has finished.
    virtual void read_rows(std::string_view text, std::function<void(RowsRead rows)> done) = 0;
    // Nobody will look at this pane (it reads a page for a watch's check): a
    // page's dialog or download ends its load as failed instead of asking.
    virtual void set_unattended() {}
    // Asks the page's web process something cheap that the page can neither
    // see nor answer: `answered` gets true once the process answers, false
    // where it cannot (it has ended). Called once, on the window thread,
    // unless the pane goes first; a process held by a page's script answers
    // only once the script lets go. A pane of no engine answers at once.
    virtual void ping_web_process(std::function<void(bool up)> answered) { answered(true); }
    // Whether the pane's own history holds a page before or after the one shown.
    virtual bool can_go_back() const = 0;
    virtual bool can_go_forward() const = 0;

    // The caption of the pane's tab, which the pages of the pane's own name
    // (a failed load's); none for a pane without a tab.
    void set_caption(std::string caption) { caption_ = std::move(caption); }
    const std::string& caption() const { return caption_; }

    // Events. Set by the owner; each is called on the window thread.
    std::function<void(const std::string& text)> on_status_text_change;
    // The component's progress report keeps its two numbers (hundredths
    // loaded, of 100), though the window takes it only as a trigger.
    std::function<void(int progress, int progress_max)> on_progress_change;
    // After find(): how many matches the page holds, 0 for none. After a
    // step: 0 when the text is no longer found, 1 otherwise.
    std::function<void(unsigned matches)> on_find_result;
    // A load started, finished (also when stopped) or failed; `text` says
    // why it failed, empty otherwise.
    std::function<void(LoadState state, const std::string& text)> on_load_state;
    // The history has changed: can_go_back() or can_go_forward() may answer anew.
    std::function<void()> on_history_change;
    // A page's dialog opened over the pane (`host`: the asking page's, "" when
    // it has none), or it closed.
    std::function<void(bool open, const std::string& host)> on_page_dialog;
    // The page menu's "Add to ITEMS to Trade" or "Add to My Wish List": the
    // text selected in the page, as the page has it ("" for none).
    std::function<void(ListTarget list, const std::string& text)> on_add_to_list;

protected:
    std::string caption_;
    void report_status(const std::string& text) {
        if (on_status_text_change) on_status_text_change(text);
    }
    void report_progress(int progress, int progress_max) {
        if (on_progress_change) on_progress_change(progress, progress_max);
    }
    void report_find_result(unsigned matches) {
        if (on_find_result) on_find_result(matches);
    }
    void report_load_state(LoadState state, const std::string& text) {
        if (on_load_state) on_load_state(state, text);
    }
    void report_history_change() {
        if (on_history_change) on_history_change();
    }
    void report_page_dialog(bool open, const std::string& host) {
        if (on_page_dialog) on_page_dialog(open, host);
    }
    void report_add_to_list(ListTarget list, const std::string& text) {
        if (on_add_to_list) on_add_to_list(list, text);
    }
};

}  // namespace orvanta
