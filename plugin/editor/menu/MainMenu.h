// The editor's FILE menu: a menu bar with open and save of parameter files and the import
// of the application's kits, as commands with their keys. Base of the mixer panel.
#pragma once

#include "plugin/processor/KorvoParameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace korvo::plg {

class MainMenu : public juce::Component,
                 public juce::ApplicationCommandTarget,
                 public juce::MenuBarModel
{
public:
    enum CommandIDs
    {
        openCommand = 1,
        saveCommand = 2,
        importCommand = 3
    };

    explicit MainMenu(KorvoParameter* model);
    ~MainMenu() override;

    void resized() override;
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int menuIndex, const juce::String& menuName) override;
    void menuItemSelected(int, int) override {}
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands(juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override;
    bool perform(const InvocationInfo& info) override;

    // Asks for a kit list ("*.allprm") in the last kit folder, without a modal loop, and
    // imports it; missing or refused instrument files are reported in warning boxes.
    void importKit();

    std::unique_ptr<juce::MenuBarComponent> menuBar;
    juce::ApplicationCommandManager commandManager;
    KorvoParameter* model;

private:
    // Held here so that a chooser still open when the editor goes away dies with it.
    std::unique_ptr<juce::FileChooser> importChooser;

    JUCE_DECLARE_NON_COPYABLE(MainMenu)
};

} // namespace korvo::plg
