#pragma once
// What the status bar's text panel shows: the panes' status, and now and
// then a note of the window's own (what became of a page's text sent to a
// list). A note stays until a pane has something new to say: a pane that
// only says again what it said last (the pointer moving off a link to
// nowhere repeats "Done") does not hide it. Plain C++.
#include <optional>
#include <string>

namespace orvanta {

class StatusLine {
public:
    // A pane's status: the text to show now, or none where it stays as it is.
    std::optional<std::string> pane_said(const std::string& text);
    // The window's own note: shown at once.
    const std::string& note(std::string text);

private:
    std::string pane_text_;  // what the panes said last
    std::optional<std::string> note_;
};

}  // namespace orvanta
