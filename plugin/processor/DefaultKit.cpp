/*
 * Builds the default kit by writing every instrument and partial through the model's setters and
 * envelope add calls while holding the write lock. Each partial gets pitch and VCF envelopes from
 * one time/offset table, VCA and oscillator amplitude envelopes in dB from factor tables, and two
 * peaking biquads at multiples of its harmonic number. Instruments share this pattern and differ
 * in level, 5 dB lower per index.
 */
#include "plugin/processor/DefaultKit.h"

#include <cmath>

namespace korvo::plg {

namespace {

constexpr int kPitchPoints = 11;
constexpr float kPitchTimes[kPitchPoints] = {0, 10, 20, 40, 50, 90, 100, 120, 130, 140, 170};
// Offsets from b = 100 + 10·j.
constexpr float kPitchOffsets[kPitchPoints] = {-90, -70, -50, -80, -90, 0, 0, -50, -50, -80, -90};

constexpr int kAmpPoints = 13;
constexpr float kVcaTimes[kAmpPoints] = {0,    200,  400,  500,  600,  1000, 1300,
                                         1500, 1600, 1900, 2200, 2500, 2700};
constexpr double kVcaFactors[kAmpPoints] = {0.1, 1,   1,   0.9, 0.9, 0.8, 0.8,
                                            0.5, 0.5, 0.3, 0.6, 0.2, 0};
constexpr float kOscAmpTimes[kAmpPoints] = {0,    100,  200,  400,  500,  900, 1000,
                                            1200, 1300, 1400, 1700, 2000, 2100};
constexpr double kOscAmpFactors[kAmpPoints] = {0,   1,   1,   0.9, 0.9, 0.8, 0.8,
                                               0.5, 0.5, 0.3, 0.6, 0.2, 0};

void setBiquad(ParameterBiquad& b, float freq, float gain)
{
    b.setType(4); // peaking
    b.setFreq(freq);
    b.setQual(5.0f);
    b.setGain(gain);
    b.setLevel(0.0f);
}

} // namespace

// For n = 4 and k = 1 the factor is 0.5, giving about -6.02 dB; a factor of 0 gives -100.
float DefaultKit::ampDb(int n, double k)
{
    // (n·k)·0.125 in double, rounded to single before the logarithm.
    const double factor = k == 1.0 ? n * 0.125 : (n * k) * 0.125;
    const float f = float(factor);
    // Written as not-above-zero so a NaN factor also yields -100.
    if (!(f > 0.0f))
        return -100.0f;
    return 20.0f * std::log10(f);
}

void DefaultKit::apply(KorvoParameter& param)
{
    const ModelWriteLock lock(param.mLock);
    param.setLevel(1.0f);
    for (int i = 0; i < KorvoParameter::numInsts; ++i) {
        ParameterInst& inst = *param.mInst[i];
        // Instrument 0 is at 0 dB, instrument 3 at -15.
        inst.setLevel(-5.0f * float(i));
        for (int j = 0; j < ParameterInst::numPartials; ++j) {
            ParameterPartial& p = *inst.mPartial[j];
            const int n = j + 1;
            const float b = 100.0f + 10.0f * float(j);
            for (int k = 0; k < kPitchPoints; ++k)
                p.mVcf->mVcfEnv->add({kPitchTimes[k], b + kPitchOffsets[k]});
            for (int k = 0; k < kAmpPoints; ++k)
                p.mVca->mVcaEnv->add({kVcaTimes[k], ampDb(n, kVcaFactors[k])});
            for (int k = 0; k < kPitchPoints; ++k)
                p.mOsc->mPitchEnv->add({kPitchTimes[k], b + kPitchOffsets[k]});
            for (int k = 0; k < kAmpPoints; ++k)
                p.mOsc->mAmpEnv->add({kOscAmpTimes[k], ampDb(n, kOscAmpFactors[k])});
            // Partial 0 gets 125 and partial 7 gets 1000; biquad 2 sits at 137.5 and 1100.
            const float freq1 = 125.0f * float(n);
            setBiquad(*p.mBiquad1, freq1, 16.0f);
            // 1.1 times biquad 1's frequency in double, stored as float.
            setBiquad(*p.mBiquad2, float(1.1 * double(freq1)), -10.0f);
        }
    }
    // Set after every envelope is filled, posting chg_kit like the level setters.
    param.setCurrentPartial(0);
}

} // namespace korvo::plg
