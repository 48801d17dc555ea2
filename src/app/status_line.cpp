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

}  // namespace orvanta
