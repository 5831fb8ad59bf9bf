// The FILE menu on its own: its commands, keys, menu items and bar, without a processor.
#include "plugin/editor/menu/MainMenu.h"
#include "tests/plugin_editor/EditorHarness.h"

namespace korvo::plg::test {
namespace {

using Menu = EditorTest;

// Builds the menu over the fixture's model alone, then checks the bar's size, the three commands
// with their key mappings, the FILE popup's items and the bar's height on a short menu.
TEST_F(Menu, FileCommandsNamesAndKeys)
{
    struct Case
    {
        int id;
        const char* name;
        const char* description;
        char key;
    };
    MainMenu menu(model.get());
    menu.setSize(400, 100);
    // At 400 by 100 the bar spans the whole width and takes 24 pixels of height.
    EXPECT_EQ(menu.menuBar->getBounds(), juce::Rectangle<int>(0, 0, 400, 24));
    EXPECT_EQ(menu.getMenuBarNames(), juce::StringArray("FILE"));
    auto& manager = menu.commandManager;
    // Ids 1 to 3 map to Cmd with o, s and i; the descriptions are compared as the menu stores
    // them.
    for (const Case& c :
         {Case{1, "Open", "Open paramters", 'o'}, Case{2, "Save", "Save paramters", 's'},
          Case{3, "Import", "Import paramters", 'i'}}) {
        SCOPED_TRACE(c.id);
        const auto* info = manager.getCommandForID(c.id);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->shortName, c.name);
        EXPECT_EQ(info->description, c.description);
        EXPECT_EQ(info->categoryName, "Menu");
        EXPECT_EQ(info->flags, 0);
        const juce::KeyPress key(c.key, juce::ModifierKeys::commandModifier, 0);
        EXPECT_EQ(manager.getKeyMappings()->findCommandForKeyPress(key), c.id);
    }
    EXPECT_EQ(manager.getNumCommands(), 3);
    // The menu is the first command target, so the three commands are performed on it.
    EXPECT_EQ(manager.getFirstCommandTarget(0), &menu);

    const auto file = menu.getMenuForIndex(0, "FILE");
    juce::PopupMenu::MenuItemIterator items(file);
    juce::StringArray texts;
    // Separators are recorded as "-", so the expected list shows where the separator falls,
    // between Save and Import.
    while (items.next())
        texts.add(items.getItem().isSeparator ? "-" : items.getItem().text);
    EXPECT_EQ(texts, juce::StringArray({"Open", "Save", "-", "Import"}));
    // Only index 0 names a menu; any other index gives an empty one.
    EXPECT_EQ(menu.getMenuForIndex(1, "").getNumItems(), 0);
    // A menu no taller than the bar gets the bar in its own height.
    menu.setSize(400, 10);
    EXPECT_EQ(menu.menuBar->getHeight(), 10);
}

} // namespace
} // namespace korvo::plg::test
