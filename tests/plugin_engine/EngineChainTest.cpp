// The partial chain and the voice mix against sample-by-sample models written from their
// formulas: envelopes, amplifiers, biquad, low-pass with velocity offset, truncation fade,
// metallic sets, amplitude modulation, table oscillators, the wave-shape table and noise.
#include "EngineFixture.h"

#include "engine/dsp/CubicSpline.h"
#include "engine/dsp/TableOsc.h"
#include "engine/dsp/Tables.h"
#include "engine/dsp/XorShiftNoise.h"
#include "plugin/processor/engine/SndEnv.h"
#include "plugin/processor/engine/SndRandom.h"
#include "plugin/processor/engine/SndWaveShaping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace korvo::plg::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Envelope player: a tick every 16 samples gives the value 16 samples ahead, or the segment's
// end point when the segment ends before then.
struct RefEnv
{
    std::vector<std::pair<float, float>> pts;
    bool db = false;
    double rate = 44100.0;
    long counter = 0, next = 16;
    int seg = 0;
    bool last = false, finished = false;
    double value = 1.0, start = 1.0;
    double slope = 0.0, offset = 0.0, end = 0.0;
    long x1 = 0, x2 = 0;

    double val(int i) const
    {
        return db ? std::pow(10.0, pts[size_t(i)].second / 20.0) : pts[size_t(i)].second;
    }
    double pos(int i) const { return pts[size_t(i)].first * double(float(rate / 1000.0)); }
    void build(int i)
    {
        const double a = pos(i), b = pos(i + 1);
        const double y1 = std::max(val(i), 1e-5), y2 = std::max(val(i + 1), 1e-5);
        slope = (std::log10(y2) - std::log10(y1)) / (b - a);
        offset = std::log10(y1) - slope * a;
        x1 = long(a);
        x2 = long(b);
        end = b;
    }
    double at(long x) const { return std::pow(10.0, slope * std::min(double(x), end) + offset); }
    void begin()
    {
        start = value = val(0);
        if (pts.size() > 1) {
            build(0);
            value = at(16);
        }
    }
    bool inc()
    {
        if (++counter != next)
            return false;
        if (last)
            finished = true;
        next = counter + 16;
        if (seg + 1 < int(pts.size()) && !finished) {
            if (!(x1 <= counter && counter < x2)) {
                ++seg;
                if (seg == int(pts.size()) - 1) {
                    value = val(seg);
                    last = true;
                    return true;
                }
                build(seg);
            }
            value = at(next);
        }
        return true;
    }
};

struct RefVca
{
    RefEnv env;
    double level = 1.0, gain = 0.0, step = 0.0;
    bool truncating = false, off = false;
    double fade = 1.0, fadePos = 0.0, fadeStep = 0.0;

    void begin(double lvl, double rate)
    {
        env.db = true;
        env.rate = rate;
        env.begin();
        gain = env.start;
        step = (env.value - env.start) / 16;
        level = lvl;
        fadeStep = 256.0 / (0.04 * rate);
    }
    double run(double x)
    {
        if (env.inc()) {
            if ((truncating && gain < 1e-5) || env.finished) {
                off = true;
                step = 0.0;
            } else if (!truncating) {
                step = (env.value - gain) / 16;
            }
        }
        if (!truncating) {
            x = gain * level * fade * x;
            gain += step;
            return x;
        }
        if (!off) {
            fadePos += fadeStep;
            if (fadePos >= 255.0) {
                fade = 0.0;
                truncating = false;
                off = true;
            } else {
                const auto& t = korvo::dsp::gTruncateTbl;
                const int k = int(fadePos);
                fade = t[size_t(k)] + (fadePos - k) * (t[size_t(k) + 1] - t[size_t(k)]);
                if (fade <= 1e-5) {
                    fade = 0.0;
                    truncating = false;
                    off = true;
                }
            }
        }
        return gain * level * fade * x;
    }
};

