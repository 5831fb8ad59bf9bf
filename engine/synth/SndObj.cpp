/*
 * Engine-wide defaults and SndObj's static helpers. A change of block length resizes the shared
 * noise buffers, voice IDs come from one atomic counter, and the conversions read gSamplerate and
 * the globals at call time.
 */
#include "engine/synth/SndObj.h"

#include "engine/model/KitGlobals.h"
#include "engine/synth/SndNoiseGenerator.h"

#include <cmath>

int gServiceInterval = 16;
int gBPGrid = 16;
int gSusBPInterval = 44032;
double gSustainRate = 0.5;
double gMaxFreq = 20000.0;
double gMasterPitch = 440.0;
int gBuffferSamples = 0;

std::atomic<unsigned int> SndObj::m_voiceID{0};

void SndObj::changeBuffSize(int n)
{
    if (n < 0) {
        n = 0;
    } else if (n > gMaxBuffferSamples) {
        n = gMaxBuffferSamples;
    }
    // An unchanged length leaves the noise buffers as they are.
    if (n == gBuffferSamples) {
        return;
    }
    gBuffferSamples = n;
    newWhiteNoiseBuffer(n);
}

int SndObj::GetSamplerate()
{
    return gSamplerate;
}

unsigned int SndObj::GetVoiceID()
{
    // fetch_add returns the old value, so the first call gives 1.
    return m_voiceID.fetch_add(1, std::memory_order_relaxed) + 1;
}

double SndObj::TimeToSample(double s)
{
    return s * gSamplerate;
}

double SndObj::MsToSample(double ms)
{
    return ms * gSamplerate * 0.001;
}

double SndObj::SampleToMSec(int n)
{
    return double(n) / gSamplerate * 1000.0;
}

double SndObj::SampleToSec(int n)
{
    return double(n) / gSamplerate;
}

double SndObj::ValueToFreq(double v)
{
    return v * gMaxFreq;
}

double SndObj::FreqToValue(double f)
{
    return f / gMaxFreq;
}

double SndObj::NoteToHz(int n)
{
    // For example, note 81 is 440 × 2^(12/12) = 880 Hz at the default master pitch.
    return gMasterPitch * std::pow(2.0, (double(n) - 69.0) / 12.0);
}
