// Marsaglia's xorshift128 white noise mapped to [-1, +1].
#pragma once

#include <cstdint>

namespace korvo::dsp {

struct XorShiftNoise
{
    // The generator's published default seeds.
    std::uint32_t x = 123456789u;
    std::uint32_t y = 362436069u;
    std::uint32_t z = 521288629u;
    std::uint32_t w = 88675123u;

    static constexpr double kScale = 2.0 / 4294967295.0;

    std::uint32_t Next()
    {
        const std::uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }

    double NextSample(double scale = kScale)
    {
        const double v = Next() * scale - 1.0;
        return v > 1.0 ? 1.0 : (v < -1.0 ? -1.0 : v);
    }

    // n samples of NextSample(scale), the state held in locals.
    void Fill(double* buf, int n, double scale = kScale)
    {
        XorShiftNoise s = *this;
        for (int i = 0; i < n; ++i) {
            buf[i] = s.NextSample(scale);
        }
        *this = s;
    }
};

} // namespace korvo::dsp
