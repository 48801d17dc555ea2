/*
 * Runs sequences of load, crash, hang, dialog and download events through a LoadStatus and checks
 * the status texts, load state and progress that come out. Small helpers each wrap one call as an
 * Event to be applied later, and texts_for applies a sequence in order to one status object and
 * gathers the texts it gives. Order is what is being tested: the same event may speak or stay
 * quiet depending on what came before it, so moving an event within a sequence changes what the
 * case means.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "browse/load_status.hpp"

using orvanta::LoadStatus;

namespace {

// One engine event (or a load the user asked for), as the pane passes it on.
struct Event {
    std::string name;
    // Makes the call on the status it is given and returns the text to show, or nullopt when the
    // event must leave the status bar as it is.
    std::function<std::optional<std::string>(LoadStatus&)> apply;
};

// The lambdas here capture by value, since they run from texts_for, long after the helper's
// parameters are gone.
Event started(std::string uri) {
    return {"started " + uri, [=](LoadStatus& s) { return s.started(uri); }};
}
Event redirected(std::string uri) {
    return {"redirected " + uri, [=](LoadStatus& s) { return s.redirected(uri); }};
}
Event committed(std::string uri) {
    return {"committed " + uri, [=](LoadStatus& s) { return s.committed(uri); }};
}
Event finished() {
    return {"finished", [](LoadStatus& s) { return s.finished(); }};
}
Event failed(std::string uri, std::string reason) {
    return {"failed " + uri, [=](LoadStatus& s) { return s.failed(uri, LoadStatus::Failure::error, reason); }};
}
// Goes through the same failed() call as a real error, told apart by the kind alone. The reason
// "x" must not reach the user: the cases expect a bare "Stopped".
Event cancelled(std::string uri) {
    return {"cancelled " + uri, [=](LoadStatus& s) { return s.failed(uri, LoadStatus::Failure::cancelled, "x"); }};
}
// Here neither the reason "x" nor any other text may appear, because the download's own events do
// the talking, whether they come before or after this one.
Event became_download(std::string uri) {
    return {"became a download " + uri,
            [=](LoadStatus& s) { return s.failed(uri, LoadStatus::Failure::download, "x"); }};
}
Event crashed() {
    return {"web process ended", [](LoadStatus& s) { return s.web_process_ended(); }};
}
Event ended(orvanta::PageEnd why) {
    return {"page ended", [=](LoadStatus& s) { return s.page_ended(why); }};
}
Event unresponsive() {
    return {"not responding", [](LoadStatus& s) { return s.not_responding(); }};
}
Event responsive() {
    return {"responding again", [](LoadStatus& s) { return s.responding_again(); }};
}
Event muted() {
    return {"dialogs muted", [](LoadStatus& s) { return s.dialogs_muted(); }};
}
// What the second argument holds depends on the event: a file name for refused, asking and
// cancelled, a path for saving and saved, and the error message for failed.
Event download(orvanta::DownloadEvent e, std::string what) {
    return {"download " + what, [=](LoadStatus& s) { return s.download(e, what); }};
}
// An empty error means the link was handed over, and the text names the address; otherwise the
// text gives the error and leaves the address out.
Event handed_out(std::string uri, std::string error) {
    return {"default browser " + uri, [=](LoadStatus& s) { return s.opened_in_default_browser(uri, error); }};
}
// A request from the user gives no text itself, so the lambda returns an empty optional to fit
// Event. Its effect shows later: it makes the loads that follow count as the user's, where after a
// crash or an ended page they would otherwise be quiet.
Event user_load() {
    return {"user load", [](LoadStatus& s) {
                s.load_requested();
                return std::optional<std::string>{};
            }};
}

// The texts the status bar is sent, in order.
std::vector<std::string> texts_for(const std::vector<Event>& events, LoadStatus& status) {
    // Events that return nullopt add nothing, so a text that should have been held back shows up
    // as an extra element and fails the comparison. The status is the caller's, who can go on to
    // look at the state the sequence left behind.
    std::vector<std::string> shown;
    for (const Event& e : events)
        if (auto text = e.apply(status)) shown.push_back(*text);
    return shown;
}

}  // namespace

// Both the texts sent along the way and the one left standing are checked, since a quiet event
// could send nothing and still spoil the stored text.
TEST(LoadStatus, EventSequencesGiveTheirStatusTexts) {
    const std::string a = "http://a.test/", b = "http://b.test/p", bad = "http://bad.test/";
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::vector<std::string> texts;
        std::string last;  // text() afterwards: what a pointer leaving a link brings back
    };
    const Case cases[] = {
        {"an ordinary load",
         {started(a), committed(a), finished()},
         {"Connecting to http://a.test/…", "Opening http://a.test/…", "Done"},
         "Done"},
        {"a redirect",
         {started(a), redirected(b), committed(b), finished()},
         {"Connecting to http://a.test/…", "Redirecting to http://b.test/p…", "Opening http://b.test/p…", "Done"},
         "Done"},
        {"stopped by the user: no Done after it",
         {started(a), committed(a), cancelled(a), finished()},
         {"Connecting to http://a.test/…", "Opening http://a.test/…", "Stopped"},
         "Stopped"},
        {"a failure outlives the engine's own error page",
         {started(bad), failed(bad, "Could not connect"), finished(), started(bad), committed(bad), finished()},
         {"Connecting to http://bad.test/…", "Cannot open http://bad.test/: Could not connect"},
         "Cannot open http://bad.test/: Could not connect"},
        {"the next load after an error page speaks again",
         {started(bad), failed(bad, "gone"), finished(), started(bad), committed(bad), finished(), started(a),
          committed(a), finished()},
         {"Connecting to http://bad.test/…", "Cannot open http://bad.test/: gone", "Connecting to http://a.test/…",
          "Opening http://a.test/…", "Done"},
         "Done"},
        {"a new load asked for before the error page starts is the user's",
         {started(bad), failed(bad, "gone"), finished(), user_load(), started(a), committed(a), finished()},
         {"Connecting to http://bad.test/…", "Cannot open http://bad.test/: gone", "Connecting to http://a.test/…",
          "Opening http://a.test/…", "Done"},
         "Done"},
        {"a crash mid-load, then the crash page loads quietly",
         {started(a), committed(a), crashed(), started("about:blank"), committed("about:blank"), finished()},
         {"Connecting to http://a.test/…", "Opening http://a.test/…", "The page stopped working"},
         "The page stopped working"},
        {"after a crash the user's next load speaks",
         {started(a), committed(a), finished(), crashed(), user_load(), started(a), committed(a), finished()},
         {"Connecting to http://a.test/…", "Opening http://a.test/…", "Done", "The page stopped working",
          "Connecting to http://a.test/…", "Opening http://a.test/…", "Done"},
         "Done"},
        {"the user's load after a hung page was ended says why it took long",
         {started(a), committed(a), finished(), unresponsive(), ended(orvanta::PageEnd::not_responding), user_load(),
          started(b), committed(b), finished()},
         {"Connecting to http://a.test/…", "Opening http://a.test/…", "Done",
          "The page is not responding (Stop ends it)", "The page was not responding and was stopped",
          "Connecting to http://b.test/p…", "Opening http://b.test/p…",
          "Done (the page before was not responding and was stopped)"},
         "Done (the page before was not responding and was stopped)"},
        {"only the first load after an ended page says so",
         {ended(orvanta::PageEnd::dialog_loop), user_load(), started(a), committed(a), finished(), user_load(),
          started(b), committed(b), finished()},
         {"The page kept opening dialogs and was stopped", "Connecting to http://a.test/…", "Opening http://a.test/…",
          "Done (the page before kept opening dialogs and was stopped)", "Connecting to http://b.test/p…",
          "Opening http://b.test/p…", "Done"},
         "Done"},
        {"a page ended by Stop: its stand-in page is quiet, and says it; the next load is plain",
         {started(a), committed(a), finished(), ended(orvanta::PageEnd::dialog_loop), started("about:blank"),
          committed("about:blank"), finished(), user_load(), started(b), committed(b), finished()},
         {"Connecting to http://a.test/…", "Opening http://a.test/…", "Done",
          "The page kept opening dialogs and was stopped", "Connecting to http://b.test/p…", "Opening http://b.test/p…",
          "Done"},
         "Done"},
        {"a failed load after an ended page says only the failure",
         {ended(orvanta::PageEnd::not_responding), user_load(), started(bad), failed(bad, "gone"), finished()},
         {"The page was not responding and was stopped", "Connecting to http://bad.test/…",
          "Cannot open http://bad.test/: gone"},
         "Cannot open http://bad.test/: gone"},
        {"a page that answers again gives back the text before the warning, once",
         {started(a), committed(a), finished(), unresponsive(), unresponsive(), responsive(), responsive()},
         {"Connecting to http://a.test/…", "Opening http://a.test/…", "Done",
          "The page is not responding (Stop ends it)", "Done"},
         "Done"},
        {"answering again after another text took over changes nothing",
         {unresponsive(), muted(), responsive()},
         {"The page is not responding (Stop ends it)", "The page keeps opening dialogs: they are now closed at once"},
         "The page keeps opening dialogs: they are now closed at once"},
        {"a load that became a download: the download speaks, and no Stopped or Done after it",
         {started(a), download(orvanta::DownloadEvent::refused, "x.sh"), became_download(a), finished()},
         {"Connecting to http://a.test/…", "Download refused: x.sh (the page started it, not you)"},
         "Download refused: x.sh (the page started it, not you)"},
        {"the download's text also stands when the engine ends the load first",
         {started(a), became_download(a), finished(), download(orvanta::DownloadEvent::saving, "/d/x.sh"),
          download(orvanta::DownloadEvent::saved, "/d/x.sh")},
         {"Connecting to http://a.test/…", "Downloading to /d/x.sh…", "Downloaded /d/x.sh"},
         "Downloaded /d/x.sh"},
        {"every download outcome",
         {download(orvanta::DownloadEvent::refused, "evil.sh"), download(orvanta::DownloadEvent::asking, "a.pdf"),
          download(orvanta::DownloadEvent::cancelled, "a.pdf"), download(orvanta::DownloadEvent::failed, "disk full")},
         {"Download refused: evil.sh (the page started it, not you)", "Choose where to save a.pdf",
          "Download cancelled: a.pdf", "Download failed: disk full"},
         "Download failed: disk full"},
        {"links handed to the default browser",
         {handed_out(a, ""), handed_out(b, "no browser")},
         {"Asked the default browser to open http://a.test/", "Cannot open the default browser: no browser"},
         "Cannot open the default browser: no browser"},
        {"a stop, then a new load: Done again",
         {started(a), cancelled(a), finished(), started(b), committed(b), finished()},
         {"Connecting to http://a.test/…", "Stopped", "Connecting to http://b.test/p…", "Opening http://b.test/p…",
          "Done"},
         "Done"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object for each case, because a failure, a crash or an ended page changes how
        // later loads are reported and would leak into the next case.
        LoadStatus status;
        // This has to come before the check of text(), as it is the call that runs the events.
        EXPECT_EQ(texts_for(c.events, status), c.texts);
        EXPECT_EQ(status.text(), c.last);
    }
}

TEST(LoadStatus, RemembersTheLastCommittedPageForRefreshAfterACrash) {
    LoadStatus status;
    texts_for({started("http://a.test/"), committed("http://a.test/"), finished(), started("http://b.test/"),
               committed("http://b.test/"), crashed(), started("about:blank"), committed("about:blank")},
              status);
    EXPECT_TRUE(status.crashed());
    EXPECT_EQ(status.last_committed(), "http://b.test/");  // not the crash page
    // Asking for a load is enough to clear the crashed mark; no started event is needed first.
    status.load_requested();
    EXPECT_FALSE(status.crashed());
}

// Progress has a value only between loading_changed(true) and loading_changed(false) or the end of
// the web process. Nullopt means no load is running, which differs from 0.0, a load that has just
// begun.
TEST(LoadStatus, ProgressRunsWhileTheEngineIsLoading) {
    LoadStatus status;
    EXPECT_EQ(status.load_progress(), std::nullopt);
    status.progress(0.3);  // a stray estimate while idle shows nothing
    EXPECT_EQ(status.load_progress(), std::nullopt);
    status.loading_changed(true, 0.0);  // the moment a load is asked for
    EXPECT_EQ(status.load_progress(), 0.0);
    status.progress(0.5);
    EXPECT_EQ(status.load_progress(), 0.5);
    // An estimate above the range is held at 1.0, so whoever draws it need not expect more than a
    // full bar.
    status.progress(7.0);
    EXPECT_EQ(status.load_progress(), 1.0);
    // The flag ends the progress, not the fraction: 1.0 was still reported as a value just above.
    status.loading_changed(false, 1.0);
    EXPECT_EQ(status.load_progress(), std::nullopt);
    // Loading is started again so that there is a value for the crash to clear.
    status.loading_changed(true, 0.1);
    status.web_process_ended();  // no FINISHED comes after a crash
    EXPECT_EQ(status.load_progress(), std::nullopt);
}

// The load state the pane reports for its tab's sign, after each sequence.
TEST(LoadStatus, LoadStateFollowsTheUsersLoadsNotTheQuietOnes) {
    using orvanta::LoadState;
    const std::string a = "http://a.test/", bad = "http://bad.test/";
    struct Case {
        const char* what;
        std::vector<Event> events;
        LoadState state;
        // Filled only for the failed state, where it is the same text the status bar got; started
        // and finished carry an empty one.
        std::string text;
    };
    // A load that was stopped or became a download counts as finished, since neither is an error
    // to mark on the tab. A failure, a crash or an ended page gives failed, and that has to
    // survive the quiet page loaded after it: its started event must not turn the state to
    // started, nor its finished() to finished. Only a load of the user's moves it on.
    const Case cases[] = {
        {"nothing loaded yet", {}, LoadState::finished, ""},
        {"loading", {started(a), committed(a)}, LoadState::started, ""},
        {"loaded", {started(a), committed(a), finished()}, LoadState::finished, ""},
        {"stopped", {started(a), cancelled(a)}, LoadState::finished, ""},
        {"turned into a download", {started(a), became_download(a)}, LoadState::finished, ""},
        {"failed, and the engine's error page loads quietly after it",
         {started(bad), failed(bad, "gone"), finished(), started(bad), committed(bad), finished()},
         LoadState::failed,
         "Cannot open http://bad.test/: gone"},
        {"failed, then the user's next load starts",
         {started(bad), failed(bad, "gone"), finished(), user_load(), started(a)},
         LoadState::started,
         ""},
        {"the page stopped working; its stand-in page loads quietly",
         {started(a), committed(a), finished(), crashed(), started("about:blank"), finished()},
         LoadState::failed,
         "The page stopped working"},
        {"stopped as not responding",
         {started(a), committed(a), unresponsive(), ended(orvanta::PageEnd::not_responding)},
         LoadState::failed,
         "The page was not responding and was stopped"},
        {"after an ended page the user's load finishes",
         {ended(orvanta::PageEnd::not_responding), user_load(), started(a), committed(a), finished()},
         LoadState::finished,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadStatus status;
        // Run only for the state it leaves; the texts themselves are compared in the test of event
        // sequences.
        texts_for(c.events, status);
        EXPECT_EQ(status.load_state().state, c.state);
        EXPECT_EQ(status.load_state().text, c.text);
    }
}
