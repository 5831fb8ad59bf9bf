// The plug-in's file utility: a link back to the model and to the user settings file that
// remembers the last parameter file, and the parameter files' save and open commands.
#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace korvo::plg {

class KorvoParameter;

class ParamFileUtil
{
public:
    static constexpr const char* lastFileKey = "lastStateFile";

    ParamFileUtil(KorvoParameter* param, juce::PropertiesFile* userSettings)
        : mParam(param), mUserSettings(userSettings)
    {
    }

    // Gives the model its settings file ("Korvo-PLG.settings", on Linux in ~/.Korvo-PLG/),
    // opens the user settings and creates the model's file utility.
    static void openSettings(KorvoParameter& param);

    // The file last chosen, when the settings hold an absolute path; otherwise the user's
    // documents folder.
    juce::File getLastFile() const;
    // Stores the chooser's result as the last file (saved by the settings 3 s later).
    void setLastFile(const juce::FileChooser& chooser);
    void setLastFile(const juce::File& file);

    // The file menu's Save and Open: asynchronous choosers (a plug-in may not run a modal
    // loop), then the file operations below with their warning boxes.
    void SaveXml();
    void LoadXml();

    // Writes the model's document beside the target and renames it over; false on failure.
    bool saveToFile(const juce::File& file);

    enum class LoadResult
    {
        loaded,    // the document was read into the model
        ignored,   // decodes to something else, or another root: nothing happens
        unreadable // missing, a directory, short read, or refused as too large or deep
    };
    LoadResult loadFromFile(const juce::File& file);

    KorvoParameter* mParam;              // not owned
    juce::PropertiesFile* mUserSettings; // not owned; may be null

private:
    // Held here so that a chooser still open when the plug-in goes away dies with it.
    std::unique_ptr<juce::FileChooser> mChooser;

    JUCE_DECLARE_NON_COPYABLE(ParamFileUtil)
};

} // namespace korvo::plg
