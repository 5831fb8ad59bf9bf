// Envelope segment lengths for the tests of both engines: lengths that end on a control tick
// and between two, in milliseconds and in samples, at the rates the engines meet.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace korvo::test {

struct SegmentLength
{
    double ms;   // 0: `samples` gives the length
    int samples; // the same number of samples at any rate

    int Samples(double rate) const { return ms > 0.0 ? int(ms * rate / 1000.0) : samples; }
    double Ms(double rate) const { return ms > 0.0 ? ms : samples * 1000.0 / rate; }
    std::string Name(double rate) const
    {
        return (ms > 0.0 ? std::to_string(ms) + " ms" : std::to_string(samples) + " samples") +
               " at " + std::to_string(int(rate)) + " Hz";
    }
};

// Calls fn(rate, length) for every length at 44100, 48000 and 96000 Hz, traced.
template <class Fn> void ForEachSegmentLength(Fn fn)
{
    const SegmentLength lengths[] = {{0.1, 0}, {0.3, 0}, {1, 0},  {2, 0},  {3, 0}, {5, 0},
                                     {10, 0},  {0, 4},   {0, 15}, {0, 17}, {0, 44}};
    for (const double rate : {44100.0, 48000.0, 96000.0})
        for (const SegmentLength& l : lengths) {
            SCOPED_TRACE(l.Name(rate));
            fn(rate, l);
        }
}

} // namespace korvo::test
