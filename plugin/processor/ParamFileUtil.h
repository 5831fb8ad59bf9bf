// The plug-in's file utility: a link back to the model and to the user settings file that
// remembers the last parameter file. Its file operations come with the parameter files.
#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace korvo::plg {

class KorvoParameter;

class ParamFileUtil
{
public:
    ParamFileUtil(KorvoParameter* param, juce::PropertiesFile* userSettings)
        : mParam(param), mUserSettings(userSettings)
    {
    }

    KorvoParameter* mParam;              // not owned
    juce::PropertiesFile* mUserSettings; // not owned; may be null

    JUCE_DECLARE_NON_COPYABLE(ParamFileUtil)
};

} // namespace korvo::plg
