/*
 * Works out what the status panel shows next; an empty result leaves it as it is. Quiet notes
 * gather in one string while the set of loading pages has entries, and the load that empties the
 * set releases them.
 */
#include "app/status_line.hpp"

#include <utility>

namespace orvanta {

std::optional<std::string> StatusLine::pane_said(const std::string& text) {
    if (note_ && text == pane_text_) return std::nullopt;
    note_.reset();
    pane_text_ = text;
    return text;
}

const std::string& StatusLine::note(std::string text) {
    note_ = std::move(text);
    return *note_;
}

std::optional<std::string> StatusLine::quiet_note(const std::string& text) {
    // A text already found within the held notes is not added again.
    if (held_.find(text) == std::string::npos) held_ += (held_.empty() ? "" : " ") + text;
    if (!loading_.empty()) return std::nullopt;
    return note(std::exchange(held_, {}));
}

std::optional<std::string> StatusLine::page_loading(int page, bool loading) {
    if (loading) {
        loading_.insert(page);
        return std::nullopt;
    }
    if (loading_.erase(page) == 0 || !loading_.empty() || held_.empty()) return std::nullopt;
    return note(std::exchange(held_, {}));
}

}  // namespace orvanta
