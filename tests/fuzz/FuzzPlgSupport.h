// One-time set-up for the Korvo-PLG import entry points: JUCE's message manager (the model's
// notifier posts change messages), one model, and a private kit folder holding a small
// instrument file that generated lists can name.
#pragma once

#include "plugin/processor/KorvoParameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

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
