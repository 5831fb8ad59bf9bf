/*
 * Builds the per-velocity cutoff offsets for every slot and partial, and runs a partial's resonant
 * low-pass filter. The row builders fill gVCFCutoffOffset from each partial's velocity depth and
 * skip the rebuild when a cached copy still matches. Start reads one entry for the note's
 * velocity. Generate filters in runs between envelope service points, and at each service point
 * Tick retargets the cutoff before that sample is filtered.
 */
#include "engine/synth/SndVCF.h"

#include "engine/dsp/Tables.h"
#include "engine/model/KitGlobals.h"
#include "engine/model/PartialParam.h"
#include "engine/model/VoiceParam.h"

#include <cstring>

float gVCFCutoffOffset[kVCFSlots][kVCFPartials][kVCFVelocities] = {};

namespace {
// The last row built for each (slot, partial) and the depth it came from. A note start
// rebuilds its rows, nearly always from an unchanged depth: the row is then copied instead of
// recomputed (87 power functions). The comparison with the live row keeps the cache honest
// should anything else have written it. Same lock as the rows themselves.
struct CachedRow
{
    bool valid = false;
    float depth = 0.0f;
    float row[kVCFVelocities] = {};
};
CachedRow gCachedRows[kVCFSlots][kVCFPartials];
} // namespace

void MakeVCFCutoffTablePartial(int slot, int partial, float, float velocityDepth)
{
    if (slot < 0 || slot >= kVCFSlots || partial < 0 || partial >= kVCFPartials) {
        return;
    }
    float* row = gVCFCutoffOffset[slot][partial];
    CachedRow& cache = gCachedRows[slot][partial];
    // The depth is compared bit for bit, so 0.0 and -0.0 count as different depths. The live row
    // must also still equal the cached copy.
    if (cache.valid && std::memcmp(&cache.depth, &velocityDepth, sizeof(float)) == 0 &&
        std::memcmp(cache.row, row, sizeof(cache.row)) == 0) {
        return;
    }
    korvo::dsp::MakeVelocityCutoffRow(row, velocityDepth);
    std::memcpy(cache.row, row, sizeof(cache.row));
    cache.depth = velocityDepth;
    cache.valid = true;
}

void MakeVCFCutoffTableInst(int slot)
{
    // Slots past the end of gVoiceParam, or with no voice, keep their rows as they are.
    if (slot < 0 || slot >= kVCFSlots || slot >= int(gVoiceParam.size()) || !gVoiceParam[slot]) {
        return;
    }
    VoiceParam* v = gVoiceParam[slot];
    for (int k = 0; k < kVCFPartials; ++k) {
        const VCFParam& vcf = v->m_partialParam[k].m_vcfParam;
        MakeVCFCutoffTablePartial(slot, k, float(vcf.m_offsetFreq), float(vcf.m_velocityDepth));
    }
}

void MakeVCFCutoffTableAll()
{
    for (int slot = 0; slot < kVCFSlots; ++slot) {
        MakeVCFCutoffTableInst(slot);
    }
}

SndVCF::SndVCF() : m_lpf(double(gSamplerate)) {}

void SndVCF::SetParam(const VCFParam* p)
{
    m_param = p;
    m_env.geometric = true;
    m_env.Bind(p ? &p->m_VCFFcEnv.m_controlPoints : nullptr); // started by Start
}

double SndVCF::Cutoff(double v) const
{
    const double depth = m_param ? m_param->m_VCFFcEnv.m_envDepth : 0.0;
    const double base = m_param ? m_param->m_offsetFreq : 0.0;
    // The envelope value scales the base around 1 by the depth. For example, depth 0.5, base 1000
    // Hz and value 0.6 give ((0.6 - 1) * 0.5 + 1) * 1000 = 800 Hz, plus the velocity offset.
    return m_lpf.LimitCutoff(((v - 1.0) * depth + 1.0) * base + velocityOffset);
}

void SndVCF::Service(double v)
{
    m_lpf.Service(Cutoff(v), m_param ? m_param->m_resonance : 0.0);
}

void SndVCF::Start(int slot, int partial, int velocity)
{
    m_lpf.SetSamplerate(double(gSamplerate));
    m_lpf.Reset();
    m_env.Start(GraphLineEquation::XLin, GraphLineEquation::YLog);
    velocityOffset = 0.0;
    if (slot >= 0 && slot < kVCFSlots && partial >= 0 && partial < kVCFPartials) {
        // Velocity is clamped to the row, so 200 reads entry 127; an out-of-range slot or partial
        // keeps a zero offset.
        const int v =
            velocity < 0 ? 0 : (velocity >= kVCFVelocities ? kVCFVelocities - 1 : velocity);
        velocityOffset = gVCFCutoffOffset[slot][partial][v];
    }
    m_lpf.Begin(Cutoff(m_env.FirstValue()));
    Service(m_env.GetServiceValue());
}

bool SndVCF::IsOn() const
{
    return m_param && !m_param->m_bThru;
}

void SndVCF::Tick()
{
    if (m_env.IncCurSample()) {
        Service(m_env.GetServiceValue());
    }
}

void SndVCF::Generate(double* buf, int n)
{
    if (!IsOn()) {
        return;
    }
    int i = 0;
    while (i < n) {
        const int run = m_env.QuietRun(n - i);
        korvo::dsp::StateVariableLowPass::Run r = Begin();
        for (const int end = i + run; i < end; ++i) {
            buf[i] = r.Process(buf[i]);
        }
        // State goes back to m_lpf before Tick, whose Service and the next Process work on m_lpf
        // itself.
        End(r);
        m_env.Skip(run);
        if (i == n) {
            break;
        }
        // The service point's sample.
        Tick();
        buf[i] = m_lpf.Process(buf[i]);
        ++i;
    }
}
