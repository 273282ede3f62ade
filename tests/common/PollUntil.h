#pragma once

// A wait on a condition with a deadline for the places that must not run a Qt event loop (a
// fixture free of Qt, a hook that runs inside the program's start): QTest::qWaitFor elsewhere.

#include <chrono>
#include <thread>

namespace tessark::testing {

// Whether `done()` came true before `within` passed; it is asked once more at the deadline.
template <typename Condition>
bool pollUntil(Condition&& done, std::chrono::milliseconds within,
    std::chrono::milliseconds every = std::chrono::milliseconds(5))
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return done();
        std::this_thread::sleep_for(every);
    }
    return true;
}

} // namespace tessark::testing
