// A chooser of MIDI ports: its identifier ("MIDI_IN" or "MIDI_OUT") picks the port list it
// shows from the shared MIDI library and is the settings key of the chosen port's name.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

class CMidiDeviceComboBox : public juce::ComboBox
{
public:
    explicit CMidiDeviceComboBox(const juce::String& identifier);

    // Selects the port stored under the identifier, in the library and in the box.
    void awakeFromNib();

    int numberOfItemsInComboBox() const;
    std::string objectValueForItemAtIndex(int index) const;
    // Refills the items from the port list and selects the current port again by name,
    // without reporting a change.
    void reloadData();

    // Before the list opens: the library re-reads the ports and the box reloads, so a port
    // plugged in meanwhile is listed.
    void comboBoxWillPopUp();
    void showPopup() override;

    void comboBoxSelectionDidChange();

private:
    bool isInput() const;

    std::string m_currentName; // the port last chosen or restored; empty: none
};