struct Chain
{
    double rate;
    int velocity;
    // oscillator amplifier
    std::vector<std::pair<float, float>> ampEnv{{0.0f, 0.0f}, {5.0f, -3.0f}};
    double ampDepth = 0.8;
    // biquad 1, low-pass
    double bqFreq = 3000.0, bqQ = 0.9, bqGainDb = -2.0;
    // low-pass filter
    double cutoff = 1500.0, reso = 2.0, envDepth = 0.9, veloDepth = 0.6;
    std::vector<std::pair<float, float>> vcfEnv{{0.0f, 1.0f}, {0.2f, 2.0f}, {10.0f, 0.1f}};
    // output amplifier
    std::vector<std::pair<float, float>> vcaEnv{{0.0f, 0.0f}, {100.0f, -30.0f}};
    double levelDb = -6.0;

    // Mono output of one voice of this partial (velocity gain included), truncated at
    // sample truncateAt when that is not negative.
    std::vector<double> reference(int frames, int truncateAt) const
    {
        korvo::dsp::XorShiftNoise noise;
        RefVca oscVca;
        oscVca.env.pts = ampEnv;
        oscVca.begin(ampDepth, rate);
        RefVca vca;
        vca.env.pts = vcaEnv;
        vca.begin(double(float(std::pow(10.0, levelDb / 20.0))), rate);

        // biquad low-pass; its gain scales the output
        const double K = std::tan(kPi * bqFreq / rate), K2 = K * K;
        const double n = 1.0 / (1.0 + K / bqQ + K2);
        const double b0 = K2 * n, b1 = 2 * b0, b2 = b0;
        const double a1 = 2 * (K2 - 1) * n, a2 = (1 - K / bqQ + K2) * n;
        const double bqGain = double(float(std::pow(10.0, bqGainDb / 20.0)));
        double bx1 = 0, bx2 = 0, by1 = 0, by2 = 0;

        // velocity row of the cutoff offset
        const double top = double(float(std::pow(10.0, 8.845098040014257 * veloDepth - 5)));
        const double rowStep = (std::log10(top) + 5) / 87;
        const double offset =
            velocity <= 40
                ? 0.0
                : std::min(7000.0, double(float(std::pow(10.0, (velocity - 40) * rowStep - 5))));
        RefEnv fenv;
        fenv.pts = vcfEnv;
        fenv.rate = rate;
        fenv.begin();
        auto cut = [&](double v) {
            return std::min(7300.0, cutoff * (envDepth * (v - 1) + 1) + offset);
        };
        const double q = 1.0 / std::max(reso, 0.7);
        double f = 2 * std::sin(kPi * cut(fenv.start) / rate);
        double target = 2 * std::sin(kPi * cut(fenv.value) / rate);
        double fStep = (target - f) / 16;
        f = std::min(f, 1.99 - q);
        double low = 0, band = 0;

        const double v = velocity / 127.0;
        std::vector<double> out;
        for (int j = 0; j < frames; ++j) {
            if (j == truncateAt) {
                vca.truncating = true;
                vca.fade = 1.0;
                vca.fadePos = 0.0;
            }
            double x = oscVca.run(noise.NextSample());
            double y = b0 * x + b1 * bx1 + b2 * bx2 - a1 * by1 - a2 * by2;
            bx2 = bx1;
            bx1 = x;
            by2 = by1;
            by1 = y;
            x = y * bqGain;
            if (fenv.inc()) {
                target = 2 * std::sin(kPi * cut(fenv.value) / rate);
                fStep = (target - f) / 16;
                f = std::min(f, 1.99 - q);
            }
            low = f * band + low;
            const double high = x - low - q * band;
            band = f * high + band;
            x = low;
            f += fStep;
            out.push_back(std::clamp(vca.run(x) * v * v, -1.0, 1.0));
        }
        return out;
    }

