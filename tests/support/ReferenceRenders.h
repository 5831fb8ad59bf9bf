// Stored reference renders: named lists of samples in a text file, compared with fresh
// renders within a tolerance. With KORVO_UPDATE_REFERENCE set in the environment the file is
// written again from the fresh renders instead (after an intended change of the sound).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace korvo::test {

struct ReferenceScenario
{
    std::string name;
    std::function<std::vector<double>()> render;
};

struct ReferenceFormat
{
    double tolerance = 1e-6;
    // Frames per kept sample pair (both channels), to name the frame of a difference.
    int stride = 64;
    // Samples that are floats: written with a float's digits and read back as that float.
    bool floats = false;
};

// Appends the frames of a block (n frames from frame pos of the render) that fall on the
// stride, both channels.
template <typename Sample>
void KeepStrided(std::vector<double>& kept, const Sample* l, const Sample* r, int pos, int n,
                 int stride)
{
    for (int j = 0; j < n; ++j)
        if ((pos + j) % stride == 0) {
            kept.push_back(double(l[j]));
            kept.push_back(double(r[j]));
        }
}

// Uniform in [lo, hi) and a pick of 0..n-1, from a generator whose sequence is fixed by the
// standard.
inline double Uniform(std::mt19937& rng, double lo, double hi)
{
    return lo + (hi - lo) * (double(rng()) / 4294967296.0);
}
inline int Pick(std::mt19937& rng, int n)
{
    return int(rng() % unsigned(n));
}

inline std::map<std::string, std::vector<double>> ReadReferenceRenders(const std::string& file,
                                                                       bool floats)
{
    std::map<std::string, std::vector<double>> ref;
    std::ifstream in(file);
    std::string name;
    size_t count = 0;
    while (in >> name >> count) {
        std::vector<double>& v = ref[name];
        v.resize(count);
        for (double& x : v) {
            in >> x;
            if (floats)
                x = double(float(x));
        }
    }
    return ref;
}

// Renders every scenario and compares it with its stored samples (printing the largest
// difference), or writes them all when asked to update.
inline void CheckReferenceRenders(const std::string& file,
                                  const std::vector<ReferenceScenario>& scenarios,
                                  const ReferenceFormat& format)
{
    const bool update = std::getenv("KORVO_UPDATE_REFERENCE") != nullptr;
    const auto ref = ReadReferenceRenders(file, format.floats);
    std::ostringstream out;
    out.precision(format.floats ? 9 : 17);
    for (const ReferenceScenario& s : scenarios) {
        const std::vector<double> got = s.render();
        if (update) {
            out << s.name << ' ' << got.size() << '\n';
            for (double x : got)
                out << x << '\n';
            continue;
        }
        auto it = ref.find(s.name);
        ASSERT_NE(it, ref.end()) << s.name << " missing from " << file;
        ASSERT_EQ(it->second.size(), got.size()) << s.name;
        double worst = 0.0;
        size_t at = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            const double d = std::fabs(got[i] - it->second[i]);
            if (!(d <= worst)) {
                worst = d;
                at = i;
            }
        }
        std::printf("%s: largest difference %.3g\n", s.name.c_str(), worst);
        EXPECT_LE(worst, format.tolerance) << s.name << ", frame " << (at / 2) * format.stride;
        // A silent render would make the comparison empty.
        double peak = 0.0;
        for (double x : got)
            peak = std::max(peak, std::fabs(x));
        EXPECT_GT(peak, 0.01) << s.name;
    }
    if (update) {
        std::ofstream f(file);
        f << out.str();
        ASSERT_TRUE(f.good()) << file;
    }
}

} // namespace korvo::test
