#pragma once
#include <functional>

namespace dorvali::test {

// Runs the event loop (deferred deletions included) until `done` holds or
// `timeoutMs` of real time passed; returns done(). For what happens outside
// the test's control: other processes, servers, threads. Timers of the model
// run on the injected clock and are stepped with it instead.
bool waitFor(const std::function<bool()> &done, int timeoutMs = 10000);

// Runs the event loop for `ms` of real time (to show that nothing more arrives).
void spin(int ms);

} // namespace dorvali::test