    void configure(ParameterPartial& p) const
    {
        p.mOsc->mType = 6; // noise: a known source with no pitch
        p.mOsc->mAmpEnvDepth = float(ampDepth);
        p.mOsc->mAmpEnv->removeAll();
        for (const auto& pt : ampEnv)
            p.mOsc->mAmpEnv->add({pt.first, pt.second});
        p.mBiquad1->mThru = false;
        p.mBiquad1->mType = 0;
        p.mBiquad1->mFreq = float(bqFreq);
        p.mBiquad1->mQual = float(bqQ);
        p.mBiquad1->mGain = float(bqGainDb);
        p.mBiquadConnect = 1;
        p.mVcf->mThru = false;
        p.mVcf->mCutoff = float(cutoff);
        p.mVcf->mReso = float(reso);
        p.mVcf->mEnvDepth = float(envDepth);
        p.mVcf->mVeloEnvDepth = float(veloDepth);
        p.mVcf->mVcfEnv->removeAll();
        for (const auto& pt : vcfEnv)
            p.mVcf->mVcfEnv->add({pt.first, pt.second});
        p.mVca->mVcaEnv->removeAll();
        for (const auto& pt : vcaEnv)
            p.mVca->mVcaEnv->add({pt.first, pt.second});
        p.mLevel = float(levelDb);
    }
};

TEST(EngineChain, PartialMatchesItsFormulasSampleBySample)
{
    struct Case
    {
        double rate;
        int velocity;
        int truncateAt; // -1: none
    };
    // Velocities at, just above and at the top of the offset row; rates with a fractional
    // ms step; a note-off inside the envelope's first segment.
    const Case cases[] = {
        {44100.0, 40, -1},  {44100.0, 41, -1},   {44100.0, 127, -1},
        {48000.0, 100, -1}, {96000.0, 127, 700}, {44100.0, 90, 1000},
    };
    for (const Case& c : cases) {
        Chain chain{c.rate, c.velocity};
        Engine e(c.rate, 512);
        makeSineInst(e.model, 0, 36);
        chain.configure(*e.model.mInst[0]->mPartial[0]);
        const int frames = int(c.rate * 0.08);
        std::vector<float> l(size_t(frames), 0.0f);
        e.noteOn(36, c.velocity);
        if (c.truncateAt >= 0) {
            e.drum.Generate(l.data(), nullptr, c.truncateAt);
            e.noteOff(36);
            e.drum.Generate(l.data() + c.truncateAt, nullptr, frames - c.truncateAt);
        } else {
            e.drum.Generate(l.data(), nullptr, frames);
        }
        const auto ref = chain.reference(frames, c.truncateAt);
        for (int j = 0; j < frames; ++j)
            ASSERT_NEAR(l[size_t(j)], ref[size_t(j)], 2e-6)
                << "rate " << c.rate << " velocity " << c.velocity << " sample " << j;
        if (c.truncateAt >= 0) {
            EXPECT_EQ(e.drum.GetVoiceCount(), 0);
        }
    }
}

// Metallic square set of one partial: count, low and high frequency, its start phases drawn
// from the engine's generator in partial order.
struct RefMetallic
{
    std::vector<double> phase, inc;
    double duty, R, x1 = 0.0, y1 = 0.0;

    RefMetallic(int n, double low, double high, double d, double rate, SndRandom& random)
        : duty(d), R(1.0 - 2.0 * kPi * 100.0 / rate)
    {
        for (int i = 0; i < n; ++i) {
            phase.push_back(n == 1 ? 0.0 : random.Next() / 4294967295.0);
            const double e = n == 1 ? 0.0 : double(i) / (n - 1);
            const float l = std::log10(float(high / low));
            inc.push_back(low * std::pow(10.0, double(l) * e) / rate);
        }
    }
    double next()
    {
        double sum = 0.0;
        for (size_t i = 0; i < phase.size(); ++i) {
            sum += phase[i] < duty ? 1.0 : -1.0;
            phase[i] += inc[i];
            if (phase[i] > 1.0)
                phase[i] -= 1.0;
        }
        sum *= 0.1;
        const double y = R * y1 + sum - x1;
        x1 = sum;
        y1 = y;
        return y;
    }
};

