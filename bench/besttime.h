#ifndef BENCH_BESTTIME_H
#define BENCH_BESTTIME_H

#include <algorithm>
#include <chrono>

// The quickest of runs timings of work, in seconds; -1 when work fails
// (returns false) in any run.
template <class WORK> double BestSeconds(int runs, WORK work)
{
    using Clock = std::chrono::steady_clock;
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        if (!work())
            return -1;
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

#endif
