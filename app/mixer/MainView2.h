// The main window's content: 16 mixer strips (level and pan knob, name, note field, pad, channel
// label) and the master knob, tied to the kit's levels, pans and notes and the master gain.
#pragma once

#include "app/controls/CustomButton1.h"
#include "app/controls/CustomKnobViewV.h"
#include "app/mixer/StripParts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

class MainView2 : public juce::Component, public CustomKnobViewVdelegate
{
public:
    static constexpr int kSlots = 16;
    static constexpr int kWidth = 1060;
    static constexpr int kHeight = 226;

    // The scene as laid out: its size and the master knob (mMasterVolume).
    MainView2();
    ~MainView2() override;

    // Builds the strips from the kit and starts following "LoadPrm" and "PrmUpdate".
    void initParts();
    // Every control from the kit again; the window title from the kit's name.
    void update();

    // A knob the user moved: type 0 slot level, 1 slot pan, 2 master gain.
    void changeValue(CustomKnobViewV* knob) override;
    // A name button: that slot becomes the one being edited.
    void onInstSw(CustomButton1* button);
    void showInst();
    void onPlaySw(PlayPad* pad);
    void onNoteNum(NoteNumField* field);

    CustomKnobViewV* mMasterVolume() const { return m_masterVolume.get(); }
    CustomKnobViewV* knob(int slot) const { return mKnob[slot].get(); }
    CustomKnobViewV* pan(int slot) const { return mPan[slot].get(); }
    CustomButton1* nameButton(int slot) const { return mName[slot].get(); }
    NoteNumField* noteField(int slot) const { return mNoteNum[slot].get(); }
    PlayPad* playButton(int slot) const { return mPlayButton[slot].get(); }
    juce::Label* channelLabel(int slot) const { return mChannel[slot].get(); }
    // The title update() gave the window ("" before the first update).
    const std::string& windowTitle() const { return m_windowTitle; }

    // A frame given with its origin at the lower left of the view (y upwards), in JUCE's
    // top-left coordinates.
    static juce::Rectangle<int> frameFromBottomLeft(int x, int y, int w, int h);
    // Where the scene places the master knob (y upwards).
    static juce::Rectangle<int> masterKnobFrame();

private:
    std::array<std::unique_ptr<CustomKnobViewV>, kSlots> mKnob;
    std::array<std::unique_ptr<CustomKnobViewV>, kSlots> mPan;
    std::array<std::unique_ptr<CustomButton1>, kSlots> mName;
    std::array<std::unique_ptr<NoteNumField>, kSlots> mNoteNum;
    std::array<std::unique_ptr<PlayPad>, kSlots> mPlayButton;
    std::array<std::unique_ptr<juce::Label>, kSlots> mChannel;
    std::unique_ptr<CustomKnobViewV> m_masterVolume;
    std::string m_windowTitle;
    bool m_observing = false;
};

// The slot's instrument name, its wide string read as UTF-32 text; nothing when the slot has
// no record or the name is not valid text. An empty name is text.
std::optional<std::string> InstrumentNameText(int slot);

// The slot's instrument name as shown and proposed as a file name: its wide string as
// UTF-32 text, "NO NAME" when that gives nothing (empty, or not valid text).
std::string InstrumentDisplayName(int slot);