TEST(EngineChain, MetallicSetsAndAmplitudeModulation)
{
    struct Partial
    {
        int k, count;
        float low, high, duty;
    };
    struct Case
    {
        int dest;
        float offset;
    };
    // Partial 1 stays silent (waveform 0), so as a source it modulates with the offset only.
    const Partial partials[] = {
        {0, 1, 100.0f, 5000.0f, 0.5f}, // one square at the low frequency, phase 0
        {2, 3, 300.0f, 2000.0f, 0.3f},
        {5, 6, 440.0f, 9000.0f, 0.7f},
    };
    const Case cases[] = {{0, 0.0f}, {2, 0.5f}, {5, 0.0f}, {1, 0.3f}, {8, 2.0f}, {-1, 1.0f}};
    for (const Case& c : cases) {
        Engine e(48000.0, 512);
        makeSineInst(e.model, 0, 36);
        ParameterInst& inst = *e.model.mInst[0];
        inst.mLevel = -20.0f; // keeps the sum inside the voice's clip
        SndRandom random;
        std::vector<std::pair<int, RefMetallic>> refs;
        for (const Partial& p : partials) {
            makePlain(inst, p.k, 5);
            ParameterMetallic& m = *inst.mPartial[p.k]->mMetallic;
            m.m_num = p.count;
            m.m_freqencyL = p.low;
            m.m_freqencyH = p.high;
            m.m_duty = p.duty;
            refs.emplace_back(p.k, RefMetallic(p.count, p.low, p.high, p.duty, 48000.0, random));
        }
        inst.mPartial[0]->mAmpMod->mDest = c.dest;
        inst.mPartial[0]->mAmpMod->mOffset = c.offset;
        e.noteOn(36);
        const auto out = e.render(2000, false).first;
        const double level = double(float(std::pow(10.0, -1.0)));
        for (size_t j = 0; j < out.size(); ++j) {
            double s[8] = {};
            for (auto& r : refs)
                s[r.first] = r.second.next();
            double sum = 0.0;
            if (c.dest >= 1 && c.dest <= 7) {
                for (int k = 1; k < 8; ++k)
                    sum += k == c.dest ? 0.0 : s[k];
                sum += s[0] * (s[c.dest] + c.offset);
            } else {
                for (double v : s)
                    sum += v;
            }
            ASSERT_NEAR(out[j], std::clamp(sum * level, -1.0, 1.0), 2e-6)
                << "dest " << c.dest << " sample " << j;
        }
    }
}

// Table oscillators follow the pitch envelope (timed at the exact rate) with their rate cut
// to whole hertz and the detune applied from the first control tick.
TEST(EngineChain, TableOscillatorsFollowPitchAndDetune)
{
    struct Case
    {
        int wave;
        double rate;
        float detune, duty;
        int tableType;
    };
    const Case cases[] = {
        {1, 48000.9, 0.37f, 0.5f, korvo::dsp::TableOsc::Sine},
        {4, 44100.0, 0.0f, 0.25f, korvo::dsp::TableOsc::Square},
        {4, 44100.5, -0.2f, 1.75f, korvo::dsp::TableOsc::Square}, // duty taken modulo 1
        {2, 96000.0, -1.5f, 0.5f, korvo::dsp::TableOsc::Saw},
        {3, 22050.25, 12.0f, 0.5f, korvo::dsp::TableOsc::Triangle},
    };
    const std::vector<std::pair<float, float>> pitch = {{0.0f, 1.0f}, {0.3f, 0.25f}, {20.0f, 3.0f}};
    for (const Case& c : cases) {
        Engine e(c.rate, 512);
        makeSineInst(e.model, 0, 36, 64);
        ParameterInst& inst = *e.model.mInst[0];
        inst.mLevel = -12.0f;
        ParameterPartial& p = *inst.mPartial[0];
        p.mOsc->mType = c.wave;
        p.mOsc->mDetune = c.detune;
        p.mOsc->mDuty = c.duty;
        p.mOsc->mPitchEnv->removeAll();
        for (const auto& pt : pitch)
            p.mOsc->mPitchEnv->add({pt.first, pt.second});
        e.noteOn(36);
        const int frames = int(c.rate * 0.03);
        const auto out = e.render(frames, false).first;

        RefEnv env;
        env.pts = pitch;
        env.rate = c.rate;
        env.begin();
        const double f0 = 440.0 * std::pow(2.0, (64 - 69) / 12.0);
        auto clampHz = [](double f) { return std::clamp(f, 20.0, 20000.0); };
        const double cents = double(c.detune) * 100.0;
        const double factor = std::pow(10.0, cents * 0.3010299956639812 / 1200.0);
        const double tableRate = std::trunc(c.rate);
        korvo::dsp::TableOsc osc(c.tableType, tableRate);
        osc.Start(clampHz(env.start * f0), cents, clampHz(env.value * f0));
        const double duty = double(c.duty) - std::floor(double(c.duty));
        const double level = double(float(std::pow(10.0, -12.0 / 20.0)));
        for (int j = 0; j < frames; ++j) {
            if (env.inc())
                osc.incStep = (factor * clampHz(env.value * f0) / tableRate - osc.inc) / 16;
            const double s = osc.Generate(c.wave == 4 ? duty : 0.5);
            ASSERT_NEAR(out[size_t(j)], std::clamp(s * level, -1.0, 1.0), 2e-6)
                << "wave " << c.wave << " rate " << c.rate << " sample " << j;
        }
    }
}

