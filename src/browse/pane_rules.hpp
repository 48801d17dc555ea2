#pragma once
// A pane's rules in one owner: what its status text says (LoadStatus), what
// it does about a page that hangs or loops on dialogs (PageGuard), and which
// downloads the user is asked about (DownloadGate). Each engine event and
// each command of the user comes in once and gives one Result, which the
// engine's pane carries out; how the three rules meet is decided here, where
// a test can drive it as a sequence of events. The rules speak in their own
// words, never an engine's: each engine's pane translates its events and
// errors into these. Plain C++.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "browse/download_rule.hpp"
#include "browse/load_status.hpp"
#include "browse/page_guard.hpp"

namespace orvanta {

enum class LoadEvent { started, redirected, committed, finished };

// A failed load: which kind of failure the engine's pane took its error
// for, and the engine's message.
struct LoadFailure {
    using Kind = LoadStatus::Failure;
    Kind kind = Kind::error;
    std::string message;
};
enum class DialogKind { alert, confirm, prompt, leave_page };

// What the pane does with one event, in the order of these fields.
struct PaneResult {
    // A call on the engine, made after the status text and progress are reported.
    struct Call {
        // example_page: our page for an address on a reserved example name, which is never looked up.
        enum class Kind { none, load, back, forward, stop, reload, download, example_page };
        Kind kind = Kind::none;
        std::string address;  // load, download, example_page
        bool operator==(const Call&) const = default;
    };
    // The page that stands in for one whose web process ended.
    enum class StandIn { none, crashed, not_responding, dialog_loop };
    // What happens to a script dialog the page just opened.
    enum class Dialog { none, show, answer_at_once };

    bool refuse_navigation = false;    // the engine's navigation asked about is not to happen
    std::optional<bool> close_dialog;  // close the open page dialog: Leave (true) or as Cancel
    bool end_web_process = false;      // the page's process is ended
    Dialog dialog = Dialog::none;
    bool confirmed = false;             // answer_at_once: the answer to a confirm or "leave this page?"
    std::optional<std::string> status;  // the status text to report
    std::optional<int> progress;        // a progress report, in hundredths
    Call call;                          // then this
    bool settle_soon = false;           // call settle() in a moment: a download may still start
    StandIn stand_in = StandIn::none;   // shown from an idle callback unless a load comes first
    // Ask the web process something cheap, and call ping_answered() with this number when it answers.
    std::optional<unsigned> ping;
    std::optional<bool> hang_bar;  // show (true) or hide the "not responding" bar over the pane

    bool operator==(const PaneResult&) const = default;
};

class PaneRules {
public:
    using Time = PageGuard::Time;

    // Engine events. `progress` is the engine's estimate of the load, 0..1.
    PaneResult load_changed(LoadEvent event, std::string_view uri, double progress);
    PaneResult load_failed(std::string_view uri, const LoadFailure& failure);
    PaneResult progress(double fraction);
    void loading_changed(bool loading, double fraction) { status_.loading_changed(loading, fraction); }
    PaneResult responsiveness_changed(bool responsive, Time now);
    // The pointer went onto a link (its address) or off one ("").
    PaneResult pointer_over(std::string_view link);
    // A click or a key of the user's started a navigation in the page.
    void user_gesture() { gate_.user_acted(); }
    // The engine is about to navigate to `uri` (a link, a script, a redirect,
    // a reload, a history step): an address on a reserved example name gets
    // our page instead.
    PaneResult navigation_asked(std::string_view uri);
    // The page asked for a new window (target=_blank, window.open).
    PaneResult new_window(std::string_view uri, bool user_gesture);
    // The page menu's Open Link, which the pane would load around the
    // engine's rule for a click: the refusal for an address no link may
    // open, nothing when it is to be loaded as the user's command.
    std::optional<PaneResult> link_refused(std::string_view uri);
    // `host`: the asking page's host, "" when it has none. While its dialog
    // shows, the status bar names the host: program chrome outside the page,
    // where no page can write, so that a dialog a page draws itself lacks it.
    PaneResult dialog_opened(DialogKind kind, Time now, std::string_view host = {});
    PaneResult dialog_answered();
    // The web process ended, not by the pane's own doing.
    PaneResult web_process_ended();
    // The page's web process is up: it answered a question, asked about a
    // navigation or loaded something. Until then (the pane's first process,
    // or the next one after a process ended) it is starting, which behind a
    // slow sandbox takes seconds: a question it leaves unanswered meanwhile
    // is no hang, and the process is never ended for it.
    void web_process_up() { process_starting_ = false; }
    // The engine's pane loads `address` again of its own accord (a start
    // the engine lost, say), quietly. `page`: what becomes of the page
    // shown, whose dialog closes unless it is kept.
    enum class PageThen {
        kept,
        end,   // its web process is ended first, so that the engine makes a new one
        gone,  // its web process has ended already
    };
    PaneResult load_again(std::string_view address, PageThen page);
    // A download of this pane started: true when the user asked for it.
    bool download_started();
    // A moment after a result asked for it.
    PaneResult settle();

