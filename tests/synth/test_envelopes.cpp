// Envelope timing (segment ends, off, sustain decay, release) and the amplitude stage with
// its 40 ms truncation fade.
#include "SynthFixtures.h"

#include "engine/model/KitGlobals.h"
#include "engine/model/PartialParam.h"
#include "engine/synth/SndEnv.h"
#include "engine/synth/SndVCA.h"
#include "tests/support/SegmentLengths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Sample count at which the envelope first reports off, or -1 within `limit` samples.
std::int64_t offAt(SndEnv& env, int limit)
{
    for (int i = 0; i < limit; ++i) {
        env.IncCurSample();
        if (env.IsOFF()) {
            return env.sampleCount;
        }
    }
    return -1;
}

// Runs to sample count `target` and returns the service value then.
double serviceAt(SndEnv& env, std::int64_t target)
{
    while (env.sampleCount < target) {
        env.IncCurSample();
    }
    return env.GetServiceValue();
}

} // namespace

TEST(SndEnv, WhenTheEnvelopeGoesOff)
{
    struct Case
    {
        const char* name;
        std::initializer_list<Pt> points;
        int off; // -1: never
    };
    const Case cases[] = {
        // The last point is reached at the first service after its time, off 16 later.
        {"one second", {{0, 1.0}, {44100, 1e-05}}, 44128},
        {"on the grid", {{0, 1.0}, {160, 0.5}}, 176},
        {"two segments", {{0, 1.0}, {100, 0.5}, {1000, 0.1}}, 1024},
        // Two points on the same sample make no line; the walk goes straight on.
        {"zero length in the middle", {{0, 1.0}, {100, 0.5}, {100, 0.4}, {300, 0.1}}, 320},
        {"zero length at the start", {{0, 1.0}, {0, 0.5}, {300, 0.1}}, 320},
        {"all on one sample", {{50, 1.0}, {50, 0.5}}, 16},
        {"one point", {{0, 0.7}}, -1},
        {"no point", {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControlPointList list;
        setPoints(list, c.points);
        SndEnv env;
        env.SetParam(&list);
        double last = env.GetServiceValue();
        EXPECT_TRUE(std::isfinite(last));
        EXPECT_EQ(offAt(env, 100000), c.off);
        last = env.GetServiceValue();
        EXPECT_TRUE(std::isfinite(last));
    }
}

TEST(SndEnv, SegmentsAreStraightInDecibels)
{
    ControlPointList list;
    setPoints(list, {{0, 1.0}, {44100, 1e-05}});
    SndEnv env;
    env.SetParam(&list);
    EXPECT_EQ(env.FirstValue(), 1.0);
    // Each service value is the line 16 samples ahead.
    const int at[] = {16, 160, 22048, 44080};
    for (int s : at) {
        SCOPED_TRACE(s);
        EXPECT_NEAR(std::log10(serviceAt(env, s)), -5.0 * (s + 16) / 44100.0, 1e-9);
    }
    // A value of 0 counts as 1e-05 (-100 dB).
    ControlPointList zero;
    setPoints(zero, {{0, 1.0}, {44100, 0.0}});
    SndEnv env0;
    env0.SetParam(&zero);
    EXPECT_NEAR(std::log10(serviceAt(env0, 22048)), -5.0 * 22064 / 44100.0, 1e-9);
}

TEST(SndEnv, ValuesFollowedByAFactorStayOnTheExactLine)
{
    // Amplitude and cutoff envelopes step by a factor per service interval; over minutes of
    // segment, a sustain decay and a release it must not drift from the power function the
    // pitch envelope still evaluates.
    ControlPointList list;
    const int kMinutes = 10 * 60 * 44100;
    setPoints(
        list,
        {{0, 1e-05}, {kMinutes, 40.0}, {kMinutes + 1000, 0.8, true}, {kMinutes + 900000, 1e-05}});
    SndEnv exact;
    SndEnv followed;
    followed.geometric = true;
    exact.SetParam(&list);
    followed.SetParam(&list);
    double worst = 0.0;
    auto compare = [&](int samples) {
        for (int i = 0; i < samples; ++i) {
            exact.IncCurSample();
            followed.IncCurSample();
            const double a = exact.GetServiceValue();
            const double b = followed.GetServiceValue();
            worst = std::max(worst, std::abs(a - b) / a);
        }
    };
    compare(kMinutes + 200000); // the long segment and part of the sustain decay
    ASSERT_TRUE(exact.IsSustain());
    exact.SetCurrentLevel(0.3);
    followed.SetCurrentLevel(0.3);
    exact.StartRelease();
    followed.StartRelease();
    compare(1000000);
    EXPECT_TRUE(exact.IsOFF());
    EXPECT_TRUE(followed.IsOFF());
    // Far out on the time axis the power function's own argument loses digits (about 1e-11
    // here); a stale or wrong factor would be off by orders of magnitude more.
    EXPECT_LT(worst, 1e-9);
    EXPECT_GT(worst, 0.0); // the factor is in use
}

TEST(SndEnv, SustainDecayHalvesEvery44032Samples)
{
    ControlPointList list;
    setPoints(list, {{0, 1.0}, {1600, 0.8, true}, {3200, 0.1}});
    SndEnv env;
    env.SetParam(&list);
    serviceAt(env, 1600);
    EXPECT_TRUE(env.IsSustain());
    EXPECT_NEAR(serviceAt(env, 1600 + 16), 0.8, 1e-3);
    EXPECT_NEAR(serviceAt(env, 1600 + 44032), 0.4, 1e-9);
    EXPECT_NEAR(serviceAt(env, 1600 + 2 * 44032), 0.2, 1e-9);
    EXPECT_FALSE(env.IsOFF());
}

TEST(SndEnv, ReleaseKeepsTheShapeScaledToThePresentLevel)
{
    ControlPointList list;
    setPoints(list, {{0, 1.0}, {1600, 0.8, true}, {3200, 0.1}});
    SndEnv env;
    env.SetParam(&list);
    serviceAt(env, 4800);
    env.SetCurrentLevel(0.4); // what the owner reached
    env.StartRelease();
    EXPECT_FALSE(env.IsSustain());
    serviceAt(env, 4816); // request taken: ratio 0.4 / 0.8
    EXPECT_DOUBLE_EQ(env.releaseRatio, 0.5);
    // The release line runs from 0.8 * 0.5 to 0.1 * 0.5 over the 1600 samples after the
    // sustain point, timed from here.
    EXPECT_NEAR(serviceAt(env, 4832), 0.4 * std::pow(0.125, 16.0 / 1600.0), 1e-9);
    // Inside a release line the value is taken at the present sample.
    EXPECT_NEAR(serviceAt(env, 4832 + 800), 0.4 * std::pow(0.125, 800.0 / 1600.0), 1e-9);
    // At its end the last point's own value is taken, unscaled, and the envelope ends.
    EXPECT_EQ(serviceAt(env, 4832 + 1600), 0.1);
    EXPECT_EQ(offAt(env, 1000), 4832 + 1616);
}

TEST(SndEnv, ReleaseDuringTheAttackStartsFromThePresentLevel)
{
    ControlPointList list;
    setPoints(list, {{0, 0.01}, {4410, 1.0, true}, {8820, 0.01}});
    SndEnv env;
    env.SetParam(&list);
    const double now = serviceAt(env, 2208);
    env.SetCurrentLevel(now);
    env.StartRelease();
    serviceAt(env, 2224);
    EXPECT_NEAR(serviceAt(env, 2240), now * std::pow(0.01, 16.0 / 4410.0), 1e-9);
}

TEST(SndEnv, SustainOnTheLastPointHoldsWithoutDecay)
{
    ControlPointList list;
    setPoints(list, {{0, 1.0}, {160, 0.5, true}});
    SndEnv env;
    env.SetParam(&list);
    EXPECT_EQ(serviceAt(env, 50000), 0.5);
    EXPECT_TRUE(env.IsSustain());
    env.StartRelease();
    EXPECT_EQ(serviceAt(env, 100000), 0.5);
    EXPECT_FALSE(env.IsSustain());
    EXPECT_FALSE(env.IsOFF());
}

TEST(SndEnv, ZeroSustainValueGivesAFiniteRelease)
{
    // The release ratio divides by the sustain value; its divisor is floored at 1e-05.
    ControlPointList list;
    setPoints(list, {{0, 1.0}, {160, 0.0, true}, {1600, 0.5}});
    SndEnv env;
    env.SetParam(&list);
    serviceAt(env, 320);
    env.SetCurrentLevel(0.3);
    env.StartRelease();
    for (int i = 0; i < 5000; ++i) {
        env.IncCurSample();
        ASSERT_TRUE(std::isfinite(env.GetServiceValue()));
    }
    EXPECT_DOUBLE_EQ(env.releaseRatio, 0.3 / 1e-05);
    EXPECT_TRUE(env.IsOFF());
}

TEST(SndEnv, ReleaseWithoutSustainPointOrAfterTheEndChangesNothing)
{
    ControlPointList plain;
    setPoints(plain, {{0, 1.0}, {160, 0.5}});
    SndEnv env;
    env.SetParam(&plain);
    serviceAt(env, 64);
    env.StartRelease();
    EXPECT_EQ(offAt(env, 1000), 176);

    ControlPointList sus;
    setPoints(sus, {{0, 1.0}, {160, 0.5, true}, {320, 0.1}});
    SndEnv done;
    done.SetParam(&sus);
    serviceAt(done, 200);
    done.StartRelease();
    ASSERT_GT(offAt(done, 10000), 0);
    done.StartRelease();
    serviceAt(done, done.sampleCount + 64);
    EXPECT_TRUE(done.IsOFF());
    EXPECT_EQ(done.stage, SndEnv::kDone);
}

// The engine's rate for the life of a scope.
struct RateScope
{
    explicit RateScope(int rate) { gSamplerate = rate; }
    ~RateScope() { gSamplerate = saved; }
    int saved = gSamplerate;
};

// Peak of an amplitude stage's output over ones, for n samples.
double peakOver(SndVCA& vca, int n)
{
    double peak = 0.0;
    for (int i = 0; i < n; ++i) {
        double x = 1.0;
        vca.Generate(&x, 1, 1.0);
        peak = std::max(peak, std::fabs(x));
    }
    return peak;
}

double decibels(double ratio)
{
    return 20.0 * std::log10(ratio);
}

// A steep attack from -100 dB to -20 dB reaches -20 dB and no more, whatever its length.
TEST(SndVCA, AttackPeaksAtTheLevelDrawn)
{
    korvo::test::ForEachSegmentLength([](double rate, const korvo::test::SegmentLength& l) {
        const RateScope scope{int(rate)};
        const int n = l.Samples(rate);
        EnvParam p;
        setPoints(p.m_controlPoints, {{0, 1e-05}, {n, 0.1}, {n + int(rate), 0.1}});
        SndVCA vca;
        vca.SetParam(&p);
        vca.Start(false);
        EXPECT_NEAR(decibels(peakOver(vca, n + 4096) / 0.1), 0.0, 0.5);
    });
}

// A release that rises by 20 dB after the sustain point reaches its point (scaled to the
// level at the release) and no more.
TEST(SndVCA, ReleasePeaksAtTheLevelDrawn)
{
    korvo::test::ForEachSegmentLength([](double rate, const korvo::test::SegmentLength& l) {
        const RateScope scope{int(rate)};
        const int n = l.Samples(rate);
        const int hold = 16 + n + int(rate) / 2;
        EnvParam p;
        setPoints(p.m_controlPoints,
                  {{0, 1e-05}, {16, 0.01, true}, {16 + n, 0.1}, {hold, 0.1}, {hold + 1000, 1e-05}});
        SndVCA vca;
        vca.SetParam(&p);
        vca.Start(false);
        peakOver(vca, 1000);
        ASSERT_TRUE(vca.IsSustain());
        vca.StartRelease();
        const double peak = peakOver(vca, n + 4096);
        EXPECT_NEAR(decibels(peak / (0.1 * vca.m_env.releaseRatio)), 0.0, 0.5);
    });
}

// The counters are 64-bit: a note held past 2^31 samples keeps its sustain decay and its
// release.
TEST(SndEnv, HeldPastTwoToTheThirtyOneSamplesStillReleases)
{
    ControlPointList list;
    setPoints(list, {{0, 1.0}, {160, 0.8, true}, {1760, 0.1}});
    SndEnv env;
    env.SetParam(&list);
    serviceAt(env, 320);
    ASSERT_TRUE(env.IsSustain());
    // Over the hours of sustain without walking them: the service point before 2^31 + 16000.
    const std::int64_t later = (std::int64_t(1) << 31) + 1000 * 16;
    env.sampleCount = later - 16;
    env.nextService = later;
    serviceAt(env, later);
    EXPECT_TRUE(env.IsSustain());
    EXPECT_TRUE(std::isfinite(env.GetServiceValue()));
    env.SetCurrentLevel(0.4);
    env.StartRelease();
    serviceAt(env, later + 16); // the request
    serviceAt(env, later + 32); // the release line from 0.4 toward 0.05 over 1600 samples
    EXPECT_NEAR(serviceAt(env, later + 32 + 800), 0.4 * std::pow(0.125, 800.0 / 1600.0), 1e-9);
    EXPECT_EQ(offAt(env, 2000), later + 32 + 1616);
}

TEST(SndVCA, FollowsItsEnvelopeAndGoesOffOneServiceAfterIt)
{
    EnvParam p;
    p.m_envDepth = 0.5;
    setPoints(p.m_controlPoints, {{0, 1.0}, {44100, 1e-05}});
    SndVCA vca;
    vca.SetParam(&p);
    vca.Start(false);
    double x = 1.0;
    vca.Generate(&x, 1, 2.0);
    EXPECT_DOUBLE_EQ(x, 1.0); // level 1 * depth 0.5 * lvl 2
    int off = -1;
    for (int i = 1; i < 50000 && off < 0; ++i) {
        double s = 1.0;
        vca.Generate(&s, 1, 1.0);
        if (i == 22050) {
            EXPECT_NEAR(s, 0.5 * std::pow(10.0, -2.5), 1e-4);
        }
        if (vca.IsOFF()) {
            off = i + 1; // samples processed
        }
    }
    EXPECT_EQ(off, 44128);
}

TEST(SndVCA, TruncationFadesOutIn40Milliseconds)
{
    EnvParam p;
    setPoints(p.m_controlPoints, {{0, 1.0}, {160, 1.0, true}, {320, 0.1}});
    SndVCA vca;
    vca.SetParam(&p);
    vca.Start(false);
    std::vector<double> buf(4096, 1.0);
    vca.Generate(buf.data(), 1000, 1.0); // now sustaining
    ASSERT_TRUE(vca.IsSustain());

    // Samples until the stage reports off after a Truncate; fills buf with the output.
    auto fade = [&vca, &buf]() {
        std::fill(buf.begin(), buf.end(), 1.0);
        int off = -1;
        for (int i = 0; i < 4096; ++i) {
            vca.Generate(&buf[i], 1, 1.0);
            if (off < 0 && vca.IsOFF()) {
                off = i + 1;
            }
        }
        return off;
    };

    const double level = vca.level;
    vca.Truncate();
    const int off = fade();
    // S curve: half gain after about 20 ms, silent after about 40 ms, and silent after that.
    EXPECT_NEAR(buf[881] / level, 0.5, 0.01);
    EXPECT_GE(off, 1750);
    EXPECT_LE(off, 1764);
    EXPECT_EQ(buf[1800], 0.0);
    EXPECT_EQ(buf[4095], 0.0);
}

TEST(SndVCA, SecondTruncateRestartsTheFadeFromFullGain)
{
    EnvParam p;
    setPoints(p.m_controlPoints, {{0, 1.0}});
    SndVCA vca;
    vca.SetParam(&p);
    vca.Start(false);
    std::vector<double> buf(4096, 1.0);
    vca.Truncate();
    vca.Generate(buf.data(), 1300, 1.0);
    EXPECT_LT(buf[1299], 0.2);
    vca.Truncate();
    std::fill(buf.begin(), buf.end(), 1.0);
    vca.Generate(buf.data(), 4096, 1.0);
    EXPECT_GT(buf[0], 0.99);
    EXPECT_NEAR(buf[881], 0.5, 0.01);
    EXPECT_EQ(buf[1800], 0.0);
    EXPECT_TRUE(vca.IsOFF());
}

TEST(SndVCA, EmptyEnvelope)
{
    // An oscillator amplitude stage on an empty list passes at 1.0; an output stage on one
    // is silent and finished from the start.
    EnvParam empty;
    SndVCA osc;
    osc.SetParam(&empty);
    osc.Start(false);
    std::vector<double> buf(1000, 0.25);
    osc.Generate(buf.data(), 1000, 1.0);
    EXPECT_EQ(buf[0], 0.25);
    EXPECT_EQ(buf[999], 0.25);
    EXPECT_FALSE(osc.IsOFF());

    SndVCA out;
    out.SetParam(&empty, true);
    out.Start(false);
    EXPECT_TRUE(out.IsOFF());
    std::fill(buf.begin(), buf.end(), 0.25);
    out.Generate(buf.data(), 1000, 1.0);
    EXPECT_EQ(buf[0], 0.0);
    EXPECT_EQ(buf[999], 0.0);
    EXPECT_TRUE(out.IsOFF());
}

// An envelope that starts like one already started on its list walks, sample for sample, as
// one that computes its own start: the first segment of zero length (on to the next line,
// a sustain point, or the end), a sustain released later, a single point, no point, and a
// prepared envelope of another list (not taken). Cutoff and amplitude envelopes follow their
// lines by a factor, the prepared one does not: both kinds.
TEST(SndEnv, StartLikeAStartedEnvelopeWalksAsItsOwnStart)
{
    struct Case
    {
        const char* name;
        std::initializer_list<Pt> points;
        bool otherList;
    };
    const Case cases[] = {
        {"segments", {{0, 1.0}, {700, 0.3}, {2000, 0.05}}, false},
        {"zero length at the start", {{0, 1.0}, {0, 0.5}, {300, 0.1}}, false},
        {"zero length to a sustain point", {{0, 1.0}, {0, 0.6, true}, {900, 0.1}}, false},
        {"all on one sample", {{50, 1.0}, {50, 0.5}}, false},
        {"sustain released", {{0, 0.2}, {400, 1.0, true}, {1300, 0.01}}, false},
        {"one point", {{0, 0.7}}, false},
        {"no point", {}, false},
        {"prepared on another list", {{0, 2.0}, {500, 1.0}}, true},
    };
    for (const Case& c : cases) {
        for (bool geometric : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (geometric ? ", geometric" : ""));
            ControlPointList list;
            setPoints(list, c.points);
            ControlPointList other;
            setPoints(other, {{0, 0.1}, {0, 0.9, true}, {100, 0.5}});
            SndEnv prepared;
            prepared.Bind(c.otherList ? &other : &list);
            prepared.StartFresh(GraphLineEquation::XLin, GraphLineEquation::YLog);
            SndEnv own;
            SndEnv like;
            own.geometric = like.geometric = geometric;
            own.Bind(&list);
            like.Bind(&list);
            like.StartLike(&prepared);
            own.Start(GraphLineEquation::XLin, GraphLineEquation::YLog);
            like.Start(GraphLineEquation::XLin, GraphLineEquation::YLog);
            ASSERT_EQ(like.FirstValue(), own.FirstValue());
            for (int i = 0; i < 4000; ++i) {
                ASSERT_EQ(like.GetServiceValue(), own.GetServiceValue()) << "sample " << i;
                ASSERT_EQ(like.stage, own.stage) << "sample " << i;
                ASSERT_EQ(like.IsOFF(), own.IsOFF()) << "sample " << i;
                if (i == 1800) {
                    own.StartRelease();
                    like.StartRelease();
                }
                own.SetCurrentLevel(own.GetServiceValue());
                like.SetCurrentLevel(like.GetServiceValue());
                own.IncCurSample();
                like.IncCurSample();
            }
        }
    }
}
