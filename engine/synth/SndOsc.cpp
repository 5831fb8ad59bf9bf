#include "engine/synth/SndOsc.h"

#include "engine/model/PartialParam.h"
#include "engine/synth/SndNoiseGenerator.h"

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

template <class Sample>
void SndOsc::Run(double* buf, int n, Sample sample)
{
    // Pitch and step live in locals for the block (the buffer stores could alias them).
    double p = pitch;
    double s = step;
    for (int i = 0; i < n; ++i) {
        if (m_pitchEnv.IncCurSample()) {
            s = (m_pitchEnv.GetServiceValue() - p) / gServiceInterval;
            (this->*m_service)(ClampFreq(m_pitchEnv.GetServiceValue() * baseHz));
        }
        buf[i] = sample(i);
        p += s;
        m_pitchEnv.SetCurrentLevel(p);
    }
    pitch = p;
    step = s;
}

void SndOsc::Generate(double* buf, int n, bool mute)
{
    // The waveform is chosen once per block instead of through a call per sample; the
    // choice matches SetType's.
    if (mute) {
        Run(buf, n, [](int) { return 0.0; });
        return;
    }
    switch (waveType) {
    case SIN:
        Run(buf, n, [this](int) { return m_sin.Generate(0.5); });
        break;
    case SAW:
        Run(buf, n, [this](int) { return m_saw.Generate(0.5); });
        break;
    case TRIANGLE:
        Run(buf, n, [this](int) { return m_tri.Generate(0.5); });
        break;
    case SQUARE: {
        const double duty = m_param ? m_param->m_duty : 0.5;
        Run(buf, n, [this, duty](int) { return m_square.Generate(duty); });
        break;
    }
    case Metallic:
        Run(buf, n, [this](int) { return m_metallic.GenerateSample(); });
        break;
    case NOISE:
    case NOISE2: {
        const double* noise = nullptr;
        int size = 0;
        if (noiseIndex >= 0 && noiseIndex < int(gWhiteNoise.size())) {
            noise = gWhiteNoise[noiseIndex].data();
            size = int(gWhiteNoise[noiseIndex].size());
        }
        Run(buf, n, [noise, size](int i) { return i < size ? noise[i] : 0.0; });
        break;
    }
    default:
        Run(buf, n, [](int) { return 0.0; });
        break;
    }
}
