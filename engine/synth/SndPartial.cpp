#include "engine/synth/SndPartial.h"

#include "engine/model/PartialParam.h"

#include <algorithm>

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

    // The filters run on local copies for the block: their state then stays in registers
    // instead of being reloaded after every store into the buffer.
    SndBiquad bq1 = m_biquad1;
    SndBiquad bq2 = m_biquad2;
    const bool shape = !p->m_waveShaping.m_bThru;
    if (p->m_filterConnection == FC_SERIAL) {
        const bool on1 = !p->m_biquad1.m_bThru;
        const bool on2 = !p->m_biquad2.m_bThru;
        for (int i = 0; i < n; ++i) {
            double x = b[i];
            if (on1)
                x = bq1.Filtering(x);
            if (shape)
                x = m_waveShaping.Convert(x);
            if (on2)
                x = bq2.Filtering(x);
            b[i] = x;
        }
    } else if (p->m_filterConnection == FC_PARALLEL) {
        // Both filters always run in this routing; their bypass flags are not consulted.
        const double l1 = p->m_biquadLevel1;
        const double l2 = p->m_biquadLevel2;
        for (int i = 0; i < n; ++i) {
            const double in = b[i];
            double x = bq1.Filtering(in) * l1 + bq2.Filtering(in) * l2;
            if (shape)
                x = m_waveShaping.Convert(x);
            b[i] = x;
        }
    }
    m_biquad1 = bq1;
    m_biquad2 = bq2;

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