// Table oscillators of one voice render side by side where the processor can; each partial
// must give, bit for bit, the samples of a table oscillator rendered alone, driven by the
// engine's own pitch envelope player. Pitch sweeps that change tables on the way up and down,
// a detune that pushes the increment past a whole cycle per sample, duties at both ends, and a
// metallic and a silent partial among the table oscillators. The rest of the chain is unity.
TEST(EngineChain, TableOscillatorsSideBySideGiveTheScalarSamples)
{
    struct Osc
    {
        int wave;
        float duty, detune;
        std::vector<SndEnvPoint> pitch;
    };
    const std::vector<SndEnvPoint> up = {{0.0f, 0.02f}, {12.0f, 60.0f}, {30.0f, 0.01f}};
    const std::vector<SndEnvPoint> down = {{0.0f, 8.0f}, {0.2f, 0.5f}, {25.0f, 0.04f}};
    const Osc oscs[8] = {
        {1, 0.5f, 0.0f, up},
        {4, 0.02f, 48.0f, {{0.0f, 300.0f}}}, // 16 times 20 kHz: past a cycle per sample
        {2, 0.5f, -0.3f, down},
        {3, 0.5f, 0.1f, up},
        {4, 0.999f, 0.0f, down},
        {5, 0.5f, 0.0f, {{0.0f, 1.0f}}},
        {0, 0.5f, 0.0f, {{0.0f, 1.0f}}},
        {4, 0.0f, -12.0f, up},
    };
    constexpr int kPiece = 256;
    constexpr int kPieces = 6;
    for (double rate : {44100.0, 96000.0}) {
        Engine e(rate, kPiece);
        makeSineInst(e.model, 0, 36);
        for (int k = 0; k < 8; ++k) {
            makePlain(*e.model.mInst[0], k, oscs[k].wave, 30 + 9 * k);
            ParameterPartial& p = *e.model.mInst[0]->mPartial[k];
            p.mOsc->mAmpEnvDepth = 1.0f;
            p.mOsc->mDuty = oscs[k].duty;
            p.mOsc->mDetune = oscs[k].detune;
            p.mOsc->mPitchEnv->removeAll();
            for (const SndEnvPoint& pt : oscs[k].pitch)
                p.mOsc->mPitchEnv->add({pt.x, pt.y});
        }
        e.noteOn(36);
        std::vector<std::vector<double>> out(8);
        for (int i = 0; i < kPieces; ++i) {
            e.render(kPiece);
            for (int k = 0; k < 8; ++k) {
                const SndPartial& p = e.drum.GetTrancateCandidate(0)->Partial(k);
                out[size_t(k)].insert(out[size_t(k)].end(), p.Buffer(), p.Buffer() + kPiece);
            }
        }
        const auto clampHz = [](double f) { return f > 20.0 ? std::min(f, 20000.0) : 20.0; };
        for (int k = 0; k < 8; ++k) {
            const Osc& o = oscs[k];
            if (o.wave < 1 || o.wave > 4)
                continue;
            SndEnv env;
            env.SetSamplerate(rate);
            env.SetParam(&o.pitch);
            env.SetDecibel(false);
            env.Start();
            const double f0 = SndObj::NoteToHz(30 + 9 * k);
            const double cents = double(o.detune) * 100.0;
            const double factor = std::pow(10.0, cents * 0.3010299956639812 / 1200.0);
            const int types[5] = {0, korvo::dsp::TableOsc::Sine, korvo::dsp::TableOsc::Saw,
                                  korvo::dsp::TableOsc::Triangle, korvo::dsp::TableOsc::Square};
            korvo::dsp::TableOsc osc(types[o.wave], rate);
            osc.Start(clampHz(env.StartValue() * f0), cents, clampHz(env.Value() * f0));
            const double duty = o.wave == 4 ? double(o.duty) : 0.5;
            for (size_t j = 0; j < out[size_t(k)].size(); ++j) {
                if (env.IncCurSample())
                    osc.incStep = (factor * clampHz(env.Value() * f0) / rate - osc.inc) / 16;
                ASSERT_EQ(out[size_t(k)][j], osc.Generate(duty))
                    << "rate " << rate << " partial " << k << " sample " << j;
            }
        }
    }
}

