// The built-in kit: levels, envelopes, biquads and the single-precision dB table.
#include "StateFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvo::plg::test {
namespace {

// Instrument i gets -5·i dB, so instrument 1 is at 0 dB and instrument 16 at -75 dB. All share
// name BD1, note 35 and pan 64, and the master level is 1.
TEST(DefaultKit, LevelsNamesNotesAndMaster)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    auto kit = makeDefaultKit();
    EXPECT_EQ(kit->mLevel, 1.0f);
    EXPECT_EQ(kit->mCurrentPartial, 0);
    for (int i = 0; i < KorvoParameter::numInsts; ++i) {
        const ParameterInst& inst = *kit->mInst[i];
        EXPECT_EQ(float(inst.mLevel), -5.0f * float(i)) << i;
        EXPECT_EQ(inst.mName, "BD1");
        EXPECT_EQ(int(inst.mNoteNum), 35);
        EXPECT_EQ(int(inst.mPan), 64);
    }
    // -5.0f times 0 is -0.0f, which compares equal to 0 above, so only the sign bit shows whether
    // the kit stored -0.
    EXPECT_FALSE(std::signbit(float(kit->mInst[0]->mLevel))); // +0 dB, never -0
    EXPECT_EQ(float(kit->mInst[15]->mLevel), -75.0f);
}

// Every partial has 11-point pitch and filter envelopes on the same times and values, and 13-point
// VCA and amplitude envelopes that end at -100 dB at 2700 and 2100 ms.
TEST(DefaultKit, EnvelopesOfEveryPartial)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    auto kit = makeDefaultKit();
    const float pitchTimes[] = {0, 10, 20, 40, 50, 90, 100, 120, 130, 140, 170};
    const float pitch1[] = {10, 30, 50, 20, 10, 100, 100, 50, 50, 20, 10};
    // Partial 8's pitch values are partial 1's plus 70 at each point, for example 10 → 80 and 100
    // → 170.
    const float pitch8[] = {80, 100, 120, 90, 80, 170, 170, 120, 120, 90, 80};
    for (int i = 0; i < KorvoParameter::numInsts; ++i) {
        for (int j = 0; j < ParameterInst::numPartials; ++j) {
            const ParameterPartial& p = *kit->mInst[i]->mPartial[j];
            const auto& pitch = p.mOsc->mPitchEnv->mPoints;
            const auto& vcf = p.mVcf->mVcfEnv->mPoints;
            const auto& vca = p.mVca->mVcaEnv->mPoints;
            const auto& amp = p.mOsc->mAmpEnv->mPoints;
            ASSERT_EQ(pitch.size(), 11);
            ASSERT_EQ(vcf.size(), 11);
            ASSERT_EQ(vca.size(), 13);
            ASSERT_EQ(amp.size(), 13);
            for (int k = 0; k < 11; ++k) {
                EXPECT_EQ(pitch[k].x, pitchTimes[k]);
                EXPECT_EQ(vcf[k].x, pitchTimes[k]);
                EXPECT_EQ(vcf[k].y, pitch[k].y);
                if (j == 0) {
                    EXPECT_EQ(pitch[k].y, pitch1[k]);
                }
                if (j == 7) {
                    EXPECT_EQ(pitch[k].y, pitch8[k]);
                }
            }
            EXPECT_EQ(vca[0].x, 0.0f);
            EXPECT_EQ(amp[0].x, 0.0f);
            EXPECT_EQ(amp[0].y, -100.0f);
            EXPECT_EQ(vca[12].x, 2700.0f);
            EXPECT_EQ(vca[12].y, -100.0f);
            EXPECT_EQ(amp[12].x, 2100.0f);
            EXPECT_EQ(amp[12].y, -100.0f);
        }
    }
    // Partial 8 holds 0 dB from 200 to 400 ms.
    const auto& vca8 = kit->mInst[3]->mPartial[7]->mVca->mVcaEnv->mPoints;
    EXPECT_EQ(vca8[1].x, 200.0f);
    EXPECT_EQ(vca8[1].y, 0.0f);
    EXPECT_EQ(vca8[2].x, 400.0f);
    EXPECT_EQ(vca8[2].y, 0.0f);
}

