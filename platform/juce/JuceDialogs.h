// Open and save panels and alerts over JUCE's FileChooser and AlertWindow, run modally.
#pragma once

#include "platform/api/Dialogs.h"

namespace korvo {

class JuceDialogs : public Dialogs
{
public:
    std::optional<std::string> runOpenPanel(const OpenPanelRequest& request) override;
    int runAlert(const AlertRequest& request) override;

protected:
    std::optional<std::string> chooseSaveFile(const SavePanelRequest& request) override;
};

} // namespace korvo