// The transfer table from the spline's 100 points, filled as the formula says: first spline
// point to the right of each input, fractional index between it and the one before, filling
// stops at index 100, y limited and snapped to 1 near the top.
TEST(EngineChain, WaveShapeTableFollowsTheSplineInValueSpace)
{
    const std::vector<std::vector<SndShapePoint>> curves = {
        {{-1, -1}, {-0.4f, 0.6f}, {0.2f, -0.3f}, {1, 1}},     // S-curve
        {{-1, 0.9f}, {-0.2f, -0.95f}, {0.6f, 0.8f}, {1, -1}}, // non-monotonic
        {{-0.6f, -0.2f}, {0.1f, 0.9f}, {0.7f, 0.3f}},         // short of both ends
        {{-1, -1}, {0, -1}, {0, 1}, {1, 1}},                  // a vertical step
    };
    for (size_t c = 0; c < curves.size(); ++c) {
        SndWaveShaping ws;
        ws.SetParam(&curves[c]);
        ws.MakeConvertTable();

        std::vector<float> px, py, sx, sy;
        for (const auto& p : curves[c]) {
            px.push_back(p.x);
            py.push_back(p.y);
        }
        CubicSpline::FitParametric(px.data(), py.data(), int(px.size()), 100, sx, sy);
        sx.push_back(1.0f);
        sy.push_back(sy.back());
        double table[101] = {};
        for (int j = 0; j <= 100; ++j) {
            const double a = -1.0 + 0.02 * j;
            int k = 0;
            while (k < 100 && !(a < sx[size_t(k)]))
                ++k;
            double y = sy[0];
            if (k > 0) {
                const double p = sx[size_t(k) - 1], q = sx[size_t(k)];
                const double d = p == q ? k - 1 : k - 1 + (a - p) / (q - p);
                if (d >= 100.0)
                    break;
                const int i = int(d);
                y = sy[size_t(i)] + (d - i) * (double(sy[size_t(i) + 1]) - sy[size_t(i)]);
            }
            y = std::clamp(y, -1.0, 1.0);
            table[j] = 1.0 - y < 1e-5 ? 1.0 : y;
        }
        table[100] = 1.0;
        for (int j = 0; j <= 100; ++j)
            ASSERT_NEAR(ws.Table()[j], table[j], 1e-6) << "curve " << c << " entry " << j;
        // Between entries the shaper interpolates linearly.
        const double t = (0.313 + 1.0) * 50.0;
        const int k = int(t);
        EXPECT_NEAR(ws.Convert(0.313), table[k] + (t - k) * (table[k + 1] - table[k]), 1e-9);
    }
}

