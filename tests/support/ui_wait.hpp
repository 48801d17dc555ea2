#pragma once
// Helpers for tests that run real widgets: pump the main loop until something holds.
#include <gtkmm/widget.h>

#include <functional>

namespace orvanta::test {

// Runs the default main context until pred() holds or `ms` pass. True if it
// held. The default is long: a machine busy with other suites can take
// seconds for what takes milliseconds alone, and a test that passes never
// waits that long.
bool wait_until(const std::function<bool()>& pred, int ms = 20000);
// Runs the main context for `ms`, for things that must *not* happen, and
// then until nothing is left to run: on a busy machine the time may pass
// in an iteration or two, before what was due has run.
void pump_for(int ms);

// A key pressed and released as the keyboard would, in the window of `w`:
// the window's own keys first, then its focus widget. Delivered at once,
// so that what it does has happened when this returns, however busy the
// display is.
void press_key(Gtk::Widget& w, unsigned keyval, GdkModifierType modifiers = GdkModifierType(0));

// Calls `answer` every 20 ms, also from the loop a modal dialog runs, until
// it returns true or this goes out of scope: a test answers the dialog that
// the call it makes next opens, and nothing is left to run after the test.
class AnswerWhileWaiting {
public:
    explicit AnswerWhileWaiting(std::function<bool()> answer);
    ~AnswerWhileWaiting();
    AnswerWhileWaiting(const AnswerWhileWaiting&) = delete;
    AnswerWhileWaiting& operator=(const AnswerWhileWaiting&) = delete;

private:
    unsigned source_ = 0;
    std::function<bool()> answer_;
};

}  // namespace orvanta::test
