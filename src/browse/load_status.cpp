#include "browse/load_status.hpp"

#include <algorithm>

namespace orvanta {

namespace {
constexpr std::string_view ellipsis = "\u2026";

std::string with_uri(std::string_view what, std::string_view uri) {
    std::string text(what);
    text += uri;
    text += ellipsis;
    return text;
}
}  // namespace

std::optional<std::string> LoadStatus::show(std::string text) {
    text_ = std::move(text);
    return text_;
}

std::optional<std::string> LoadStatus::started(std::string_view uri) {
    const bool was_quiet = quiet();
    if (error_page_ == ErrorPage::failed) error_page_ = ErrorPage::showing;
    if (was_quiet) return std::nullopt;
    stopped_ = false;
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
    const bool was_quiet = quiet();
    if (error_page_ == ErrorPage::showing) error_page_ = ErrorPage::none;
    if (was_quiet || stopped_) return std::nullopt;
    return show("Done");
}

std::optional<std::string> LoadStatus::failed(std::string_view uri, Failure failure, std::string_view reason) {
    if (failure == Failure::cancelled) {
        stopped_ = true;
        return show("Stopped");
    }
    error_page_ = ErrorPage::failed;
    std::string text = "Cannot open ";
    text += uri;
    text += ": ";
    text += reason;
    return show(std::move(text));
}

std::optional<std::string> LoadStatus::web_process_ended() {
    crashed_ = true;
    error_page_ = ErrorPage::none;
    progress_.reset();  // the engine sends no FINISHED after a crash
    return show("The page stopped working");
}

void LoadStatus::loading_changed(bool loading, double fraction) {
    progress_.reset();
    if (loading) progress_ = std::clamp(fraction, 0.0, 1.0);
}

void LoadStatus::progress(double fraction) {
    if (progress_) progress_ = std::clamp(fraction, 0.0, 1.0);
}

void LoadStatus::load_requested() {
    crashed_ = false;
    error_page_ = ErrorPage::none;
}

}  // namespace orvanta
