/*
 * Renders one partial per block. The oscillator fills the block buffer first, then the rest of the
 * chain (oscillator amplifier, biquads and curve in the planned routing, optional low-pass, output
 * amplifier) runs over it in place. A Plan made from the routing flags, bypass flags and amplifier
 * steadiness picks a loop compiled for that case. Drive splits the block at the units' control
 * ticks: BeginChain copies the state into a Chain, the loops and ticks update it, and EndChain
 * writes it back. Two, four or eight partials whose steady plans match run side by side; otherwise
 * they fall back to smaller groups.
 */
#include "plugin/processor/engine/SndPartial.h"

#include "engine/dsp/ControlRuns.h"
#include "plugin/processor/engine/SndChainLanes.h"
#include "plugin/processor/engine/SndObj.h"

#include <algorithm>
#include <array>
#include <utility>

namespace korvo::plg {

// How a block runs: the routing loop, whether the low-pass takes part, and whether both
// amplifiers are steady (level on target, no fade).
struct SndPartial::Plan
{
    // Index into kLoops and the lane drives: kSerial or kParallel plus the mask of units switched
    // in.
    int route;
    bool lowPass;
    bool steady;
    bool operator==(const Plan& o) const
    {
        return route == o.route && lowPass == o.lowPass && steady == o.steady;
    }
};

namespace {

// Biquad and parallel levels: -100 dB or less is silence.
double levelGain(float db)
{
    // A non-finite level counts as −100 dB and so as silence. Other gains are rounded to float
    // precision; for example, −6 dB gives about 0.501.
    const double d = SndObj::Finite(db, -100.0);
    return d <= -100.0 ? 0.0 : double(float(SndObj::DbToGain(d)));
}

using BiquadRun = korvo::dsp::Biquad::Run;
using Chain = SndPartial::Chain;

template <int kRoute>
inline double Route(double x, BiquadRun& bq1, BiquadRun& bq2, const SndWaveShaping& curve,
                    double l1, double l2)
{
    // Serial order is biquad 1, then the curve, then biquad 2, each only when kRoute has it; with
    // none of them set, the sample passes unchanged.
    if constexpr (kRoute < kParallel) {
        if constexpr (kBiquad1(kRoute))
            x = bq1.Filtering(x);
        if constexpr (kCurve(kRoute))
            x = curve.Convert(x);
        if constexpr (kBiquad2(kRoute))
            x = bq2.Filtering(x);
        return x;
    } else {
        // Both biquads filter the same input.
        double a = x;
        // Biquad 1's scaled output replaces the dry input. With only biquad 2 switched in, the dry
        // input stays in the sum as x + l2·bq2(x), and the curve then shapes that sum.
        if constexpr (kBiquad1(kRoute))
            a = l1 * bq1.Filtering(x);
        if constexpr (kBiquad2(kRoute))
            a += l2 * bq2.Filtering(x);
        if constexpr (kCurve(kRoute))
            a = curve.Convert(a);
        return a;
    }
}

// The chain after the oscillator over b[0, n), one sample through every unit before the next:
// their feedback paths then overlap. Steady amplifiers skip the level following and the fade.
template <int kRoute, bool kLowPass, bool kSteady> void RunChain(double* b, int n, Chain& c)
{
    // The units' run state lives in locals for the loop and is written back after it, so until
    // EndChain stores it, c holds the only current state. The curve and both levels are only read.
    SndVCA::Run oscAmp = c.oscAmp;
    BiquadRun bq1 = c.bq1;
    BiquadRun bq2 = c.bq2;
    const SndWaveShaping& curve = *c.curve;
    const double l1 = c.level1;
    const double l2 = c.level2;
    korvo::dsp::StateVariableLowPass::Run lowPass = c.lowPass;
    SndVCA::Run outAmp = c.outAmp;
    for (int i = 0; i < n; ++i) {
        double x = kSteady ? oscAmp.Steady(b[i]) : oscAmp.Process(b[i]);
        x = Route<kRoute>(x, bq1, bq2, curve, l1, l2);
        if constexpr (kLowPass)
            x = lowPass.Process(x);
        b[i] = kSteady ? outAmp.Steady(x) : outAmp.Process(x);
    }
    c.oscAmp = oscAmp;
    c.bq1 = bq1;
    c.bq2 = bq2;
    c.lowPass = lowPass;
    c.outAmp = outAmp;
}

using ChainLoop = void (*)(double*, int, Chain&);
struct ChainLoops
{
    ChainLoop loop[2][2]; // [low-pass on][steady]
};
// One loop is built at compile time for every routing and each low-pass and steady pair. kLoops is
// indexed by Plan::route, which must lie in [0, kRoutings).
template <int kRoute> constexpr ChainLoops MakeLoops()
{
    return {{{RunChain<kRoute, false, false>, RunChain<kRoute, false, true>},
             {RunChain<kRoute, true, false>, RunChain<kRoute, true, true>}}};
}
template <int... kRoute>
constexpr std::array<ChainLoops, kRoutings> MakeAllLoops(std::integer_sequence<int, kRoute...>)
{
    return {MakeLoops<kRoute>()...};
}
constexpr auto kLoops = MakeAllLoops(std::make_integer_sequence<int, kRoutings>());

#if defined(__SSE2__)
constexpr LanesDrives kPairDrives = AllLanesDrives<korvo::dsp::Lanes2>();
#endif

} // namespace

void SndPartial::SetShared(korvo::dsp::XorShiftNoise* noise, SndRandom* random)
{
    m_osc.SetShared(noise, random);
}

void SndPartial::ChangeBuffSize(int n)
{
    // A negative size counts as 0. One spare double past n is always present and zeroed; the
    // value-initialised new[] zeroes a fresh buffer.
    n = std::max(n, 0);
    if (m_buffer != nullptr && n == m_bufferSize)
        std::fill_n(m_buffer.get(), size_t(n) + 1, 0.0);
    else
        m_buffer.reset(new double[size_t(n) + 1]());
    m_bufferSize = n;
}

SndPartial::Room SndPartial::TakeRoom()
{
    Room room;
    // The point lists move out emptied, and m_bufferSize drops to 0 along with the buffer.
    room.param.AdoptListRoom(std::move(m_param));
    room.buffer = std::move(m_buffer);
    room.bufferSize = std::exchange(m_bufferSize, 0);
    room.squares = m_osc.TakeSquareRoom();
    return room;
}

void SndPartial::AdoptRoom(Room&& room)
{
    m_param.AdoptListRoom(std::move(room.param));
    // The adopted buffer keeps what it held. SetParam's ChangeBuffSize zeroes it when the block
    // length matches and replaces it otherwise.
    m_buffer = std::move(room.buffer);
    m_bufferSize = room.bufferSize;
    m_osc.AdoptSquareRoom(std::move(room.squares));
}

void SndPartial::SetSamplerate(double rate)
{
    m_osc.SetSamplerate(rate);
    m_oscVca.SetSamplerate(rate);
    m_vca.SetSamplerate(rate);
    m_vcf.SetSamplerate(rate);
    m_biquad1.SetSamplerate(rate);
    m_biquad2.SetSamplerate(rate);
}

bool SndPartial::IsSilent() const
{
    // Waveforms 1 to 7 sound only when both the oscillator amplifier's envelope and the output
    // amplifier's envelope have points.
    return m_param.mType <= SndOsc::NOP || m_param.mType > SndOsc::NOISE2 ||
           m_param.mAmpEnv.empty() || m_param.mVcaEnv.empty();
}

void SndPartial::SetParam(int inst, const ParameterPartial& p, int blockLength)
{
    ChangeBuffSize(blockLength);
    m_param.CopyFrom(p);
    // With NOP the units stay unbound; IsSilent then keeps Start and Begin from reaching them.
    if (m_param.mType == SndOsc::NOP)
        return;
    m_osc.SetParam(&m_param);
    m_waveShaping.SetParam(&m_param.mWaveShape);
    m_vcf.SetParam(&m_param);
    m_oscVca.SetParam(&m_param.mAmpEnv);
    m_vca.SetParam(&m_param.mVcaEnv);
}

void SndPartial::Start(int inst, int velocity)
{
    if (IsSilent())
        return;
    m_off = false;
    m_osc.Start();
    // The engine's kept table is used when one is set; otherwise the curve is fitted afresh at
    // each start.
    if (m_fitted != nullptr)
        m_waveShaping.MakeConvertTable(*m_fitted);
    else
        m_waveShaping.MakeConvertTable();
    m_biquad1.Set(m_param.mBiquad1);
    m_biquad2.Set(m_param.mBiquad2);
    // Current and target start equal, so the biquad levels do not glide at note start.
    m_level1Cur = m_level1Target = levelGain(m_param.mBiquad1.mLevel);
    m_level2Cur = m_level2Target = levelGain(m_param.mBiquad2.mLevel);
    m_ampEnvDepth = SndObj::Finite(m_param.mAmpEnvDepth, 0.0);
    m_oscVca.Start(m_ampEnvDepth);
    m_vcf.Start(velocity);
    // A muted partial gets gain 0. A non-finite level counts as −100 dB, which gives a gain of
    // 0.00001 rounded to float.
    m_outLevel = m_param.mEffectiveMute
                     ? 0.0
                     : double(float(SndObj::DbToGain(SndObj::Finite(m_param.mLevel, -100.0))));
    m_vca.Start(m_outLevel);
}

SndPartial::Plan SndPartial::MakePlan() const
{
    // The routing and bypass flags pick a loop without per-sample tests. Parallel runs only
    // the biquads switched in; a routing other than 0 and 1 passes the sample unchanged.
    const int on = (m_param.mBiquad1.mThru ? 0 : 4) + (m_param.mWaveShapeThru ? 0 : 2) +
                   (m_param.mBiquad2.mThru ? 0 : 1);
    int route = kSerial;
    if (m_param.mBiquadConnect == 1)
        route = kSerial + on;
    else if (m_param.mBiquadConnect == 0)
        route = kParallel + on;
    return {route, !m_vcf.IsThru(), m_oscVca.Steady() && m_vca.Steady()};
}

SndPartial::Chain SndPartial::BeginChain() const
{
    return {m_oscVca.Begin(),      m_biquad1.Begin(), m_biquad2.Begin(),
            m_waveShaping.Table(), &m_waveShaping,    m_level1Cur,
            m_level2Cur,           m_vcf.Begin(),     m_vca.Begin()};
}

int SndPartial::QuietRun(int n, const Plan& plan) const
{
    // A run ends at the first tick of either amplifier, and of the low-pass only when it takes
    // part.
    int q = std::min(m_oscVca.QuietRun(n), m_vca.QuietRun(n));
    if (plan.lowPass)
        q = std::min(q, m_vcf.QuietRun(n));
    return q;
}

void SndPartial::SkipUnits(int n, const Plan& plan)
{
    m_oscVca.Skip(n);
    if (plan.lowPass)
        m_vcf.Skip(n);
    m_vca.Skip(n);
}

void SndPartial::TickUnits(Chain& c, const Plan& plan)
{
    // The amplifiers tick on their run state in the chain directly. The low-pass writes its run
    // back, ticks the unit and reloads, so the loop continues from the ticked unit.
    m_oscVca.Tick(c.oscAmp);
    if (plan.lowPass) {
        m_vcf.End(c.lowPass, 0);
        m_vcf.Tick();
        c.lowPass = m_vcf.Begin();
    }
    m_vca.Tick(c.outAmp);
}

void SndPartial::EndChain(const Chain& c, const Plan& plan)
{
    m_oscVca.End(c.oscAmp, 0);
    m_biquad1.End(c.bq1);
    m_biquad2.End(c.bq2);
    if (plan.lowPass)
        m_vcf.End(c.lowPass, 0);
    m_vca.End(c.outAmp, 0);
    m_off = m_vca.IsOff();
}

// The block in runs between the envelopes' ticks, the units of every partial in parts moving
// together, each unit taking its own ticks. Side by side (N of 2 or 4), the lanes keep the
// chains' state for the whole block.
template <int N> void SndPartial::Drive(SndPartial* const* parts, const Plan& plan, int frames)
{
    Chain c[N];
    for (int k = 0; k < N; ++k)
        c[k] = parts[k]->BeginChain();
    class Ticks final : public ChainTicks
    {
    public:
        Ticks(SndPartial* const* parts, const Plan& plan, Chain* c)
            : m_parts(parts), m_plan(plan), m_c(c)
        {
        }
        int Quiet(int m) override
        {
            // Quiet is the shortest run over all partials, so no partial passes one of its own
            // ticks inside a shared run; Skip and Tick then move every partial alike.
            int q = m;
            for (int k = 0; k < N; ++k)
                q = std::min(q, m_parts[k]->QuietRun(m, m_plan));
            return q;
        }
        void Skip(int q) override
        {
            for (int k = 0; k < N; ++k)
                m_parts[k]->SkipUnits(q, m_plan);
        }
        void Tick() override
        {
            for (int k = 0; k < N; ++k)
                m_parts[k]->TickUnits(m_c[k], m_plan);
        }

    private:
        SndPartial* const* m_parts;
        const Plan& m_plan;
        Chain* m_c;
    } ticks(parts, plan, c);
    const int lp = plan.lowPass ? 1 : 0;
    if constexpr (N == 1) {
        korvo::dsp::RunBetweenTicks(
            frames, [&](int m) { return ticks.Quiet(m); },
            [&](int i, int count) {
                // A single partial runs the scalar loop chosen by route, low-pass and steady, over
                // its own buffer from sample i.
                kLoops[plan.route].loop[lp][plan.steady ? 1 : 0](parts[0]->m_buffer.get() + i,
                                                                 count, c[0]);
            },
            [&](int q) { ticks.Skip(q); }, [&] { ticks.Tick(); });
    } else {
        Chain* cs[N];
        double* bufs[N];
        for (int k = 0; k < N; ++k) {
            cs[k] = &c[k];
            bufs[k] = parts[k]->m_buffer.get();
        }
        if constexpr (N == 2) {
#if defined(__SSE2__)
            // This is built only with SSE2, and GeneratePair and DriveTwo call Drive<2> only under
            // the same guard.
            kPairDrives.drive[plan.route][lp](bufs, frames, cs, ticks);
#endif
        } else if constexpr (N == 4) {
            DriveChainFour(plan.route, plan.lowPass, bufs, frames, cs, ticks);
        } else {
            DriveChainEight(plan.route, plan.lowPass, bufs, frames, cs, ticks);
        }
    }
    for (int k = 0; k < N; ++k)
        parts[k]->EndChain(c[k], plan);
}

bool SndPartial::Begin(int frames)
{
    // A silent partial gets zeros over the frames and skips the level following and the chain.
    if (IsSilent()) {
        double* buf = m_buffer.get();
        if (buf != nullptr)
            std::fill(buf, buf + frames, 0.0);
        return false;
    }
    // The biquad levels move toward their targets once per block, and both amplifiers get their
    // levels before the chain runs.
    m_level1Cur = SndObj::Follow(m_level1Cur, m_level1Target);
    m_level2Cur = SndObj::Follow(m_level2Cur, m_level2Target);
    m_oscVca.SetLevel(m_ampEnvDepth);
    m_vca.SetLevel(m_outLevel);
    return true;
}

void SndPartial::Generate(int frames)
{
    // Example: 600 frames into a 512-sample buffer renders 512.
    frames = std::min(std::max(frames, 0), m_bufferSize);
    if (!Begin(frames))
        return;
    // The oscillator over the whole block first (the noise is drawn in partial order), then
    // the rest of the chain.
    m_osc.Generate(m_buffer.get(), frames);
    SndPartial* self = this;
    Drive<1>(&self, MakePlan(), frames);
}

// Whether parts[0, n) run side by side: none silent, all chains alike and steady.
bool SndPartial::Alike(SndPartial* const* parts, int n, Plan& plan)
{
    // Any silent partial, an unsteady plan, or a plan that differs from parts[0]'s rules out
    // side-by-side running; n must be at least 1.
    for (int k = 0; k < n; ++k)
        if (parts[k]->IsSilent())
            return false;
    plan = parts[0]->MakePlan();
    if (!plan.steady)
        return false;
    for (int k = 1; k < n; ++k)
        if (!(parts[k]->MakePlan() == plan))
            return false;
    return true;
}

void SndPartial::GeneratePair(SndPartial& a, SndPartial& b, int frames)
{
#if defined(__SSE2__)
    // Both partials render the same count, clamped to the smaller buffer. Begin's result can be
    // ignored below, because Alike has already ruled out silence.
    frames = std::min(std::max(frames, 0), std::min(a.m_bufferSize, b.m_bufferSize));
    SndPartial* parts[2] = {&a, &b};
    Plan plan;
    if (Alike(parts, 2, plan)) {
        a.Begin(frames);
        b.Begin(frames);
        SndOsc::GenerateTwo(a.m_osc, a.m_buffer.get(), b.m_osc, b.m_buffer.get(), frames);
        Drive<2>(parts, plan, frames);
        return;
    }
#endif
    a.Generate(frames);
    b.Generate(frames);
}

void SndPartial::DriveTwo(SndPartial* const* parts, int frames)
{
#if defined(__SSE2__)
    Plan plan;
    if (Alike(parts, 2, plan)) {
        Drive<2>(parts, plan, frames);
        return;
    }
#endif
    // Silent partials are skipped here; their buffers were already zeroed by Begin in Sources.
    for (int k = 0; k < 2; ++k)
        if (!parts[k]->IsSilent())
            Drive<1>(parts + k, parts[k]->MakePlan(), frames);
}

// The frames of a piece for parts[0, n) when they share one buffer size, else -1.
int SndPartial::SharedFrames(SndPartial* const* parts, int n, int frames)
{
    const int size = parts[0]->m_bufferSize;
    for (int k = 1; k < n; ++k)
        if (parts[k]->m_bufferSize != size)
            return -1;
    // Example: sizes 512, 512, 512 and 256 give −1, so the caller falls back to pairs; four sizes
    // of 512 with 600 frames give 512.
    return std::min(std::max(frames, 0), size);
}

void SndPartial::Sources(SndPartial* const* parts, int n, int frames)
{
    // There are at most eight partials. Silent ones and those without a table become null lanes,
    // which GenerateTablesFour fills with −0.0.
    SndOsc* tables[8];
    double* bufs[8];
    for (int k = 0; k < n; ++k) {
        SndPartial& p = *parts[k];
        tables[k] = !p.IsSilent() && p.m_osc.IsTable() ? &p.m_osc : nullptr;
        bufs[k] = p.m_buffer.get();
    }
    for (int g = 0; g < n; g += 4)
        SndOsc::GenerateTablesFour(tables + g, bufs + g, frames);
    // The other sources after the table lanes, over their buffers; the noise is drawn in
    // partial order.
    for (int k = 0; k < n; ++k)
        if (parts[k]->Begin(frames) && tables[k] == nullptr)
            parts[k]->m_osc.Generate(bufs[k], frames);
}

void SndPartial::GenerateFour(SndPartial* const* parts, int frames)
{
    const int shared = SharedFrames(parts, 4, frames);
    // Without AVX2, or with unequal buffer sizes, the four partials go as two pairs, and each pair
    // clamps its own frames.
    if (!HasFourLanes() || shared < 0) {
        GeneratePair(*parts[0], *parts[1], frames);
        GeneratePair(*parts[2], *parts[3], frames);
        return;
    }
    Sources(parts, 4, shared);
    DriveFour(parts, shared);
}

void SndPartial::DriveFour(SndPartial* const* parts, int frames)
{
    Plan plan;
    // Four alike chains run together; otherwise each half is tried as a pair, then one partial at
    // a time.
    if (Alike(parts, 4, plan)) {
        Drive<4>(parts, plan, frames);
        return;
    }
    DriveTwo(parts, frames);
    DriveTwo(parts + 2, frames);
}

void SndPartial::GenerateEight(SndPartial* const* parts, int frames)
{
    const int shared = SharedFrames(parts, 8, frames);
    // Without AVX-512, or with unequal sizes, the eight partials go as two groups of four.
    // Otherwise Sources renders all eight oscillators once, and only the chains fall back to
    // groups of four.
    if (!HasEightLanes() || shared < 0) {
        GenerateFour(parts, frames);
        GenerateFour(parts + 4, frames);
        return;
    }
    Sources(parts, 8, shared);
    Plan plan;
    if (Alike(parts, 8, plan)) {
        Drive<8>(parts, plan, shared);
        return;
    }
    DriveFour(parts, shared);
    DriveFour(parts + 4, shared);
}

} // namespace korvo::plg
