#pragma once
// What a pane's status text says while the engine loads a page: engine events
// in, status texts and progress out. Plain C++, so that every sequence the
// engine sends can be tested without it.
//
// Texts: "Connecting to <uri>…", "Redirecting to <uri>…", "Opening <uri>…",
// "Done", "Stopped", "Cannot open <uri>: <reason>", and after the web process
// ended "The page stopped working". After a failed load the engine finishes
// that load and then loads its own error page: neither says anything, so the
// failure text stays. After a crash nothing the engine sends says anything
// until the user loads a page again.
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

class LoadStatus {
public:
    enum class Failure {
        cancelled,  // stopped by the user or replaced by another load: no error page follows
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

    // The last load text, shown again when the pointer leaves a link.
    const std::string& text() const { return text_; }
    // How far the current load is, 0..1; nothing while no load runs.
    std::optional<double> load_progress() const { return progress_; }
    bool crashed() const { return crashed_; }
    // The page the crash page stands in for: reloaded by Refresh.
    const std::string& last_committed() const { return last_committed_; }

private:
    enum class ErrorPage { none, failed, showing };
    bool quiet() const { return crashed_ || error_page_ != ErrorPage::none; }
    std::optional<std::string> show(std::string text);

    std::string text_;
    std::string last_committed_;
    std::optional<double> progress_;
    ErrorPage error_page_ = ErrorPage::none;
    bool stopped_ = false;
    bool crashed_ = false;
};

}  // namespace orvanta
