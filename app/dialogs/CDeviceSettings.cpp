#include "app/dialogs/CDeviceSettings.h"

#include "app/midi/MidiGlobals.h"
#include "engine/file/KitList.h"
#include "platform/api/NotificationCenter.h"
#include "platform/api/SettingsStore.h"
#include "platform/audio/CAudioUtil.h"

#include <chrono>
#include <thread>

const int CDeviceSettings::kBufferSizes[7] = {64, 128, 256, 512, 1024, 2048, 4096};

namespace {

// Selects the first item with this text, silently; no item of that text selects nothing.
void selectItemText(juce::ComboBox& box, const juce::String& text)
{
    for (int i = 0; i < box.getNumItems(); ++i) {
        if (box.getItemText(i) == text) {
            box.setSelectedItemIndex(i, juce::dontSendNotification);
            return;
        }
    }
    box.setSelectedId(0, juce::dontSendNotification);
}

} // namespace

CDeviceSettings::CDeviceSettings()
{
    mAudioSelect.setComponentID("AUDIO_Device");
    mAudioChSelect.setComponentID("OUT_Ch");
    mAudioBufSizeSelect.setComponentID("BUF_SIZE");
    mMidiCh.setComponentID("MIDI_CH");
    mOmniSw.setComponentID("mOmniSw");

    int id = 1;
    for (const int frames : kBufferSizes)
        mAudioBufSizeSelect.addItem(juce::String(frames), id++);
    for (int ch = 1; ch <= 16; ++ch)
        mMidiCh.addItem(juce::String(ch), ch);

    const char* const texts[7] = {"Output Device",
                                  "Output Channels",
                                  "Buffer Size",
                                  "MIDI In",
                                  "MIDI Out",
                                  "MIDI Channel",
                                  ""};
    for (int i = 0; i < 7; ++i) {
        m_labels[i].setText(texts[i], juce::dontSendNotification);
        m_labels[i].setJustificationType(juce::Justification::centredRight);
        addAndMakeVisible(m_labels[i]);
        addAndMakeVisible(m_controls[i]);
    }
    mOmniSw.onClick = [this] { onOmniSw(); };

    mMidiInSelect.awakeFromNib();
    mMidiOutSelect.awakeFromNib();
    viewDidLoad();
    setSize(420, 300);
}

CDeviceSettings::~CDeviceSettings()
{
    disappearBeforeDestruction();
}

void CDeviceSettings::viewDidLoad()
{
    for (juce::ComboBox* box : {&mAudioSelect, &mAudioChSelect, &mAudioBufSizeSelect, &mMidiCh})
        box->onChange = [this, box] { comboBoxSelectionDidChange(*box); };
}

void CDeviceSettings::resized()
{
    auto area = getLocalBounds().reduced(12);
    for (int i = 0; i < 7; ++i) {
        auto row = area.removeFromTop(36).reduced(0, 5);
        m_labels[i].setBounds(row.removeFromLeft(120));
        row.removeFromLeft(8);
        m_controls[i]->setBounds(row);
    }
}

