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

    // The file a Save writes for the name chosen: ".xml" appended unless the name already
    // ends in it (in any case), so "mykit" gives "mykit.xml" and "v1.5" gives "v1.5.xml"; a
    // trailing dot only takes the "xml" after it.
    static juce::File withXmlType(const juce::File& chosen);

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

    // The question before a Save replaces an existing file; null while none is open.
    juce::AlertWindow* question() const { return mQuestion.get(); }

private:
    // Saves to the file, asking first when it exists; what the user chose is remembered
    // only when the save goes ahead.
    void saveAsking(const juce::File& file);
    void save(const juce::File& file);

    // Held here so that a chooser or question still open when the plug-in goes away dies
    // with it.
    std::unique_ptr<juce::FileChooser> mChooser;
    std::unique_ptr<juce::AlertWindow> mQuestion;

    JUCE_DECLARE_WEAK_REFERENCEABLE(ParamFileUtil)
    JUCE_DECLARE_NON_COPYABLE(ParamFileUtil)
};

} // namespace korvo::plg
