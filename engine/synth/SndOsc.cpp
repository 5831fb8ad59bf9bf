#include "engine/synth/SndOsc.h"

#include "engine/model/PartialParam.h"
#include "engine/synth/SndNoiseGenerator.h"

#include <algorithm>

SndOsc::SndOsc() = default;

double SndOsc::ClampFreq(double f)
{
    if (f >= kMaxFreq) {
        return kMaxFreq;
    }
    if (f <= kMinFreq) {
        return kMinFreq;
    }
    return f;
}

void SndOsc::SetParam(PartialParam* p)
{
    m_param = p;
    m_metallic.SetParam(p ? &p->m_metallic : nullptr);
    m_pitchEnv.SetParam(p ? &p->m_pitchEnv.m_controlPoints : nullptr);
}

void SndOsc::SetType(int type)
{
    waveType = type;
    switch (type) {
    case SIN:
        m_generate = &SndOsc::GenerateSIN;
        m_start = &SndOsc::StartSIN;
        m_service = &SndOsc::ServiceSIN;
        break;
    case SAW:
        m_generate = &SndOsc::GenerateSAW;
        m_start = &SndOsc::StartSAW;
        m_service = &SndOsc::ServiceSAW;
        break;
    case TRIANGLE:
        m_generate = &SndOsc::GenerateTRIANGLE;
        m_start = &SndOsc::StartTRIANGLE;
        m_service = &SndOsc::ServiceTRIANGLE;
        break;
    case SQUARE:
        m_generate = &SndOsc::GenerateSQUARE;
        m_start = &SndOsc::StartSQUARE;
        m_service = &SndOsc::ServiceSQUARE;
        break;
    case Metallic:
        m_generate = &SndOsc::GenerateMetallic;
        m_start = &SndOsc::StartNOP;
        m_service = &SndOsc::ServiceNOP;
        break;
    case NOISE:
    case NOISE2:
        m_generate = &SndOsc::GenerateNOISE;
        m_start = &SndOsc::StartNOP;
        m_service = &SndOsc::ServiceNOP;
        break;
    default:
        m_generate = &SndOsc::GenerateNOP;
        m_start = &SndOsc::StartNOP;
        m_service = &SndOsc::ServiceNOP;
        break;
    }
}

void SndOsc::Start(bool)
{
    baseHz = NoteToHz(m_param ? m_param->gNoteNo : 69);
    detune = m_param ? m_param->m_detune : 0.0;
    m_pitchEnv.Start(GraphLineEquation::XLin, GraphLineEquation::YLog);
    pitch = m_pitchEnv.FirstValue();
    step = (m_pitchEnv.GetServiceValue() - pitch) / gServiceInterval;
    startFreq = ClampFreq(pitch * baseHz);
    const double f1 = ClampFreq(m_pitchEnv.GetServiceValue() * baseHz);
    noiseIndex = waveType == NOISE2 ? 1 : 0;
    (this->*m_start)(startFreq, detune, f1);
}

double SndOsc::GenerateSQUARE(int)
{
    return m_square.Generate(m_param ? m_param->m_duty : 0.5);
}

double SndOsc::GenerateNOISE(int i)
{
    if (noiseIndex >= int(gWhiteNoise.size())) {
        return 0.0;
    }
    const std::vector<double>& b = gWhiteNoise[noiseIndex];
    return i < int(b.size()) ? b[i] : 0.0;
}

template <class Samples> void SndOsc::Run(double* buf, int n, Samples samples)
{
    // Pitch and step live in locals for the block (the buffer stores could alias them). The
    // samples between two service points are generated as one run.
    double p = pitch;
    double s = step;
    int i = 0;
    while (i < n) {
        const int run = m_pitchEnv.QuietRun(n - i);
        samples(buf, i, run);
        for (int k = 0; k < run; ++k) {
            p += s;
        }
        if (run > 0) {
            m_pitchEnv.SetCurrentLevel(p);
        }
        m_pitchEnv.Skip(run);
        i += run;
        if (i == n) {
            break;
        }
        // The service point's sample.
        m_pitchEnv.IncCurSample();
        s = (m_pitchEnv.GetServiceValue() - p) / gServiceInterval;
        (this->*m_service)(ClampFreq(m_pitchEnv.GetServiceValue() * baseHz));
        samples(buf, i, 1);
        p += s;
        m_pitchEnv.SetCurrentLevel(p);
        ++i;
    }
    pitch = p;
    step = s;
}

void SndOsc::Generate(double* buf, int n, bool mute)
{
    // The waveform is chosen once per block instead of through a call per sample; the
    // choice matches SetType's. Each lambda writes samples [from, from + count).
    if (mute) {
        Run(buf, n, [](double* b, int from, int count) { std::fill_n(b + from, count, 0.0); });
        return;
    }
    switch (waveType) {
    case SIN:
        Run(buf, n,
            [this](double* b, int from, int count) { m_sin.Generate(b + from, count, 0.5); });
        break;
    case SAW:
        Run(buf, n,
            [this](double* b, int from, int count) { m_saw.Generate(b + from, count, 0.5); });
        break;
    case TRIANGLE:
        Run(buf, n,
            [this](double* b, int from, int count) { m_tri.Generate(b + from, count, 0.5); });
        break;
    case SQUARE: {
        const double duty = m_param ? m_param->m_duty : 0.5;
        Run(buf, n, [this, duty](double* b, int from, int count) {
            m_square.Generate(b + from, count, duty);
        });
        break;
    }
    case Metallic:
        Run(buf, n, [this](double* b, int from, int count) {
            for (int i = from; i < from + count; ++i) {
                b[i] = m_metallic.GenerateSample();
            }
        });
        break;
    case NOISE:
    case NOISE2: {
        const double* noise = nullptr;
        int size = 0;
        if (noiseIndex >= 0 && noiseIndex < int(gWhiteNoise.size())) {
            noise = gWhiteNoise[noiseIndex].data();
            size = int(gWhiteNoise[noiseIndex].size());
        }
        Run(buf, n, [noise, size](double* b, int from, int count) {
            for (int i = from; i < from + count; ++i) {
                b[i] = i < size ? noise[i] : 0.0;
            }
        });
        break;
    }
    default:
        Run(buf, n, [](double* b, int from, int count) { std::fill_n(b + from, count, 0.0); });
        break;
    }
}
