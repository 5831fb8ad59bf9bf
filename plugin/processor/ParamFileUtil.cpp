#include "plugin/processor/ParamFileUtil.h"

#include "engine/file/SafeFileWrite.h"
#include "plugin/processor/KorvoParameter.h"
#include "plugin/processor/ParameterDocument.h"

#include <string>

namespace korvo::plg {

void ParamFileUtil::openSettings(KorvoParameter& param)
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Korvo-PLG";
    options.filenameSuffix = ".settings";
    options.folderName = "";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    param.mProperties.setStorageParameters(options);
    param.mFileUtil = new ParamFileUtil(&param, param.mProperties.getUserSettings());
}

juce::File ParamFileUtil::getLastFile() const
{
    if (mUserSettings != nullptr) {
        const juce::String path = mUserSettings->getValue(lastFileKey);
        // Only an absolute path: anything else (a relative path, "~") would depend on the
        // host's working directory or environment.
        if (juce::File::isAbsolutePath(path) && !path.startsWithChar('~'))
            return juce::File(path);
    }
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
}

void ParamFileUtil::setLastFile(const juce::FileChooser& chooser)
{
    setLastFile(chooser.getResult());
}

void ParamFileUtil::setLastFile(const juce::File& file)
{
    if (mUserSettings != nullptr)
        mUserSettings->setValue(lastFileKey, file.getFullPathName());
}

// The framework's own dialog: its native one on Linux runs a helper program that changes
// the host's working directory and environment for good.
constexpr bool useNativeChooser = false;

void ParamFileUtil::SaveXml()
{
    mChooser = std::make_unique<juce::FileChooser>(juce::translate("Save current parameter"),
                                                   getLastFile(), "*." + juce::String("xml"),
                                                   useNativeChooser);
    // No warning from the chooser: it would ask about the name as typed, not the file that
    // is written once the type is added; saveAsking asks about that one.
    const int flags =
        juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles;
    mChooser->launchAsync(flags, [this](const juce::FileChooser& chooser) {
        if (chooser.getResult() == juce::File())
            return; // cancelled
        saveAsking(withXmlType(chooser.getResult()));
    });
}

juce::File ParamFileUtil::withXmlType(const juce::File& chosen)
{
    const juce::String name = chosen.getFileName();
    if (name.length() > 4 && name.endsWithIgnoreCase(".xml"))
        return chosen;
    return juce::File(chosen.getFullPathName() + (name.endsWithChar('.') ? "xml" : ".xml"));
}

void ParamFileUtil::saveAsking(const juce::File& file)
{
    if (!file.exists()) {
        save(file);
        return;
    }
    mQuestion = std::make_unique<juce::AlertWindow>(
        juce::translate("Replace file?"),
        juce::translate("\"FILE\" already exists. Do you want to replace it?")
            .replace("FILE", file.getFileName()),
        juce::MessageBoxIconType::QuestionIcon);
    mQuestion->addButton(juce::translate("Replace"), 1);
    mQuestion->addButton(juce::translate("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    juce::WeakReference<ParamFileUtil> self(this);
    mQuestion->enterModalState(true, juce::ModalCallbackFunction::create([self, file](int answer) {
                                   if (self == nullptr)
                                       return;
                                   // JUCE no longer holds the window once it calls back.
                                   self->mQuestion.reset();
                                   if (answer == 1)
                                       self->save(file);
                               }));
}

void ParamFileUtil::save(const juce::File& file)
{
    setLastFile(file);
    if (!saveToFile(file))
        juce::AlertWindow::showMessageBoxAsync(
            juce::MessageBoxIconType::WarningIcon, juce::translate("Error whilst saving"),
            juce::translate("Couldn't write to the specified file!"));
}

void ParamFileUtil::LoadXml()
{
    mChooser =
        std::make_unique<juce::FileChooser>(juce::translate("Open a parameter"), getLastFile(),
                                            "*." + juce::String("xml"), useNativeChooser);
    const int flags =
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    mChooser->launchAsync(flags, [this](const juce::FileChooser& chooser) {
        if (chooser.getResult() == juce::File())
            return; // cancelled
        // Remembered whether or not it can be read.
        setLastFile(chooser);
        if (loadFromFile(chooser.getResult()) == LoadResult::unreadable)
            juce::AlertWindow::showMessageBoxAsync(
                juce::MessageBoxIconType::WarningIcon, juce::translate("Error whilst loading"),
                juce::translate("Couldn't read from the specified file!"));
    });
}

bool ParamFileUtil::saveToFile(const juce::File& file)
{
    juce::MemoryBlock block;
    ParameterDocument::writeBlock(*mParam, block);
    return file.replaceWithData(block.getData(), block.getSize());
}

ParamFileUtil::LoadResult ParamFileUtil::loadFromFile(const juce::File& file)
{
    // Regular files only (a FIFO would block the read, a device never end), at most the
    // header, text and terminating zero of the largest document accepted.
    std::string bytes;
    if (file.getFullPathName().isEmpty() ||
        !korvo::file::readWholeFile(file.getFullPathName().toStdString(),
                                    ParameterDocument::kMaxTextBytes + 9, bytes))
        return LoadResult::unreadable;
    std::unique_ptr<juce::XmlElement> xml;
    switch (ParameterDocument::fromBinary(bytes.data(), bytes.size(), xml)) {
    case ParameterDocument::Decode::refused:
        return LoadResult::unreadable;
    case ParameterDocument::Decode::notDocument:
        return LoadResult::ignored;
    case ParameterDocument::Decode::ok:
        break;
    }
    if (!ParameterDocument::hasRootTag(*xml))
        return LoadResult::ignored;
    ParameterDocument::setStateInformation(*mParam, *xml);
    return LoadResult::loaded;
}

} // namespace korvo::plg