void CDeviceSettings::viewWillAppear()
{
    // A running audition ends before the device stops.
    korvo::NotificationCenter::defaultCenter().postNotification("AudioStop", this);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    mAudioUtil = gAudioUtil;
    korvo::SettingsStore& defaults = korvo::userDefaults();
    mAudioOutCh = defaults.getInt("OUT1_CH");
    mAudioBufSize = defaults.getInt("BUF_SIZE");

    mAudioSelect.clear(juce::dontSendNotification);
    int channels = 0;
    if (mAudioUtil != nullptr) {
        // The device records are replaced only while the output is stopped.
        mAudioUtil->DeviceStop();
        mAudioUtil->makeDeviceList();

        const auto& outs = mAudioUtil->getOutList();
        const auto current = mAudioUtil->getOutDev();
        for (std::size_t i = 0; i < outs.size(); ++i) {
            mAudioSelect.addItem(juce::String::fromUTF8(outs[i]->name.c_str()),
                                 static_cast<int>(i) + 1);
        }
        if (current)
            selectItemText(mAudioSelect, juce::String::fromUTF8(current->name.c_str()));

        if (current) {
            // The pair shown is the one that plays: the device may lack the stored pair (it
            // was chosen on another device), and then plays on the first pair. Only the
            // record follows; the stored pair waits for its device until the user chooses.
            channels = current->numOfCh;
            mAudioOutCh = current->hasPair(current->out1Ch) ? current->out1Ch : 0;
            current->out1Ch = mAudioOutCh;
            current->out2Ch = mAudioOutCh + 1;
            current->bufSize = mAudioBufSize;
        }
    }
    fillChannelPairs(channels);
    selectItemText(mAudioBufSizeSelect, juce::String(mAudioBufSize));

    mMidiCh.setSelectedItemIndex(gMidiInCh, juce::dontSendNotification);
    mOmniSw.setToggleState(gMidiOmni, juce::dontSendNotification);
}

void CDeviceSettings::fillChannelPairs(int channels)
{
    // One item per pair, the one-based number of its first channel: "1", "3", "5", ..
    mAudioChSelect.clear(juce::dontSendNotification);
    for (int ch = 0; ch < channels; ch += 2)
        mAudioChSelect.addItem(juce::String(ch + 1), ch / 2 + 1);
    selectItemText(mAudioChSelect, juce::String(mAudioOutCh + 1));
}

void CDeviceSettings::viewDidDisappear()
{
    if (mAudioUtil != nullptr)
        mAudioUtil->DeviceStart();
}

void CDeviceSettings::comboBoxSelectionDidChange(juce::ComboBox& box)
{
    // A chooser left without a selection changes nothing.
    const int index = box.getSelectedItemIndex();
    if (index < 0)
        return;
    const juce::String identifier = box.getComponentID();
    if (identifier == "AUDIO_Device") {
        if (mAudioUtil == nullptr)
            return;
        const auto& outs = mAudioUtil->getOutList();
        if (index >= static_cast<int>(outs.size()))
            return;
        const auto& device = outs[static_cast<std::size_t>(index)];
        // A pair the new device lacks would leave both channels out and the output silent:
        // the first pair is taken instead (and stored with the device below).
        if (!device->hasPair(mAudioOutCh))
            mAudioOutCh = 0;
        fillChannelPairs(device->numOfCh);
        device->out1Ch = mAudioOutCh;
        device->out2Ch = mAudioOutCh + 1;
        device->bufSize = mAudioBufSize;
        mAudioUtil->setOutDev(device);
    } else if (identifier == "OUT_Ch") {
        if (mAudioUtil == nullptr)
            return;
        mAudioUtil->setOut1Ch(2 * index);
        mAudioUtil->setOut2Ch(2 * index + 1);
        mAudioOutCh = 2 * index;
        // A start without a stored device name takes the system default on channels 0 and
        // 1; the device shown is stored with the pair, so the choice outlives the session.
        const auto current = mAudioUtil->getOutDev();
        if (current && korvo::userDefaults().getString("DEV_OUT_NAME").empty())
            mAudioUtil->setOutDev(current);
    } else if (identifier == "BUF_SIZE") {
        const int frames = korvo::file::kitIntValue(box.getText().toStdString());
        if (mAudioUtil != nullptr)
            mAudioUtil->setOutBufSize(frames);
        mAudioBufSize = frames;
    } else if (identifier == "MIDI_CH") {
        gMidiInCh = index;
        korvo::userDefaults().setInt("MIDI_CH", index);
    }
}

void CDeviceSettings::onOmniSw()
{
    gMidiOmni = mOmniSw.getToggleState();
    korvo::userDefaults().setInt("MIDI_OMNI", gMidiOmni ? 1 : 0);
}
