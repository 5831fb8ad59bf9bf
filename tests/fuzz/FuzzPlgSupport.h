// Set-up and checks shared by Korvo-PLG's fuzz entry points: a JUCE message thread, a private
// home folder for the settings file, the default kit's state, the checks on states and
// rendered samples, and the import entry points' model and kit folder.
#pragma once

#include "FuzzEntryPoints.h"

#include "plugin/processor/DefaultKit.h"
#include "plugin/processor/KorvoParameter.h"
#include "plugin/processor/ParameterDocument.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace juce {
// The message loop's single step (juce_events); returns false when nothing was pending.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace korvo::fuzz::plg {

inline void setUpOnce()
{
    static const bool done = [] {
        // The settings file of every model goes to a private folder, not the user's.
        static const TempFolder home("korvo-fuzz-home");
        ::setenv("HOME", home.path().c_str(), 1);
        // Never shut down: static destruction at exit would run after JUCE's own singletons.
        static auto* juce = new juce::ScopedJuceInitialiser_GUI;
        (void)juce;
        return true;
    }();
    (void)done;
}

// Delivers the change messages posted so far (most of them to models already gone), so they
// don't pile up over millions of inputs.
inline void drainMessages()
{
    for (int i = 0; i < 10000 && juce::dispatchNextMessageOnSystemQueue(true); ++i) {
    }
}

// The state of a fresh model with the default kit.
inline const juce::MemoryBlock& defaultKitBlock()
{
    static const juce::MemoryBlock block = [] {
        korvo::plg::KorvoParameter param;
        korvo::plg::DefaultKit::apply(param);
        juce::MemoryBlock b;
        korvo::plg::ParameterDocument::writeBlock(param, b);
        return b;
    }();
    return block;
}

// Whatever the model holds, its saved state reads back to the same bytes.
template <class Save, class Load> void checkStateReadsBack(Save&& save, Load&& load)
{
    juce::MemoryBlock first;
    save(first);
    load(first);
    juce::MemoryBlock second;
    save(second);
    if (!(first == second)) {
        // Where the two differ, for whoever looks at the finding.
        const auto* a = static_cast<const char*>(first.getData());
        const auto* b = static_cast<const char*>(second.getData());
        std::size_t i = 0;
        while (i < first.getSize() && i < second.getSize() && a[i] == b[i])
            ++i;
        const std::size_t from = i > 80 ? i - 80 : 0;
        std::fprintf(stderr, "saved:   %.160s\nre-read: %.160s\n", a + from, b + from);
    }
    KORVO_FUZZ_CHECK(first == second);
}

// Every sample finite and within [-bound, bound]: each voice is clipped to [-1, 1] before
// it is added, so bound is the number of voices that can have sounded.
inline void checkSamples(const float* samples, int count, float bound)
{
    for (int i = 0; i < count; ++i)
        KORVO_FUZZ_CHECK(std::isfinite(samples[i]) && std::fabs(samples[i]) <= bound);
}

} // namespace korvo::fuzz::plg

// One-time set-up for the Korvo-PLG import entry points: JUCE's message manager (the model's
// notifier posts change messages), one model, and a private kit folder holding a small
// instrument file that generated lists can name.
namespace korvo::fuzz {

struct PlgImportSetup
{
    juce::ScopedJuceInitialiser_GUI juce;
    korvo::plg::KorvoParameter model;
    juce::File folder = privateFolder();

    PlgImportSetup()
    {
        folder.getChildFile("a.prm").replaceWithText(
            "<?xml version=\"1.0\"?><!DOCTYPE boost_serialization><boost_serialization>"
            "<Root><VoiceParam><count>1</count><item><m_name>A</m_name><m_voiceNo>40</m_voiceNo>"
            "<m_partialParam1><gNoteNo>60</gNoteNo><m_pitchEnv><m_controlPoints><list><item><px>"
            "<m_sample>4,410</m_sample><m_x>0</m_x><m_y>1</m_y></px></item></list>"
            "</m_controlPoints></m_pitchEnv></m_partialParam1><m_voiceLevel>0.5</m_voiceLevel>"
            "</item></VoiceParam></Root></boost_serialization>");
    }
    ~PlgImportSetup() { folder.deleteRecursively(); }

    // Created with mkdtemp: fuzzing jobs and test processes may run side by side.
    static juce::File privateFolder()
    {
        char pattern[] = "/tmp/korvo-fuzz-plg-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            std::abort(); // never fall back to a shared folder: it is removed at the end
        return juce::File(juce::String(pattern));
    }

    static PlgImportSetup& get()
    {
        static PlgImportSetup setup;
        return setup;
    }
};

} // namespace korvo::fuzz
