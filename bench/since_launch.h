#pragma once

#include <cstdlib>
#include <ctime>

// Microseconds since $BENCH_SINCE, the wall-clock time (µs since the epoch) that bench/run.sh
// takes just before it starts the process; -1 without it. A start is timed up to its end within
// the process, not to the process's exit: how long the kernel takes to tear a process down
// depends on things no start shows (this machine's kernel hands the teardown of some processes'
// memory to a worker, and those end at once; see README.md).
inline long long microsecondsSinceLaunch()
{
    const char* since = std::getenv("BENCH_SINCE");
    if (!since || !*since)
        return -1;
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec * 1000000LL + now.tv_nsec / 1000 - std::strtoll(since, nullptr, 10);
}
