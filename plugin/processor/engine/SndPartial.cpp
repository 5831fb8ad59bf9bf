#include "plugin/processor/engine/SndPartial.h"

#include "plugin/processor/engine/SndObj.h"

#include <algorithm>

namespace korvo::plg {

namespace {
// Biquad and parallel levels: -100 dB or less is silence.
double levelGain(float db)
{
    const double d = SndObj::Finite(db, -100.0);
    return d <= -100.0 ? 0.0 : double(float(SndObj::DbToGain(d)));
}
} // namespace

void SndPartial::SetShared(korvo::dsp::XorShiftNoise* noise, SndRandom* random)
{
    m_osc.SetShared(noise, random);
}

void SndPartial::ChangeBuffSize(int n)
{
    n = std::max(n, 0);
    m_buffer.reset(new double[size_t(n) + 1]());
    m_bufferSize = n;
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
    return m_param.mType <= SndOsc::NOP || m_param.mType > SndOsc::NOISE2 ||
           m_param.mAmpEnv.empty() || m_param.mVcaEnv.empty();
}

void SndPartial::SetParam(int inst, const SndPartialParam& p, int blockLength)
{
    ChangeBuffSize(blockLength);
    m_param = p;
    if (m_param.mType == SndOsc::NOP)
        return;
    m_osc.SetParam(&m_param);
    m_waveShaping.SetParam(&m_param.mWaveShape);
    m_biquad1.Set(m_param.mBiquad1);
    m_biquad2.Set(m_param.mBiquad2);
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
    if (m_fitted != nullptr)
        m_waveShaping.MakeConvertTable(*m_fitted);
    else
        m_waveShaping.MakeConvertTable();
    m_biquad1.Set(m_param.mBiquad1);
    m_biquad2.Set(m_param.mBiquad2);
    m_level1Cur = m_level1Target = levelGain(m_param.mBiquad1.mLevel);
    m_level2Cur = m_level2Target = levelGain(m_param.mBiquad2.mLevel);
    m_ampEnvDepth = SndObj::Finite(m_param.mAmpEnvDepth, 0.0);
    m_oscVca.Start(m_ampEnvDepth);
    m_vcf.Start(velocity);
    m_outLevel = m_param.mEffectiveMute
                     ? 0.0
                     : double(float(SndObj::DbToGain(SndObj::Finite(m_param.mLevel, -100.0))));
    m_vca.Start(m_outLevel);
}

double SndPartial::ChainSample(double x)
{
    x = m_oscVca.Process(x);
    const int connect = m_param.mBiquadConnect;
    if (connect == 1) {
        if (!m_param.mBiquad1.mThru)
            x = m_biquad1.Filtering(x);
        if (!m_param.mWaveShapeThru)
            x = m_waveShaping.Convert(x);
        if (!m_param.mBiquad2.mThru)
            x = m_biquad2.Filtering(x);
    } else if (connect == 0) {
        // Both biquads filter the same input.
        double a = m_param.mBiquad1.mThru ? x : m_level1Cur * m_biquad1.Filtering(x);
        if (!m_param.mBiquad2.mThru)
            a += m_level2Cur * m_biquad2.Filtering(x);
        x = m_param.mWaveShapeThru ? a : m_waveShaping.Convert(a);
    }
    return m_vca.Process(m_vcf.Process(x));
}

void SndPartial::RunChain(double* buf, int n)
{
    // ChainSample for samples without a tick, on local copies of every stage's state.
    const bool thru1 = m_param.mBiquad1.mThru;
    const bool thru2 = m_param.mBiquad2.mThru;
    const bool shapeThru = m_param.mWaveShapeThru;
    const bool vcfThru = m_vcf.IsThru();
    const int connect = m_param.mBiquadConnect;
    const double level1 = m_level1Cur;
    const double level2 = m_level2Cur;
    SndVCA::Run oscVca = m_oscVca.Begin();
    SndBiquad::Run biquad1 = m_biquad1.Begin();
    SndBiquad::Run biquad2 = m_biquad2.Begin();
    SndVCF::Run vcf = m_vcf.Begin();
    SndVCA::Run vca = m_vca.Begin();
    for (int i = 0; i < n; ++i) {
        double x = oscVca.Process(buf[i]);
        if (connect == 1) {
            if (!thru1)
                x = biquad1.Filtering(x);
            if (!shapeThru)
                x = m_waveShaping.Convert(x);
            if (!thru2)
                x = biquad2.Filtering(x);
        } else if (connect == 0) {
            double a = thru1 ? x : level1 * biquad1.Filtering(x);
            if (!thru2)
                a += level2 * biquad2.Filtering(x);
            x = shapeThru ? a : m_waveShaping.Convert(a);
        }
        if (!vcfThru)
            x = vcf.Process(x);
        buf[i] = vca.Process(x);
    }
    m_oscVca.End(oscVca, n);
    m_biquad1.End(biquad1);
    m_biquad2.End(biquad2);
    if (!vcfThru)
        m_vcf.End(vcf, n);
    m_vca.End(vca, n);
}

void SndPartial::Generate(int frames)
{
    frames = std::min(std::max(frames, 0), m_bufferSize);
    double* buf = m_buffer.get();
    if (IsSilent()) {
        if (buf != nullptr)
            std::fill(buf, buf + frames, 0.0);
        return;
    }
    m_level1Cur = SndObj::Follow(m_level1Cur, m_level1Target);
    m_level2Cur = SndObj::Follow(m_level2Cur, m_level2Target);

    m_oscVca.SetLevel(m_ampEnvDepth);
    m_vca.SetLevel(m_outLevel);
    // The oscillator over the whole block first, then the rest of the chain sample by sample:
    // the stages' recurrences are independent of each other (the noise is drawn by the
    // oscillator alone), so the processor overlaps them, and between the envelopes' ticks
    // every stage's state stays in locals.
    m_osc.Generate(buf, frames);
    const bool vcfThru = m_vcf.IsThru();
    int i = 0;
    while (i < frames) {
        int run = std::min(m_oscVca.QuietRun(frames - i), m_vca.QuietRun(frames - i));
        if (!vcfThru)
            run = std::min(run, m_vcf.QuietRun(frames - i));
        RunChain(buf + i, run);
        i += run;
        if (i < frames) {
            buf[i] = ChainSample(buf[i]); // a tick's sample
            ++i;
        }
    }
    m_off = m_vca.IsOff();
}

} // namespace korvo::plg
