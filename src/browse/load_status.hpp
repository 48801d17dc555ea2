#pragma once
// What a pane's status text says while the engine loads a page: engine events
// in, status texts and progress out. Plain C++, so that every sequence the
// engine sends can be tested without it.
//
// Texts: "Connecting to <uri>…", "Redirecting to <uri>…", "Opening <uri>…",
// "Done", "Stopped", "Cannot open <uri>: <reason>", the line of the page
// shown for a placeholder address, and after the web process
// ended "The page stopped working". After a failed load the engine finishes
// that load and then loads its own error page: neither says anything, so the
// failure text stays. After a crash nothing the engine sends says anything
// until the user loads a page again.
//
// Besides loads, the pane reports here what it did about a hostile page (a
// hung web process, a dialog loop), downloads, and links it handed to the
// desktop; those texts stay until the next load speaks, like a load text.
#include <optional>
#include <string>
#include <string_view>

#include "browse/browser_pane.hpp"

namespace orvanta {

// Why the pane ended a page's web process itself.
enum class PageEnd {
    not_responding,  // the page's script never gave the web process back
    dialog_loop,     // the page kept opening script dialogs
};

enum class DownloadEvent {
    refused,    // the page started it without the user: nothing asked, nothing written
    asking,     // the file chooser is open
    cancelled,  // the user cancelled the file chooser
    saving,     // the user chose where: the transfer runs
    saved,      // all of it is written
    failed,     // the transfer or the file failed
};

class LoadStatus {
public:
    enum class Failure {
        cancelled,  // stopped by the user or replaced by another load: no error page follows
        download,   // the response is a file to save: the download's own texts say what happens
        error,      // the engine shows its own error page next
    };

    // Each returns the text to show now, or nothing when the shown text stays.
    std::optional<std::string> started(std::string_view uri);
    std::optional<std::string> redirected(std::string_view uri);
    std::optional<std::string> committed(std::string_view uri);
    std::optional<std::string> finished();
    std::optional<std::string> failed(std::string_view uri, Failure failure, std::string_view reason);
    std::optional<std::string> web_process_ended();
    // The engine's loading state, which turns on as soon as a load is asked
    // for, and its estimate of how far the load is, 0..1.
    void loading_changed(bool loading, double fraction);
    void progress(double fraction);

    // The user asked for a load (navigate, back, forward, refresh): whatever
    // the engine sends next is the user's load again.
    void load_requested();

    // The engine says the web process stopped answering, and later that it
    // answers again: the warning goes and the text before it comes back.
    std::optional<std::string> not_responding();
    std::optional<std::string> responding_again();
    // The pane ended the page's web process. Like a crash, the engine's loads
    // are quiet until the user's next load, whose "Done" says what happened.
    std::optional<std::string> page_ended(PageEnd why);
    // Further script dialogs of this page are answered without showing them.
    std::optional<std::string> dialogs_muted();
    // `what` is the file name (refused, cancelled), the destination path
    // (saving, saved) or the reason (failed). The text stays through the end
    // of the load it came in: no "Done" replaces it.
    std::optional<std::string> download(DownloadEvent event, std::string_view what);
    // The pane refused an address, or the engine ended a load without a page
    // and without an error page of its own.
    std::optional<std::string> refused(std::string_view uri, std::string_view reason);
    // Nobody looks at the pane (a watch's check), so the page's load ends as
    // failed where it would ask the user something.
    std::optional<std::string> failed_unattended(std::string_view uri, std::string_view reason);
    // A page of our own is shown for an address on a reserved example name:
    // the engine's load of it says nothing, as its error page would not.
    std::optional<std::string> example_name();
    // A link handed to the desktop's default browser; `error` when that failed.
    std::optional<std::string> opened_in_default_browser(std::string_view uri, std::string_view error = {});

    // The last load text, shown again when the pointer leaves a link.
    const std::string& text() const { return text_; }
    // How far the current load is, 0..1; nothing while no load runs.
    std::optional<double> load_progress() const { return progress_; }
    // The pane shows a page of its own in place of one whose web process ended.
    bool crashed() const { return crashed_; }
    // The page the crash page stands in for: reloaded by Refresh.
    const std::string& last_committed() const { return last_committed_; }

    // Where the user's loads are, for the pane's load-state event: quiet
    // loads (error and stand-in pages) change nothing.
    struct State {
        LoadState state = LoadState::finished;
        std::string text;  // why it failed
        bool operator==(const State&) const = default;
    };
    const State& load_state() const { return state_; }

private:
    enum class ErrorPage { none, failed, showing };
    bool quiet() const { return crashed_ || error_page_ != ErrorPage::none; }
    std::optional<std::string> show(std::string text);
    std::optional<std::string> show_failure(std::string text);  // a failed load's text

    std::string text_;
    State state_;
    std::string before_warning_;  // the text the not-responding warning replaced
    std::string last_committed_;
    std::optional<double> progress_;
    std::optional<PageEnd> ended_;  // said by the next load's "Done"
    ErrorPage error_page_ = ErrorPage::none;
    bool stopped_ = false;
    bool crashed_ = false;
    bool warning_ = false;
};

}  // namespace orvanta
