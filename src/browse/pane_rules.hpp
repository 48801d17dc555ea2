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

// What the bar over a page that does not answer says, and its tab's sign.
inline constexpr std::string_view not_responding_text = "This page is not responding.";

// A failed load: which kind of failure the engine's pane took its error
// for, the engine's message, and what went wrong in the rules' words.
struct LoadFailure {
    using Kind = LoadStatus::Failure;
    enum class Cause {
        other,
        refused,       // the server took no connection
        no_such_host,  // the name was not found
        timed_out,
        unreachable,  // no way to the server: offline
        broken_off,   // the connection broke off before the page came
        certificate,  // the site's certificate was not accepted
        cannot_show,  // an address or a kind of page the pane does not open
        no_such_file,
    };
    Kind kind = Kind::error;
    std::string message;
    Cause cause = Cause::other;
};

// The page of our own that a failed load shows in its pane: the tab's
// caption ("" for none), the address that failed, what went wrong in plain
// words with the engine's own message, and a "Try again" button that loads
// the address again.
std::string failed_load_page(std::string_view caption, std::string_view address, const LoadFailure& failure);
// What went wrong, as a sentence.
std::string_view cause_in_words(LoadFailure::Cause cause);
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

    // The question answered was the web process's as it is now: it is up.
    // One ended answers what it was asked as it goes, and says nothing of the next.
    bool web_process_up = false;
    bool refuse_navigation = false;  // the engine's navigation asked about is not to happen
    // The failed load gets our page (failed_load_page), not the engine's own.
    bool failed_page = false;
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
    // Ask "Send the form again?" before Refresh loads the answer to a form again.
    bool ask_send_form_again = false;

    bool operator==(const PaneResult&) const = default;
};

class PaneRules {
public:
    using Time = PageGuard::Time;

    // Nobody looks at this pane: it reads a page for a watch's check. A
    // script dialog is then answered at once (as Cancel) and a download
    // refused, and either ends the page's load as failed, which is all its
    // owner needs to hear: there is nobody to ask.
    void set_unattended() { unattended_ = true; }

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
    // `sends_form`: the navigation sends a form's data (a POST).
    PaneResult navigation_asked(std::string_view uri, bool sends_form = false);
    // The page asked for a new window (target=_blank, window.open).
    PaneResult new_window(std::string_view uri, bool user_gesture);
    // The page menu's Open Link, which the pane would load around the
    // engine's rule for a click: the refusal for an address no link may
    // open (or one on a port no browser connects to), nothing when it is to
    // be loaded as the user's command, which refuses such a port too.
    std::optional<PaneResult> link_refused(std::string_view uri);
    // While its dialog shows, the loads' texts wait: the status bar has the
    // dialog's line (see DialogLine).
    PaneResult dialog_opened(DialogKind kind, Time now);
    PaneResult dialog_answered();
    // The page asked to be printed (window.print()): nothing where the
    // engine's own print dialog asks the user. An unattended pane shows no
    // dialog (it would be on screen, in a loop of its own) and ends its load
    // as failed, as it does for a script dialog.
    std::optional<PaneResult> print_asked();
    // The server asks for a user name and password: nothing where the
    // engine's own form asks the user in the view. An unattended pane has
    // nobody to fill it in and ends its load as failed at once, rather than
    // waiting out its owner's limit.
    std::optional<PaneResult> password_asked();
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
    // shown, whose dialog closes unless it is kept. A page ended while our
    // command waits on it and it has left a question unanswered for
    // `unanswered_for` is the page's hang, not a lost start: ended and said
    // as a tick would end it (which of the two comes first is a matter of
    // milliseconds).
    enum class PageThen {
        kept,
        end,   // its web process is ended first, so that the engine makes a new one
        gone,  // its web process has ended already
    };
    static constexpr auto unanswered_for = std::chrono::seconds(1);
    PaneResult load_again(std::string_view address, PageThen page, Time now);
    // A download of this pane started: true when the user asked for it.
    bool download_started();
    // A moment after a result asked for it.
    PaneResult settle();

    // The page's web process is asked something cheap on every tick, every
    // `tick_every` while the pane is on screen and every
    // `background_tick_every` (the most it is asked) while it is not; it is
    // hung when a question goes unanswered for `hang_after`. Then a command
    // that waits for the page to let go is carried out after ending the
    // process (a page that loops in its unload handlers would hold it up for
    // good); on screen or not, the tab's sign says the page does not answer
    // (load_state), and a pane on screen shows the bar, until the page
    // answers again. Wait takes the bar away for `hang_after`: a page still
    // hung then brings it back. A healthy page answers within milliseconds;
    // the engine itself gives up on its web process after 3 s. Ticks more
    // than `hang_after` apart say the window's own loop was held up (a web
    // process launched on it, say): an answer could not have come in, and
    // the question's time starts anew.
    static constexpr auto tick_every = std::chrono::milliseconds(500);
    static constexpr auto background_tick_every = std::chrono::seconds(1);
    static constexpr auto hang_after = std::chrono::seconds(3);
    PaneResult tick(Time now, bool on_screen);
    PaneResult ping_answered(unsigned ping);
    PaneResult wait_for_page(Time now);  // the bar's Wait
    PaneResult download(DownloadEvent event, std::string_view what);

    // Commands of the user. `can_step`: the history has a page that way (back,
    // forward). Refresh of a page that was the answer to a form asks first
    // (ask_send_form_again); resend_form() is the user's Send.
    PaneResult command(const PaneCommand& command, Time now, bool can_step = true);
    PaneResult resend_form(Time now);
    PaneResult download_link(std::string_view uri);
    // `error`: why the desktop could not hand the link on, "" when it did.
    PaneResult handed_to_default_browser(std::string_view uri, std::string_view error);

    std::optional<double> load_progress() const { return status_.load_progress(); }
    // The pane shows a page of its own in place of one whose web process ended.
    bool showing_stand_in() const { return status_.crashed(); }
    // The page the stand-in page stands for: what the address box shows.
    const std::string& last_committed() const { return status_.last_committed(); }
    // Where the user's loads are, for the tab's sign, and the four-shop find
    // and the price board: after each result the pane reports it when it has
    // changed. A page that does not answer is failed while it does not.
    LoadStatus::State load_state() const;

private:
    PaneResult end_page(PageEnd why);
    PaneResult held_while_dialog(PaneResult r) const;
    PaneResult blocked_port(std::string_view uri);  // the refusal of a load there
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
    std::optional<Time> last_asked_;
    std::optional<Time> last_tick_;
    unsigned last_ping_ = 0;
    bool hung_ = false;  // it went unanswered too long
    bool process_starting_ = true;
    bool bar_shown_ = false;
    std::optional<Time> waited_at_;  // the user chose Wait for this hang then
    struct Awaiting {
        PaneCommand command;
        Time at;
    };
    std::optional<Awaiting> awaiting_;  // a load of ours the page has not yet let go to
    void page_gone(PaneResult& r);
    bool example_page_asked_ = false;  // the next navigation to an example name is our page's
    PaneResult run(const PaneCommand& command, Time now, bool can_step);
    std::string form_sent_to_;        // the navigation asked about last sends a form there
    bool form_answer_shown_ = false;  // the page shown is the answer to a form
    bool unattended_ = false;
};

}  // namespace orvanta
