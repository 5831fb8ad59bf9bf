// Times two renders in alternate blocks on the thread's CPU clock and keeps the ratio of each
// pair: on a shared machine both sides of a pair see the same load, which two benchmarks run
// one after the other do not. The median of the pairs is the figure to quote.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace korvo::bench {

inline double ThreadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// Runs measured() and floor() once per iteration and sets the counter "floor_ratio": the
// median over the iterations of floor time / measured time (above 1: the measured render is
// the faster one).
template <class Measured, class Floor>
void RunAlternating(benchmark::State& state, Measured measured, Floor floor)
{
    std::vector<double> ratios;
    for (auto _ : state) {
        const double t0 = ThreadCpuNs();
        measured();
        const double t1 = ThreadCpuNs();
        floor();
        const double t2 = ThreadCpuNs();
        if (t1 > t0)
            ratios.push_back((t2 - t1) / (t1 - t0));
    }
    if (ratios.empty())
        return;
    std::nth_element(ratios.begin(), ratios.begin() + long(ratios.size() / 2), ratios.end());
    state.counters["floor_ratio"] = ratios[ratios.size() / 2];
}

} // namespace korvo::bench
