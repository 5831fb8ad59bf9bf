/*
 * Implements the partial's sound source. SetParam binds the parameter copy and builds the metallic
 * set. Start picks the waveform's table oscillator and sets its first frequency from the pitch
 * envelope. Generate renders blocks, alternating runs with no pitch-envelope tick, filled by
 * Render in one piece, with single ticks that retarget the table oscillator. GenerateTwo drives
 * two table oscillators through shared runs.
 */
#include "plugin/processor/engine/SndOsc.h"

#include "engine/dsp/ControlRuns.h"
#include "plugin/processor/engine/SndObj.h"
#include "plugin/processor/engine/SndRandom.h"

#include <algorithm>
#include <cmath>

namespace korvo::plg {

using korvo::dsp::MetallicSquares;
using korvo::dsp::TableOsc;

void SndOsc::SetShared(korvo::dsp::XorShiftNoise* noise, SndRandom* random)
{
    m_noise = noise;
    m_random = random;
}

void SndOsc::SetSamplerate(double rate)
{
    m_rate = rate;
    // The tables and Service both use the whole-Hz rate, so a rate of 44100.5 gives 44100 to each
    // of them, while the metallic set and the envelope keep the exact rate.
    m_tableRate = std::trunc(rate);
    m_sin.SetSamplerate(m_tableRate);
    m_saw.SetSamplerate(m_tableRate);
    m_tri.SetSamplerate(m_tableRate);
    m_sqr.SetSamplerate(m_tableRate);
    m_metallic.SetSamplerate(rate);
    m_pitchEnv.SetSamplerate(rate);
}

void SndOsc::SetParam(const SndPartialParam* p)
{
    m_param = p;
    m_type = p->mType;

    // The set is built from count, low and high frequency whatever m_bKorvoSet says.
    m_metallic.Clear();
    m_metallicDuty = p->m_duty;
    const int n = MetallicSquares::BoundedCount(p->m_num);
    if (n > 0) {
        const double low = SndObj::Finite(p->m_freqencyL, 1.0);
        const double high = SndObj::Finite(p->m_freqencyH, 1.0);
        m_metallic.Reserve(n);
        for (int i = 0; i < n; ++i) {
            // A lone square starts at phase 0; otherwise each square takes a draw from the shared
            // generator scaled by 1/(2^32 − 1), so building the set advances that generator n
            // times in square order.
            const double phase = n == 1 ? 0.0 : m_random->Next() / 4294967295.0;
            m_metallic.Add(MetallicSquares::LogSpacedFrequency(low, high, i, n, true), phase);
            // A square's phase moves by the increment's fraction only: wrapping it keeps the
            // phase in [0, 1) for frequencies beyond the rate and below zero.
            double& inc = m_metallic.squares.back().inc;
            // Example: an increment of 1.3 becomes 0.3 and one of −0.2 becomes 0.8.
            inc -= std::floor(inc);
        }
    }

    m_pitchEnv.SetParam(&p->mPitchEnv);
    m_pitchEnv.SetDecibel(false);
}

void SndOsc::Start()
{
    const SndPartialParam& p = *m_param;
    m_type = p.mType;
    m_f0 = SndObj::NoteToHz(p.mBaseNoteNum);
    const double cents = SndObj::Finite(p.mDetune, -1.0) * 100.0;
    // 10^(cents·log10 2/1200) equals 2^(cents/1200). A non-finite detune counts as −1, i.e. −100
    // cents, and a detune of 1 gives a factor of about 1.0595.
    m_detuneFactor = std::pow(10.0, cents * 0.3010299956639812 / 1200.0);
    const double duty = SndObj::Finite(p.mDuty, 0.0);
    // Only the fraction is kept: 1.25 becomes 0.25 and −0.25 becomes 0.75.
    m_duty = duty - std::floor(duty);

    m_pitchEnv.Start();
    // Both frequencies are envelope multiples of the base note, clamped to 20–20000 Hz, with NaN
    // going to 20.
    const double f = ClampFreq(m_pitchEnv.StartValue() * m_f0);
    const double fNext = ClampFreq(m_pitchEnv.Value() * m_f0);
    m_table = nullptr;
    switch (m_type) {
    case SIN:
        m_table = &m_sin;
        break;
    case SAW:
        m_table = &m_saw;
        break;
    case TRIANGLE:
        m_table = &m_tri;
        break;
    case SQUARE:
        m_table = &m_sqr;
        break;
    default:
        break;
    }
    // Only the square reads a duty. Metallic, noise and NOP keep m_table null and are rendered
    // through Render's switch.
    m_tableDuty = m_type == SQUARE ? m_duty : 0.5;
    if (m_table != nullptr)
        m_table->Start(f, cents, fNext);
}

void SndOsc::Render(double* buf, int n)
{
    if (n <= 0)
        return;
    if (m_table != nullptr) {
        m_table->Generate(buf, n, m_tableDuty);
        return;
    }
    switch (m_type) {
    case Metallic:
        m_metallic.Step(buf, n, m_metallicDuty);
        break;
    case NOISE:
    case NOISE2:
        m_noise->Fill(buf, n, m_noiseScale);
        break;
    default:
        std::fill(buf, buf + n, 0.0);
        break;
    }
}

void SndOsc::Tick()
{
    // IncCurSample moves the envelope one sample; only on a tick does Service spread the step to
    // the detuned target over kServiceInterval samples.
    if (m_pitchEnv.IncCurSample() && m_table != nullptr)
        Service(*m_table, ClampFreq(m_pitchEnv.Value() * m_f0));
}

void SndOsc::Generate(double* buf, int frames)
{
    // Runs between the pitch envelope's ticks; a tick sets the new target before its sample.
    korvo::dsp::RunBetweenTicks(
        frames, [&](int m) { return m_pitchEnv.QuietRun(m); },
        [&](int i, int count) { Render(buf + i, count); }, [&](int q) { m_pitchEnv.Skip(q); },
        [&] { Tick(); });
}

void SndOsc::GenerateTwo(SndOsc& a, double* bufA, SndOsc& b, double* bufB, int frames)
{
    // Only two table oscillators render together: the noise must be drawn in partial order.
    if (a.m_table == nullptr || b.m_table == nullptr) {
        a.Generate(bufA, frames);
        b.Generate(bufB, frames);
        return;
    }
    // The shorter of the two quiet runs keeps both envelopes short of their ticks. On a tick both
    // envelopes move one sample, and only one that ticked retargets its table.
    korvo::dsp::RunBetweenTicks(
        frames, [&](int m) { return std::min(a.m_pitchEnv.QuietRun(m), b.m_pitchEnv.QuietRun(m)); },
        [&](int i, int count) {
            TableOsc::GenerateTwo(*a.m_table, bufA + i, a.m_tableDuty, *b.m_table, bufB + i,
                                  b.m_tableDuty, count);
        },
        [&](int q) {
            a.m_pitchEnv.Skip(q);
            b.m_pitchEnv.Skip(q);
        },
        [&] {
            a.Tick();
            b.Tick();
        });
}

} // namespace korvo::plg
