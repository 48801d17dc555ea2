#pragma once
// Helpers for tests that run real widgets: pump the main loop until something holds.
#include <functional>

namespace orvanta::test {

// Runs the default main context until pred() holds or `ms` pass. True if it held.
bool wait_until(const std::function<bool()>& pred, int ms = 5000);
// Runs the main context for `ms`, for things that must *not* happen.
void pump_for(int ms);

}  // namespace orvanta::test