// The instrument level is a plain dB gain: its lowest value is 1e-5, not a mute.
TEST(EngineChain, InstrumentLevelIsADecibelGainWithoutAMute)
{
    for (float db : {0.0f, -6.0f, -40.0f, -100.0f}) {
        Engine e;
        makeSineInst(e.model, 0, 36);
        e.model.mInst[0]->mLevel = db;
        e.model.mInst[0]->mPan = 0; // left gain 1
        e.noteOn(36);
        const auto out = e.render(1).first;
        EXPECT_NEAR(out[0] / 0.999, double(float(std::pow(10.0, db / 20.0))),
                    1e-6 * std::pow(10.0, db / 20.0))
            << db;
    }
}

// All noise partials draw from the engine's one sequence, each partial a whole piece at a
// time in partial order.
TEST(EngineChain, NoisePartialsShareOneSequenceInRenderOrder)
{
    Engine e;
    makeSineInst(e.model, 0, 36);
    ParameterInst& inst = *e.model.mInst[0];
    inst.mLevel = -12.0f;
    makePlain(inst, 0, 6);
    makePlain(inst, 3, 7);
    e.noteOn(36);
    const int piece = 40;
    const auto a = e.render(piece, false).first;
    const auto b = e.render(piece, false).first;
    korvo::dsp::XorShiftNoise ref;
    const double level = double(float(std::pow(10.0, -12.0 / 20.0)));
    for (const auto* out : {&a, &b}) {
        std::vector<double> first(piece), second(piece);
        for (double& v : first)
            v = ref.NextSample();
        for (double& v : second)
            v = ref.NextSample();
        for (int j = 0; j < piece; ++j)
            ASSERT_NEAR((*out)[size_t(j)], (first[size_t(j)] + second[size_t(j)]) * level, 2e-6)
                << j;
    }
}

// Partials whose chains run alike render side by side (eight, four or two to a register, as
// the processor allows); each must give, bit for bit, what it gives rendered alone. Every
// routing (an unknown one included), with and without the low-pass; the curve driven past its
// ends, which are not at +-1.
TEST(EngineChain, PartialsSideBySideMatchPartialsAlone)
{
    struct Route
    {
        int connect;
        bool bq1, curve, bq2, lowPass;
    };
    const auto configure = [](ParameterPartial& p, int k, const Route& r) {
        p.mOsc->mType = 1 + k % 5; // no noise: alone, a partial would draw other samples
        p.mOsc->mBaseNoteNum = 40 + 7 * k;
        p.mOsc->mDuty = 0.2f + 0.1f * float(k);
        p.mOsc->mAmpEnvDepth = 0.5f + 0.1f * float(k);
        p.mOsc->mWaveShapeThru = !r.curve;
        auto& shape = p.mOsc->mWaveShape->mPoints;
        shape.clearQuick();
        shape.add({-1.0f, -0.7f});
        shape.add({0.0f, 0.3f});
        shape.add({1.0f, 0.8f});
        setEnv(*p.mOsc->mPitchEnv, {{0.0f, 1.2f}, {30.0f, 1.0f}});
        setEnv(*p.mOsc->mAmpEnv, {{0.0f, 0.0f}, {40.0f, -6.0f}});
        const float end = 40.0f + 2.0f * float(k);
        setEnv(*p.mVca->mVcaEnv, {{0.0f, 6.0f}, {end, -20.0f}, {end + 4.0f, -100.0f}});
        p.mBiquadConnect = r.connect;
        p.mBiquad1->mThru = !r.bq1;
        p.mBiquad1->mType = k % 7;
        p.mBiquad1->mFreq = 500.0f + 300.0f * float(k);
        p.mBiquad1->mQual = 0.7f + 0.2f * float(k);
        p.mBiquad1->mGain = 12.0f;
        p.mBiquad1->mLevel = -3.0f;
        p.mBiquad2->mThru = !r.bq2;
        p.mBiquad2->mType = (k + 3) % 7;
        p.mBiquad2->mFreq = 2000.0f - 150.0f * float(k);
        p.mBiquad2->mGain = 6.0f;
        p.mBiquad2->mLevel = -9.0f;
        p.mVcf->mThru = !r.lowPass;
        p.mVcf->mCutoff = 800.0f + 200.0f * float(k);
        p.mVcf->mReso = 1.5f;
        setEnv(*p.mVcf->mVcfEnv, {{0.0f, 2.0f}, {50.0f, 0.5f}});
        p.mLevel = -6.0f - float(k);
    };
    constexpr int kPiece = 256;
    constexpr int kPieces = 3;
    // The samples of partial k over kPieces pieces of a voice of instrument 0.
    const auto render = [](Engine& e, int k) {
        e.noteOn(36, 100);
        std::vector<double> out;
        for (int i = 0; i < kPieces; ++i) {
            e.render(kPiece);
            const SndPartial& p = e.drum.GetTrancateCandidate(0)->Partial(k);
            out.insert(out.end(), p.Buffer(), p.Buffer() + kPiece);
        }
        return out;
    };
    for (int connect : {1, 0, 2})
        for (int flags = 0; flags < 32; ++flags) {
            const Route r{connect, (flags & 8) != 0, (flags & 4) != 0, (flags & 2) != 0,
                          (flags & 1) != 0};
            // All eight alike; or partials 0-3 alike, 4 and 5 alike, 6 and 7 alike with the
            // other low-pass switch.
            Route other = r;
            if (flags >= 16)
                other.lowPass = !r.lowPass;
            Engine together(44100.0, kPiece);
            makeSineInst(together.model, 0, 36);
            for (int k = 0; k < 8; ++k)
                configure(*together.model.mInst[0]->mPartial[k], k, k < 6 ? r : other);
            std::vector<std::vector<double>> side(8);
            together.noteOn(36, 100);
            for (int i = 0; i < kPieces; ++i) {
                together.render(kPiece);
                for (int k = 0; k < 8; ++k) {
                    const SndPartial& p = together.drum.GetTrancateCandidate(0)->Partial(k);
                    side[size_t(k)].insert(side[size_t(k)].end(), p.Buffer(), p.Buffer() + kPiece);
                }
            }
            for (int k = 0; k < 8; ++k) {
                Engine alone(44100.0, kPiece);
                makeSineInst(alone.model, 0, 36);
                alone.model.mInst[0]->mPartial[0]->mOsc->mType = 0;
                configure(*alone.model.mInst[0]->mPartial[k], k, k < 6 ? r : other);
                const auto ref = render(alone, k);
                for (size_t j = 0; j < ref.size(); ++j)
                    ASSERT_EQ(side[size_t(k)][j], ref[j])
                        << "connect " << connect << " flags " << flags << " partial " << k
                        << " sample " << j;
            }
        }
}

