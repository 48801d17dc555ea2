#pragma once
// What the status bar and the tabs say of the pages' dialogs. The status
// line "Message from HOST: answer it in the box over the page" is program
// chrome no page can write, so that a box a page draws itself lacks it; it
// vouches for the box on screen, so it shows only while the dialog is in the
// tab on screen, and stays while it is. A dialog that waits in a tab not on
// screen shows a sign on that tab, and the status line says in which tab it
// waits. Plain C++: Browsing reports the panes' dialogs and the page
// switches, and shows what this answers.
#include <array>
#include <optional>
#include <string>

namespace orvanta {

class DialogLine {
public:
    static constexpr int tabs = 5;  // the panes' pages, 0..4
    explicit DialogLine(std::array<std::string, tabs> captions) : captions_(std::move(captions)) {}

    // `on_screen`: the tab on screen, when it holds a pane. Each returns the
    // status text to show now, if any.
    // Pane k opened a dialog for `host` ("" for a page that has none).
    std::optional<std::string> opened(int k, std::string host, std::optional<int> on_screen);
    // Pane k's dialog closed: the pane says what its loads said meanwhile.
    void closed(int k);
    // The user switched tabs.
    std::optional<std::string> switched(std::optional<int> on_screen);
    // Whether a pane's status text may replace what the status bar shows:
    // not while the tab on screen holds a dialog.
    bool lets_through(std::optional<int> on_screen) const;
    // A pane's text replaced the line.
    void replaced() { line_of_.reset(); }

    // The tooltip of tab k's sign while a dialog waits there unseen.
    std::optional<std::string> waiting_in(int k, std::optional<int> on_screen) const;

private:
    std::string over_page(int k) const;
    std::string waiting_line(int k) const;

    std::array<std::string, tabs> captions_;
    std::array<std::optional<std::string>, tabs> hosts_{};  // of the dialog open in each pane
    std::optional<int> line_of_;                            // the tab whose dialog's line is on the status bar
};

}  // namespace orvanta
