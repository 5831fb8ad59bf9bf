#include "platform/juce/JuceDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvo {

namespace {
juce::String utf8(const std::string& s)
{
    return juce::String(juce::CharPointer_UTF8(s.c_str()));
}

juce::String patterns(const std::vector<std::string>& types)
{
    juce::StringArray list;
    for (const auto& t : types)
        list.add("*." + utf8(t));
    return list.isEmpty() ? juce::String("*") : list.joinIntoString(";");
}

// The requested folder while it is one, else the working folder.
juce::File startFolder(const std::string& directory)
{
    const juce::String path = utf8(directory);
    if (juce::File::isAbsolutePath(path) && juce::File(path).isDirectory())
        return juce::File(path);
    return juce::File::getCurrentWorkingDirectory();
}

juce::MessageBoxIconType icon(AlertStyle style)
{
    switch (style) {
    case AlertStyle::informational:
        return juce::MessageBoxIconType::InfoIcon;
    case AlertStyle::critical:
        return juce::MessageBoxIconType::WarningIcon;
    case AlertStyle::warning:
    default:
        return juce::MessageBoxIconType::WarningIcon;
    }
}
} // namespace

std::optional<std::string> JuceDialogs::runOpenPanel(const OpenPanelRequest& request)
{
    // Files only, one at a time.
    const juce::File folder = startFolder(request.directory);
    const juce::File start =
        request.proposedName.empty()
            ? folder
            : folder.getChildFile(juce::File::createLegalFileName(utf8(request.proposedName)));
    juce::FileChooser chooser(utf8(request.message), start, patterns(request.fileTypes));
    if (!chooser.browseForFileToOpen())
        return std::nullopt;
    return chooser.getResult().getFullPathName().toStdString();
}

std::optional<std::string> JuceDialogs::chooseSaveFile(const SavePanelRequest& request)
{
    const juce::File start =
        startFolder(request.directory)
            .getChildFile(juce::File::createLegalFileName(utf8(request.proposedName)));
    // JUCE's own panel, which asks nothing: a desktop panel may ask about replacing the name
    // as typed (KDE's always does), and the question about the file finally written, which
    // may carry a type the user did not type, is ours, asked once.
    juce::FileChooser chooser(utf8(request.message), start, patterns(request.fileTypes), false);
    if (!chooser.browseForFileToSave(false))
        return std::nullopt;
    return chooser.getResult().getFullPathName().toStdString();
}

int JuceDialogs::runAlert(const AlertRequest& request)
{
    juce::AlertWindow window(utf8(request.messageText), utf8(request.informativeText),
                             icon(request.style));
    const auto count = static_cast<int>(request.buttons.size());
    for (int i = 0; i < count; ++i) {
        const juce::KeyPress key =
            i == 0
                ? juce::KeyPress(juce::KeyPress::returnKey)
                : (i == count - 1 ? juce::KeyPress(juce::KeyPress::escapeKey) : juce::KeyPress());
        window.addButton(utf8(request.buttons[static_cast<std::size_t>(i)]), i + 1, key);
    }
    if (count == 0)
        window.addButton("OK", 1, juce::KeyPress(juce::KeyPress::returnKey));
    const int result = window.runModalLoop();
    if (result <= 0)
        return count > 0 ? count - 1 : 0;
    return result - 1;
}

} // namespace korvo
