// The instrument editor's shared time view: the first displayed sample, the displayed span
// and the spacing of the time grid, common to the envelope graphs and the wave monitor.
// The envelope window changes them; the graph library reads them. Main thread only.
#pragma once

extern int gScrollPos;           // first displayed sample
extern double gRange;            // displayed span in seconds (one of 14 zoom steps), 2.0
extern double gGridIntervalTime; // time-grid spacing in seconds, chosen from gRange; 0.5

// The 14 zoom steps of the time view (seconds) and the grid spacing of each.
inline constexpr int kNumZoomSteps = 14;
inline constexpr double kZoomRanges[kNumZoomSteps] = {0.0005, 0.001, 0.002, 0.005, 0.01, 0.02, 0.05,
                                                      0.1,    0.2,   0.5,   1,     2,    5,    10};
inline constexpr double kZoomGridIntervals[kNumZoomSteps] = {
    0.0001, 0.0002, 0.0005, 0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2};

// The grid spacing of a span that equals one of the zoom steps exactly; `current` otherwise.
inline double GridIntervalForRange(double range, double current)
{
    for (int i = 0; i < kNumZoomSteps; ++i)
        if (range == kZoomRanges[i])
            return kZoomGridIntervals[i];
    return current;
}
