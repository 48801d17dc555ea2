#pragma once
// One check's page, in a pane of its own that is never shown: made by the
// pane factory (the panes' engine set-up, sandbox and guards, and a web
// process none of the window's panes share), laid out at a pane's size,
// loaded, read as the board reads a shop's rows, and gone when the check is.
// A user's pane is never touched.
#include <sigc++/connection.h>

#include <functional>
#include <memory>
#include <string>

#include "browse/pane_widget.hpp"
#include "prices/watch.hpp"

namespace orvanta {

class PageCheck {
public:
    using Done = std::function<void(PageReading reading)>;

    // Loads `address` in `pane` and reads its rows for `text`, the pane as
    // large as its size request (a window's panes' size), else 1024 × 768.
    // `done` is
    // called once, from the main loop (never from inside one of the pane's
    // own events, so it may destroy this check), unless this goes first.
    PageCheck(std::unique_ptr<PaneWidget> pane, std::string address, std::string text, Done done);
    ~PageCheck();
    PageCheck(const PageCheck&) = delete;
    PageCheck& operator=(const PageCheck&) = delete;

    PaneWidget& pane() const { return *pane_; }

private:
    void load_state(LoadState state, const std::string& text);
    void finish(PageReading reading);

    std::unique_ptr<PaneWidget> pane_;
    std::string address_, text_;
    Done done_;
    unsigned read_ = 0;  // the read under way; one the next load overtakes is no longer wanted
    bool finished_ = false;
    sigc::connection deliver_;
};

}  // namespace orvanta
