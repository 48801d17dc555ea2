#pragma once
// What the status bar's text panel shows: the panes' status, and now and
// then a note of the window's own (what became of a page's text sent to a
// list). A note stays until a pane has something new to say: a pane that
// only says again what it said last (the pointer moving off a link to
// nowhere repeats "Done") does not hide it. A note of the program's own
// files waits while a page loads (from the moment its pane is made, for
// the first), whose status would hide it at once, and shows once the last
// load ends. Plain C++.
#include <optional>
#include <set>
#include <string>

namespace orvanta {

class StatusLine {
public:
    // A pane's status: the text to show now, or none where it stays as it is.
    std::optional<std::string> pane_said(const std::string& text);
    // The window's own note: shown at once.
    const std::string& note(std::string text);
    // A note of the program's files: the text to show now, or none while a
    // page loads (notes held meanwhile show together).
    std::optional<std::string> quiet_note(const std::string& text);
    // The page's load began or ended: the notes held, where it was the last.
    std::optional<std::string> page_loading(int page, bool loading);

private:
    std::string pane_text_;  // what the panes said last
    std::optional<std::string> note_;
    std::set<int> loading_;
    std::string held_;
};

}  // namespace orvanta
