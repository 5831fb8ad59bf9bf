/*
 * Fills a combo box with the MIDI input or output port names of the shared MidiLib. It keeps three
 * things in step: the library's selected port, the box's selected item, and the name stored under
 * the box's component ID. awakeFromNib restores the stored port by name, and showPopup re-scans
 * the ports before the list opens. A user choice selects the port in the library, reloads the
 * items and stores the name. Items are matched by name, not by index, so a rescanned list still
 * selects the chosen port while it is present.
 */
#include "app/dialogs/CMidiDeviceComboBox.h"

#include "platform/api/SettingsStore.h"
#include "platform/midi/MidiLib.h"

#include <vector>

namespace {

const std::vector<korvo::CportProperties>* portList(bool input)
{
    korvo::MidiLib* lib = korvo::MidiLib::sharedInstance();
    // Without a shared library there is no list, and the box counts zero items.
    if (lib == nullptr)
        return nullptr;
    return input ? &lib->getInputPortList() : &lib->getOutputPortList();
}

bool isPortBox(const juce::String& identifier)
{
    return identifier == "MIDI_IN" || identifier == "MIDI_OUT";
}

} // namespace

CMidiDeviceComboBox::CMidiDeviceComboBox(const juce::String& identifier)
{
    setComponentID(identifier);
    onChange = [this] { comboBoxSelectionDidChange(); };
}

bool CMidiDeviceComboBox::isInput() const
{
    return getComponentID() == "MIDI_IN";
}

void CMidiDeviceComboBox::awakeFromNib()
{
    korvo::MidiLib* lib = korvo::MidiLib::sharedInstance();
    korvo::SettingsStore& defaults = korvo::userDefaults();
    const std::string key = getComponentID().toStdString();
    // A stored name that matches no port leaves m_currentName empty, so the reload below selects
    // nothing.
    if (lib != nullptr && isPortBox(getComponentID()) && defaults.contains(key)) {
        const std::string name = defaults.getString(key);
        const auto& ports = isInput() ? lib->getInputPortList() : lib->getOutputPortList();
        for (std::size_t i = 0; i < ports.size(); ++i) {
            if (korvo::MidiLib::getDeviceName(ports[i]) != name)
                continue;
            if (isInput())
                lib->selectInputDevice(static_cast<int64_t>(i));
            else
                lib->selectOutputDevice(static_cast<int64_t>(i));
            m_currentName = name;
            break;
        }
    }
    reloadData();
}

int CMidiDeviceComboBox::numberOfItemsInComboBox() const
{
    if (!isPortBox(getComponentID()))
        return 0;
    const auto* ports = portList(isInput());
    return ports ? static_cast<int>(ports->size()) : 0;
}

std::string CMidiDeviceComboBox::objectValueForItemAtIndex(int index) const
{
    const auto* ports = portList(isInput());
    if (ports == nullptr || index < 0 || index >= static_cast<int>(ports->size()))
        return {};
    return korvo::MidiLib::getDeviceName((*ports)[static_cast<std::size_t>(index)]);
}

void CMidiDeviceComboBox::reloadData()
{
    clear(juce::dontSendNotification);
    const int count = numberOfItemsInComboBox();
    int selected = -1;
    for (int i = 0; i < count; ++i) {
        const std::string name = objectValueForItemAtIndex(i);
        // Item IDs are index + 1 because JUCE combo boxes do not accept ID 0.
        addItem(juce::String::fromUTF8(name.c_str()), i + 1);
        // When two ports share the current name, the first one is selected.
        if (selected < 0 && !m_currentName.empty() && name == m_currentName)
            selected = i;
    }
    if (selected >= 0)
        setSelectedItemIndex(selected, juce::dontSendNotification);
}

void CMidiDeviceComboBox::comboBoxWillPopUp()
{
    if (korvo::MidiLib* lib = korvo::MidiLib::sharedInstance()) {
        lib->searchDevice();
        reloadData();
    }
}

void CMidiDeviceComboBox::showPopup()
{
    comboBoxWillPopUp();
    juce::ComboBox::showPopup(); // copies the items refilled above
}

void CMidiDeviceComboBox::comboBoxSelectionDidChange()
{
    korvo::MidiLib* lib = korvo::MidiLib::sharedInstance();
    const int index = getSelectedItemIndex();
    // The index is checked against a fresh count because the port list may have changed since the
    // items were added.
    if (lib == nullptr || index < 0 || index >= numberOfItemsInComboBox())
        return;
    if (isInput())
        lib->selectInputDevice(index);
    else
        lib->selectOutputDevice(index);
    m_currentName = objectValueForItemAtIndex(index);
    // The reload reselects the port by name without notification, so this handler is not entered
    // again.
    reloadData();
    korvo::userDefaults().setString(getComponentID().toStdString(), m_currentName);
}
