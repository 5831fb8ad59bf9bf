// A block in runs between control ticks, for units whose state stays in locals between ticks.
// A run is the sample of a tick (if any), its units' new targets set first, and the samples
// without a tick up to the next one.
#pragma once

#include <algorithm>

namespace korvo::dsp {

// Over n samples: quiet(m) gives how many of the next m samples pass without a tick (the
// sample after them ticks), run(start, count) renders samples [start, start + count),
// skip(q) moves the units over q samples without a tick and tick() does a tick's work before
// its sample is rendered.
template <class Quiet, class Render, class Skip, class Tick>
void RunBetweenTicks(int n, Quiet quiet, Render run, Skip skip, Tick tick)
{
    int i = 0;
    int lead = 0;
    while (i < n) {
        const int q = std::min(n - i - lead, quiet(n - i - lead));
        const int count = lead + q;
        run(i, count);
        skip(q);
        i += count;
        if (i == n)
            break;
        tick();
        lead = 1;
    }
}

} // namespace korvo::dsp
