#include "engine/synth/SndPartial.h"

#include "engine/model/PartialParam.h"

#include <algorithm>

namespace {

using BiquadRun = korvo::dsp::Biquad::Run;

// Serial routing over a block: biquad 1, the curve, biquad 2, each unless bypassed.
// The filters are copied into locals: through the references, every store into b could alias
// their state and force a reload per sample.
template <bool kOn1, bool kShape, bool kOn2>
void RunSerial(double* b, int n, BiquadRun& filter1, BiquadRun& filter2,
               const SndWaveShaping& curve)
{
    BiquadRun bq1 = filter1;
    BiquadRun bq2 = filter2;
    for (int i = 0; i < n; ++i) {
        double x = b[i];
        if constexpr (kOn1) {
            x = bq1.Filtering(x);
        }
        if constexpr (kShape) {
            x = curve.Convert(x);
        }
        if constexpr (kOn2) {
            x = bq2.Filtering(x);
        }
        b[i] = x;
    }
    filter1 = bq1;
    filter2 = bq2;
}

// Parallel routing over a block: both biquads on the same input, mixed by their levels, then
// the curve unless bypassed.
template <bool kShape>
void RunParallel(double* b, int n, BiquadRun& filter1, BiquadRun& filter2,
                 const SndWaveShaping& curve, double l1, double l2)
{
    BiquadRun bq1 = filter1;
    BiquadRun bq2 = filter2;
    for (int i = 0; i < n; ++i) {
        const double in = b[i];
        double x = bq1.Filtering(in) * l1 + bq2.Filtering(in) * l2;
        if constexpr (kShape) {
            x = curve.Convert(x);
        }
        b[i] = x;
    }
    filter1 = bq1;
    filter2 = bq2;
}

using SerialLoop = void (*)(double*, int, BiquadRun&, BiquadRun&, const SndWaveShaping&);
// Indexed by (biquad 1 on) * 4 + (curve on) * 2 + (biquad 2 on).
constexpr SerialLoop kSerial[8] = {
    RunSerial<false, false, false>, RunSerial<false, false, true>, RunSerial<false, true, false>,
    RunSerial<false, true, true>,   RunSerial<true, false, false>, RunSerial<true, false, true>,
    RunSerial<true, true, false>,   RunSerial<true, true, true>,
};

} // namespace

bool SndPartial::IsNop() const
{
    return m_param == nullptr || m_param->m_type == NOP;
}

void SndPartial::SetParam(int slot, PartialParam* p)
{
    m_param = p;
    if (p->m_type == NOP)
        return;
    MakeVCFCutoffTablePartial(slot, index, static_cast<float>(p->m_vcfParam.m_offsetFreq),
                              static_cast<float>(p->m_vcfParam.m_velocityDepth));
    m_osc.SetParam(p);
    m_waveShaping.SetParam(&p->m_waveShaping);
    m_biquad1.SetParam(p->m_biquad1.m_type, p->m_biquad1.m_freq, p->m_biquad1.m_q,
                       p->m_biquad1.m_gain);
    m_biquad2.SetParam(p->m_biquad2.m_type, p->m_biquad2.m_freq, p->m_biquad2.m_q,
                       p->m_biquad2.m_gain);
    m_vcf.SetParam(&p->m_vcfParam);
    m_oscVca.SetParam(&p->m_oscVcaParam);
    m_vca.SetParam(&p->m_vcaParam.m_envParam, true);
}

void SndPartial::Start(int slot, int velocity)
{
    if (IsNop())
        return;
    PartialParam* p = m_param;
    isOff = false;
    m_osc.SetType(p->m_type);
    m_osc.Start(false);
    // The transfer table is read only when the shaper is switched in, and the copy of the
    // curve it writes into belongs to this voice.
    if (!p->m_waveShaping.m_bThru)
        m_waveShaping.Start();
    m_biquad1.SetParam(p->m_biquad1.m_type, p->m_biquad1.m_freq, p->m_biquad1.m_q,
                       p->m_biquad1.m_gain);
    m_biquad2.SetParam(p->m_biquad2.m_type, p->m_biquad2.m_freq, p->m_biquad2.m_q,
                       p->m_biquad2.m_gain);
    m_oscVca.Start(false);
    m_vcf.Start(slot, index, velocity);
    m_vca.Start(false);
    // An output envelope without points ends the partial at once.
    if (m_vca.IsOFF())
        isOff = true;
}

void SndPartial::Generate(double* b)
{
    if (IsNop())
        return;
    PartialParam* p = m_param;
    const int n = std::clamp(gBuffferSamples, 0, gMaxBuffferSamples);

    m_osc.Generate(b, p->m_bMute != 0);
    m_oscVca.Generate(b, 1.0);

    // The filters run on copies of their state for the block, which then stays in registers
    // instead of being reloaded after every store into the buffer; the routing and bypass
    // flags pick a loop without per-sample tests.
    korvo::dsp::Biquad::Run bq1 = m_biquad1.Begin();
    korvo::dsp::Biquad::Run bq2 = m_biquad2.Begin();
    const bool shape = !p->m_waveShaping.m_bThru;
    if (p->m_filterConnection == FC_SERIAL) {
        const int on1 = p->m_biquad1.m_bThru ? 0 : 4;
        const int on2 = p->m_biquad2.m_bThru ? 0 : 1;
        kSerial[on1 + (shape ? 2 : 0) + on2](b, n, bq1, bq2, m_waveShaping);
    } else if (p->m_filterConnection == FC_PARALLEL) {
        // Both filters always run in this routing; their bypass flags are not consulted.
        (shape ? RunParallel<true> : RunParallel<false>)(b, n, bq1, bq2, m_waveShaping,
                                                         p->m_biquadLevel1, p->m_biquadLevel2);
    }
    m_biquad1.End(bq1);
    m_biquad2.End(bq2);

    m_vcf.Generate(b);
    m_vca.Generate(b, p->m_partialLevel);
    isOff = m_vca.IsOFF();
}

void SndPartial::StartRelease()
{
    if (IsNop())
        return;
    m_osc.StartRelease();
    m_oscVca.StartRelease();
    m_vcf.StartRelease();
    m_vca.StartRelease();
}

void SndPartial::Truncate()
{
    if (IsNop())
        return;
    m_vca.Truncate();
}

bool SndPartial::IsSustain() const
{
    if (IsNop())
        return false;
    return m_osc.IsSustain() || m_oscVca.IsSustain() || m_vcf.IsSustain() || m_vca.IsSustain();
}