// Amplitude and cutoff envelopes follow a segment by a constant factor per tick, with an
// exact value every SndEnv::kExactEvery ticks: over long segments (ten minutes, to -100 dB),
// rising and falling, in dB and linear, the values stay on the exact line.
TEST(EngineChain, EnvelopeFollowedByAFactorStaysOnTheExactLine)
{
    struct Case
    {
        bool db;
        std::vector<SndEnvPoint> points;
    };
    const Case cases[] = {
        {true, {{0.0f, 0.0f}, {600000.0f, -100.0f}}},
        {true, {{0.0f, -60.0f}, {3.0f, 0.0f}, {900.0f, -20.0f}, {5000.0f, -90.0f}}},
        {false, {{0.0f, 0.1f}, {2000.0f, 8.0f}, {2500.0f, 0.2f}}},
    };
    for (const Case& c : cases) {
        SndEnv exact;
        SndEnv followed;
        for (SndEnv* e : {&exact, &followed}) {
            e->SetSamplerate(48000.0);
            e->SetParam(&c.points);
            e->SetDecibel(c.db);
            e->Start();
        }
        followed.SetFollowByFactor(true);
        const double seconds = c.points.back().x / 1000.0 + 0.1;
        double worst = 0.0;
        for (long j = 0; j < long(seconds * 48000.0); ++j) {
            const bool tick = exact.IncCurSample();
            ASSERT_EQ(tick, followed.IncCurSample());
            if (tick)
                worst = std::max(worst, std::fabs(followed.Value() / exact.Value() - 1.0));
        }
        EXPECT_LT(worst, 1e-12) << c.points.back().x;
    }
}

} // namespace
} // namespace korvo::plg::test
