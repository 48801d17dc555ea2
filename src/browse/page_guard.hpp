#pragma once
// What a pane does about a page that hangs its web process or keeps opening
// script dialogs, so that no page can trap a pane. Plain C++: the WebKit pane
// reports the user's commands and what the engine says, and does what the
// guard answers.
//
// - A command while the engine says the web process does not answer ends
//   that process first. The engine only notices a hang when it has sent the
//   process something and waited 3 s, so a command given shortly before the
//   engine's "not responding" is what the page kept from running: the process
//   is ended and the command carried out again.
// - A command closes the dialog the page has open, and dialogs the page opens
//   before the command is carried out are answered at once.
// - After three dialogs of one page load within a few seconds, further ones
//   of that load are answered at once without showing; a page that then
//   still opens them as fast as they are answered loops on them, and its
//   process is ended.
#include <chrono>
#include <deque>
#include <optional>
#include <string>

#include "browse/load_status.hpp"

namespace orvanta {

// A command of the user on one pane, as the guard may have to redo it.
struct PaneCommand {
    enum class Kind { navigate, back, forward, stop, refresh };
    Kind kind;
    std::string address;  // what navigate was given
    bool operator==(const PaneCommand&) const = default;
};

class PageGuard {
public:
    using Clock = std::chrono::steady_clock;
    using Time = Clock::time_point;

    // How long after a command a hang or a dialog is taken as its answer.
    static constexpr auto command_wait = std::chrono::seconds(6);
    // This many dialogs of one page load within `dialog_window` are shown;
    // the next ones are answered at once.
    static constexpr int dialogs_shown = 3;
    static constexpr auto dialog_window = std::chrono::seconds(10);
    // This many dialogs answered at once within a second: the page loops on them.
    static constexpr int dialog_loop = 50;

    struct BeforeCommand {
        bool end_page = false;      // end the web process first: it does not answer
        bool close_dialog = false;  // cancel the dialog the page has open
        bool operator==(const BeforeCommand&) const = default;
    };
    enum class Action {
        none,
        show_dialog,
        answer_dialog_at_once,
        warn,           // the web process does not answer: say so
        clear_warning,  // it answers again
        end_page,       // end the web process (then redo `redo`, if any)
    };
    struct Verdict {
        Action action = Action::none;
        PageEnd why = PageEnd::not_responding;  // for end_page
        // end_page: the command to carry out again; answer_dialog_at_once: the
        // command the dialog stands in the way of (a "leave this page?" lets it go).
        std::optional<PaneCommand> redo;
        bool muted_now = false;  // answer_dialog_at_once: the first of this page load
        bool operator==(const Verdict&) const = default;
    };

    // Before a command runs, and once it has been handed to the engine.
    BeforeCommand before_command();
    void command_sent(const PaneCommand& command, Time now);
    // The web process acted on a load (started, committed, failed, finished):
    // it answers, and the last command has been carried out.
    void load_event();
    // A new page load committed: its dialogs are counted afresh.
    void page_committed();

    Verdict responsiveness_changed(bool responsive, Time now);
    Verdict dialog_opened(Time now);
    void dialog_closed();  // the user answered the dialog that was shown
    // The web process is gone (ended by the pane, or crashed).
    void page_ended();

    bool dialog_open() const { return dialog_open_; }
    bool responsive() const { return responsive_; }

private:
    struct Sent {
        PaneCommand command;
        Time at;
    };
    std::optional<PaneCommand> recent_command(Time now) const;

    std::optional<Sent> pending_;
    std::deque<Time> shown_;     // dialogs shown in this page load, within the window
    std::deque<Time> answered_;  // dialogs answered at once, within the last second
    bool muted_ = false;
    bool dialog_open_ = false;
    bool responsive_ = true;
};

}  // namespace orvanta
