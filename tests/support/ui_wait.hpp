#pragma once
// Helpers for tests that run real widgets: pump the main loop until something holds.
#include <functional>

namespace orvanta::test {

// Runs the default main context until pred() holds or `ms` pass. True if it held.
bool wait_until(const std::function<bool()>& pred, int ms = 5000);
// Runs the main context for `ms`, for things that must *not* happen.
void pump_for(int ms);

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
