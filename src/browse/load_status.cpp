/*
 * Turns a pane's load events into the status text to show, as a small state machine over a few
 * flags. The methods that set a text go through show(), which stores it and withdraws a
 * not-responding warning; failures go through show_failure(), which also marks the load state.
 * While quiet() holds, after a crash or a failed load, started, redirected, committed and finished
 * return nothing. That ends with load_requested(), or, after a failure, once the error page has
 * started and finished.
 */
#include "browse/load_status.hpp"

#include <algorithm>
#include <utility>

namespace orvanta {

namespace {
constexpr std::string_view ellipsis = "\u2026";

std::string with_uri(std::string_view what, std::string_view uri) {
    std::string text(what);
    text += uri;
    text += ellipsis;
    return text;
}

// The views passed in may point into a temporary, as with a nested joined(), because the result is
// a copy made before the full expression ends.
std::string joined(std::string_view a, std::string_view b, std::string_view c = {}) {
    std::string text(a);
    text += b;
    text += c;
    return text;
}

// What happened to an ended page, after "The page " or "the page ".
std::string_view ended_text(PageEnd why) {
    switch (why) {
        case PageEnd::not_responding:
            return "was not responding and was stopped";
        case PageEnd::dialog_loop:
            return "kept opening dialogs and was stopped";
    }
    return {};
}
}  // namespace

std::optional<std::string> LoadStatus::show(std::string text) {
    text_ = std::move(text);
    warning_ = false;
    return text_;
}

std::optional<std::string> LoadStatus::show_failure(std::string text) {
    show(std::move(text));
    // Reads text_, not the parameter, which has been moved from by now.
    state_ = {LoadState::failed, text_};  // the tab's sign says so until the next load
    return text_;
}

std::optional<std::string> LoadStatus::started(std::string_view uri) {
    const bool was_quiet = quiet();
    // A failed load's own finish still finds `failed` and leaves it; this start is the error
    // page's, so the next finish is the one that ends the quiet.
    if (error_page_ == ErrorPage::failed) error_page_ = ErrorPage::showing;
    if (was_quiet) return std::nullopt;
    stopped_ = false;
    state_ = {LoadState::started, {}};
    return show(with_uri("Connecting to ", uri));
}

std::optional<std::string> LoadStatus::redirected(std::string_view uri) {
    if (quiet()) return std::nullopt;
    return show(with_uri("Redirecting to ", uri));
}

std::optional<std::string> LoadStatus::committed(std::string_view uri) {
    if (quiet()) return std::nullopt;
    last_committed_ = uri;
    return show(with_uri("Opening ", uri));
}

std::optional<std::string> LoadStatus::finished() {
    // Taken before the error page is cleared below: otherwise that page's own finish would count
    // as the user's and say "Done" over the failure.
    const bool was_quiet = quiet();
    if (error_page_ == ErrorPage::showing) error_page_ = ErrorPage::none;
    if (was_quiet) {
        // The page of our own that stands in for an ended one has said why.
        if (crashed_) ended_.reset();
        return std::nullopt;
    }
    state_ = {LoadState::finished, {}};
    if (stopped_) return std::nullopt;
    if (const auto why = std::exchange(ended_, std::nullopt)) {
        return show(joined("Done (the page before ", ended_text(*why), ")"));
    }
    return show("Done");
}

std::optional<std::string> LoadStatus::failed(std::string_view uri, Failure failure, std::string_view reason) {
    ended_.reset();
    if (failure != Failure::error) state_ = {LoadState::finished, {}};
    if (failure == Failure::cancelled) {
        stopped_ = true;
        return show("Stopped");
    }
    if (failure == Failure::download) {
        stopped_ = true;  // no "Done": the page stays as it was
        return std::nullopt;
    }
    error_page_ = ErrorPage::failed;
    return show_failure(joined("Cannot open ", uri, joined(": ", reason)));
}

std::optional<std::string> LoadStatus::web_process_ended() {
    crashed_ = true;
    error_page_ = ErrorPage::none;
    ended_.reset();
    progress_.reset();  // the engine sends no FINISHED after a crash
    return show_failure("The page stopped working");
}

void LoadStatus::loading_changed(bool loading, double fraction) {
    // Cleared first, so that loading == false leaves no progress behind.
    progress_.reset();
    if (loading) progress_ = std::clamp(fraction, 0.0, 1.0);
}

void LoadStatus::progress(double fraction) {
    // An estimate that arrives while no load runs is dropped; during one, 1.2 is kept as 1.0.
    if (progress_) progress_ = std::clamp(fraction, 0.0, 1.0);
}

void LoadStatus::load_requested() {
    crashed_ = false;
    error_page_ = ErrorPage::none;
}

std::optional<std::string> LoadStatus::not_responding() {
    // A repeated warning must not save the warning itself as the text to return to.
    if (warning_) return std::nullopt;
    before_warning_ = text_;
    show("The page is not responding (Stop ends it)");
    // After show(), which clears the flag.
    warning_ = true;
    return text_;
}

std::optional<std::string> LoadStatus::responding_again() {
    // If another text has replaced the warning meanwhile, show() cleared the flag and that newer
    // text stays.
    if (!warning_) return std::nullopt;
    return show(before_warning_);
}

std::optional<std::string> LoadStatus::page_ended(PageEnd why) {
    crashed_ = true;
    error_page_ = ErrorPage::none;
    // Unlike web_process_ended(), keeps the reason for a later "Done".
    ended_ = why;
    progress_.reset();
    return show_failure(joined("The page ", ended_text(why)));
}

std::optional<std::string> LoadStatus::dialogs_muted() {
    return show("The page keeps opening dialogs: they are now closed at once");
}

std::optional<std::string> LoadStatus::download(DownloadEvent event, std::string_view what) {
    stopped_ = true;  // a page that downloads as it loads: its "Done" would hide what became of them
    switch (event) {
        case DownloadEvent::refused:
            return show(joined("Download refused: ", what, " (the page started it, not you)"));
        case DownloadEvent::asking:
            return show(joined("Choose where to save ", what));
        case DownloadEvent::cancelled:
            return show(joined("Download cancelled: ", what));
        case DownloadEvent::saving:
            return show(with_uri("Downloading to ", what));
        case DownloadEvent::saved:
            return show(joined("Downloaded ", what));
        case DownloadEvent::failed:
            return show(joined("Download failed: ", what));
    }
    return std::nullopt;
}

std::optional<std::string> LoadStatus::refused(std::string_view uri, std::string_view reason) {
    // Suppresses the "Done" of a load still running; the next start that is not quiet lifts it.
    stopped_ = true;
    return show(joined("Cannot open ", uri, joined(": ", reason)));
}

std::optional<std::string> LoadStatus::failed_unattended(std::string_view uri, std::string_view reason) {
    return show_failure(joined("Cannot open ", uri, joined(": ", reason)));
}

std::optional<std::string> LoadStatus::example_name() {
    ended_.reset();
    stopped_ = false;
    error_page_ = ErrorPage::failed;
    return show(
        "This copy was built with placeholder addresses: build it with the real ones (see the page), "
        "or try make demo");
}

std::optional<std::string> LoadStatus::opened_in_default_browser(std::string_view uri, std::string_view error) {
    if (!error.empty()) return show(joined("Cannot open the default browser: ", error));
    // The desktop only says it started a handler, never that the page opened.
    return show(joined("Asked the default browser to open ", uri));
}

}  // namespace orvanta