    // The page's web process is asked something cheap every `tick_every`
    // while the pane is on screen, or while a command of ours waits for the
    // page to let go; it is hung when a question goes unanswered for
    // `hang_after`. Then a command that waits is carried out after ending the
    // process (a page that loops in its unload handlers would hold it up for
    // good), and a pane on screen shows the bar until the page answers again
    // or the user chooses Wait. A healthy page answers within milliseconds;
    // the engine itself gives up on its web process after 3 s.
    static constexpr auto tick_every = std::chrono::milliseconds(500);
    static constexpr auto hang_after = std::chrono::seconds(3);
    PaneResult tick(Time now, bool on_screen);
    PaneResult ping_answered(unsigned ping);
    PaneResult wait_for_page();  // the bar's Wait: no bar for this hang
    // Whether ticks are needed while the pane is off screen.
    bool watching() const { return awaiting_.has_value(); }
    PaneResult download(DownloadEvent event, std::string_view what);

    // Commands of the user. `can_step`: the history has a page that way (back, forward).
    PaneResult command(const PaneCommand& command, Time now, bool can_step = true);
    PaneResult download_link(std::string_view uri);
    // `error`: why the desktop could not hand the link on, "" when it did.
    PaneResult handed_to_default_browser(std::string_view uri, std::string_view error);

    std::optional<double> load_progress() const { return status_.load_progress(); }
    // The pane shows a page of its own in place of one whose web process ended.
    bool showing_stand_in() const { return status_.crashed(); }
    // The page the stand-in page stands for: what the address box shows.
    const std::string& last_committed() const { return status_.last_committed(); }
    // Where the user's loads are, for the tab's sign: after each result the
    // pane reports it when it has changed.
    const LoadStatus::State& load_state() const { return status_.load_state(); }

private:
    PaneResult end_page(PageEnd why);
    PaneResult held_while_dialog(PaneResult r) const;
    PaneResult::Call carry_out(const PaneCommand& command, Time now, bool can_step);
    PaneResult apply(const PageGuard::Verdict& verdict, Time now);
    // A load of an address on a reserved example name becomes our page.
    PaneResult example_name_page_for_load(PaneResult r);

    LoadStatus status_;
    PageGuard guard_;
    DownloadGate gate_;
    DialogKind shown_dialog_ = DialogKind::alert;  // the kind of the dialog on screen
    // A load the engine interrupted: a download, unless none starts for it (a blocked navigation).
    std::optional<LoadFailure> interrupted_;
    std::string interrupted_uri_;
    std::string started_uri_;        // of the load under way
    bool download_in_load_ = false;  // a download started since the load did
    std::optional<Time> ping_sent_;  // the question the web process has not answered yet
    unsigned last_ping_ = 0;
    bool hung_ = false;  // it went unanswered too long
    bool process_starting_ = true;
    bool bar_shown_ = false;
    bool waited_ = false;  // the user chose Wait for this hang
    struct Awaiting {
        PaneCommand command;
        Time at;
    };
    std::optional<Awaiting> awaiting_;  // a load of ours the page has not yet let go to
    void page_gone(PaneResult& r);
    bool example_page_asked_ = false;  // the next navigation to an example name is our page's
};

}  // namespace orvanta
