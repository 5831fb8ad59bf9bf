#include "plugin/editor/menu/MainMenu.h"

#include "plugin/processor/MessageBoxQueue.h"
#include "plugin/processor/ParamImport.h"

namespace korvo::plg {

MainMenu::MainMenu(KorvoParameter* model_) : model(model_)
{
    menuBar = std::make_unique<juce::MenuBarComponent>(this);
    addAndMakeVisible(*menuBar);
    // registerAllCommandsForTarget reads getAllCommands and getCommandInfo, so the default
    // keypresses exist before the key mappings are attached as a listener.
    setApplicationCommandManagerToWatch(&commandManager);
    commandManager.registerAllCommandsForTarget(this);
    addKeyListener(commandManager.getKeyMappings());
    commandManager.setFirstCommandTarget(this);
}

MainMenu::~MainMenu()
{
    // The menu-bar model's own destructor would unregister from the manager after it is gone.
    setApplicationCommandManagerToWatch(nullptr);
    removeKeyListener(commandManager.getKeyMappings());
    commandManager.setFirstCommandTarget(nullptr);
    // The chooser is released before the bar; its pending callback captures this.
    importChooser.reset();
    menuBar.reset();
}

void MainMenu::resized()
{
    // The bar takes the look-and-feel's default height, or the whole component if the component is
    // shorter.
    const int height = juce::jmin(
        getHeight(), juce::LookAndFeel::getDefaultLookAndFeel().getDefaultMenuBarHeight());
    menuBar->setBounds(0, 0, getWidth(), height);
}

juce::StringArray MainMenu::getMenuBarNames()
{
    return {"FILE"};
}

juce::PopupMenu MainMenu::getMenuForIndex(int menuIndex, const juce::String&)
{
    juce::PopupMenu menu;
    if (menuIndex == 0) {
        menu.addCommandItem(&commandManager, openCommand);
        menu.addCommandItem(&commandManager, saveCommand);
        menu.addSeparator();
        menu.addCommandItem(&commandManager, importCommand);
    }
    return menu;
}

juce::ApplicationCommandTarget* MainMenu::getNextCommandTarget()
{
    // Commands this menu doesn't handle pass up to the nearest parent that is a command target.
    return findFirstTargetParentComponent();
}

void MainMenu::getAllCommands(juce::Array<juce::CommandID>& commands)
{
    commands.addArray({openCommand, saveCommand, importCommand});
}

void MainMenu::getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    const juce::String category = "Menu";
    switch (id) {
    case openCommand:
        info.setInfo("Open", "Open paramters", category, 0);
        info.addDefaultKeypress('o', juce::ModifierKeys::commandModifier);
        break;
    case saveCommand:
        info.setInfo("Save", "Save paramters", category, 0);
        info.addDefaultKeypress('s', juce::ModifierKeys::commandModifier);
        break;
    case importCommand:
        info.setInfo("Import", "Import paramters", category, 0);
        info.addDefaultKeypress('i', juce::ModifierKeys::commandModifier);
        break;
    default:
        break;
    }
}

bool MainMenu::perform(const InvocationInfo& info)
{
    switch (info.commandID) {
    case openCommand:
        if (model->mFileUtil != nullptr)
            model->mFileUtil->LoadXml();
        break;
    case saveCommand:
        if (model->mFileUtil != nullptr)
            model->mFileUtil->SaveXml();
        break;
    case importCommand:
        importKit();
        break;
    default:
        break;
    }
    // Every id is reported as handled, including unknown ones. With no file utility, open and save
    // do nothing.
    return true;
}

void MainMenu::importKit()
{
    // JUCE's own dialog: the native one on Linux changes the working directory for good.
    importChooser = std::make_unique<juce::FileChooser>(
        juce::translate("Choose a file to import..."), juce::File(ParamImport::getLastKitFolder()),
        "*.allprm", false);
    const int flags =
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    // The chooser is kept in importChooser so it outlives this call while the dialog is open; a
    // second import replaces it.
    importChooser->launchAsync(flags, [this](const juce::FileChooser& chooser) {
        const juce::File list = chooser.getResult();
        if (list == juce::File())
            return; // cancelled
        // Importer messages are queued for display rather than shown from inside the chooser
        // callback.
        ParamImport::importKit(list.getFullPathName(), *model,
                               [](const juce::String& title, const juce::String& message) {
                                   MessageBoxQueue::alerts().push(title, message);
                               });
    });
}

} // namespace korvo::plg
