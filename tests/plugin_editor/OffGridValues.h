// Test helpers: stored values that the partial page's knobs cannot show, off their grids or
// beyond their reach, as parameter files, host state and the import can hold them, and the
// fields in which two parameter documents differ. Looking at the values in a window must
// leave every one as it is.
#pragma once

#include "plugin/processor/KorvoParameter.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace korvo::plg::test {

// Every partial of instrument `inst` gets the values; the partial levels differ per partial.
inline void storeOffGridValues(KorvoParameter& model, int inst)
{
    ParameterInst& in = *model.mInst[inst];
    // Partial levels: above the fader's 0 dB (+6, and the default 1), between two steps.
    const float levels[8] = {6.0f, 1.0f, -65.0f, 1.0f, 100.0f, -99.5f, 1.0f, 0.25f};
    for (int k = 0; k < 8; ++k) {
        ParameterPartial& p = *in.mPartial[k];
        p.mLevel = levels[k];
        p.mOsc->mBaseNoteNum = 0;     // NOTE# reaches 1..127
        p.mOsc->mDuty = 0.125f;       // steps of 0.01
        p.mOsc->mDetune = 0.125f;     // the knob's steps are 0.01
        p.mOsc->mAmpEnvDepth = 1.5f;  // reaches 0..1
        p.mBiquad1->mFreq = 1000.0f;  // between steps (1008 shown)
        p.mBiquad1->mQual = 0.7071f;  // between steps
        p.mBiquad1->mGain = 30.0f;    // reaches -20..20
        p.mBiquad1->mLevel = -95.0f;  // between steps
        p.mBiquad2->mFreq = 21000.0f; // reaches 20000
        p.mBiquad2->mQual = 12.0f;    // reaches 10.715
        p.mBiquad2->mGain = 0.3f;     // steps of 0.4
        p.mBiquad2->mLevel = 6.0f;    // above 0 dB
        p.mVcf->mCutoff = 2000.0f;    // the default, between steps (1987 shown)
        p.mVcf->mReso = 12.5f;        // reaches 10
        p.mVcf->mEnvDepth = 0.125f;
        p.mVcf->mVeloEnvDepth = 0.333f;
        p.mMetallic->m_freqencyL = 150.5f;  // steps of 1
        p.mMetallic->m_freqencyH = 2500.0f; // reaches 2000
        p.mMetallic->m_duty = 0.125f;
        p.mMetallic->m_num = 16; // reaches 12
    }
    in.mPartial[0]->mAmpMod->mOffset = 0.125f; // every page shows partial 1's
}

// The elements of `after` that differ from `before`, as "path: old -> new", one per field.
inline void collectChangedFields(const juce::XmlElement& before, const juce::XmlElement& after,
                                 const juce::String& path, std::vector<std::string>& changed)
{
    const juce::String here = after.isTextElement() ? path : path + "/" + after.getTagName();
    bool sameAttributes = before.getNumAttributes() == after.getNumAttributes();
    for (int i = 0; sameAttributes && i < before.getNumAttributes(); ++i)
        sameAttributes =
            after.getStringAttribute(before.getAttributeName(i)) == before.getAttributeValue(i);
    const int n = before.getNumChildElements();
    if (n == 0 || n != after.getNumChildElements() || !sameAttributes) {
        if (!before.isEquivalentTo(&after, false)) {
            const auto format = juce::XmlElement::TextFormat().singleLine().withoutHeader();
            changed.push_back(
                (here + ": " + before.toString(format) + " -> " + after.toString(format))
                    .toStdString());
        }
        return;
    }
    for (int i = 0; i < n; ++i)
        collectChangedFields(*before.getChildElement(i), *after.getChildElement(i), here, changed);
}

inline std::vector<std::string> changedFields(const juce::XmlElement& before,
                                              const juce::XmlElement& after)
{
    std::vector<std::string> changed;
    collectChangedFields(before, after, {}, changed);
    return changed;
}

} // namespace korvo::plg::test