// Rows are n = 1..8 and columns follow ks. Each entry is 20·log10(n·k/8); for example, n = 1 and k
// = 0.1 give 20·log10(0.0125) ≈ -38.06.
TEST(DefaultKit, AmplitudeTableToTwoDecimals)
{
    const double ks[] = {0.1, 1, 0.9, 0.8, 0.5, 0.3, 0.6, 0.2};
    const double table[8][8] = {
        {-38.06, -18.06, -18.98, -20.00, -24.08, -28.52, -22.50, -32.04},
        {-32.04, -12.04, -12.96, -13.98, -18.06, -22.50, -16.48, -26.02},
        {-28.52, -8.52, -9.43, -10.46, -14.54, -18.98, -12.96, -22.50},
        {-26.02, -6.02, -6.94, -7.96, -12.04, -16.48, -10.46, -20.00},
        {-24.08, -4.08, -5.00, -6.02, -10.10, -14.54, -8.52, -18.06},
        {-22.50, -2.50, -3.41, -4.44, -8.52, -12.96, -6.94, -16.48},
        {-21.16, -1.16, -2.07, -3.10, -7.18, -11.62, -5.60, -15.14},
        {-20.00, 0.00, -0.92, -1.94, -6.02, -10.46, -4.44, -13.98},
    };
    for (int n = 1; n <= 8; ++n)
        for (int c = 0; c < 8; ++c)
            EXPECT_NEAR(DefaultKit::ampDb(n, ks[c]), table[n - 1][c], 0.005)
                << "n " << n << " k " << ks[c];
    // A zero factor gives the -100 dB floor instead of minus infinity, and n = 8 with k = 1 gives
    // exactly 0.
    EXPECT_EQ(DefaultKit::ampDb(3, 0.0), -100.0f);
    EXPECT_EQ(DefaultKit::ampDb(8, 1.0), 0.0f);
    // Single precision: the float logarithm of the float factor, bit for bit.
    EXPECT_EQ(DefaultKit::ampDb(3, 0.9), 20.0f * std::log10(float((3 * 0.9) * 0.125)));
}

// Both filters of every partial of instrument 10 share type, Q and level. The first sits at
// 125·(j+1) Hz with +16 dB; the second sits at 1.1 times that, a double product rounded to float,
// with -10 dB.
TEST(DefaultKit, Biquads)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    auto kit = makeDefaultKit();
    for (int j = 0; j < ParameterInst::numPartials; ++j) {
        const ParameterPartial& p = *kit->mInst[9]->mPartial[j];
        const float f1 = 125.0f * float(j + 1);
        for (const ParameterBiquad* b : {p.mBiquad1, p.mBiquad2}) {
            EXPECT_EQ(b->mType, 4);
            EXPECT_EQ(b->mQual, 5.0f);
            EXPECT_EQ(b->mLevel, 0.0f);
            EXPECT_FALSE(b->mThru);
        }
        EXPECT_EQ(p.mBiquad1->mFreq, f1);
        EXPECT_EQ(p.mBiquad1->mGain, 16.0f);
        EXPECT_EQ(p.mBiquad2->mFreq, float(1.1 * double(f1)));
        EXPECT_EQ(p.mBiquad2->mGain, -10.0f);
    }
    // Instrument 1 follows the same rule: partial 3 is 375 · 1.1 = 412.5 Hz and partial 8 is 1000
    // · 1.1 = 1100 Hz.
    EXPECT_EQ(kit->mInst[0]->mPartial[2]->mBiquad2->mFreq, 412.5f);
    EXPECT_EQ(kit->mInst[0]->mPartial[7]->mBiquad2->mFreq, 1100.0f);
}

} // namespace
} // namespace korvo::plg::test
