// The sequencer window: toolbar, the scroll view with the panes and a status row around the
// hub, which owns the song and the play thread. The window mirrors the hub's control state
// and sends the hub every action; it is deleted later on the main thread when it closes.
#pragma once

#include "app/controls/CommitTextField.h"
#include "app/mixer/SequencerLink.h"
#include "app/sequencer/SeqBitmapButton.h"
#include "app/sequencer/SeqMenuButton.h"
#include "app/sequencer/SeqScrollView.h"
#include "app/sequencer/SequencerView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class SequencerMenu;

// The window's content: lays out the controls and passes keys to the hub.
class SequencerContent : public juce::Component
{
public:
    static constexpr int kToolbarHeight = 40;
    static constexpr int kStatusHeight = 16;

    explicit SequencerContent(SequencerView& hub);
    void resized() override;
    void paint(juce::Graphics& g) override;
    // Keys reach here while no field has the focus.
    bool keyPressed(const juce::KeyPress& key) override;
    void mouseDown(const juce::MouseEvent& e) override;

    SeqMenuButton mMenuButton;
    std::array<SeqBitmapButton, 9> mButtons;
    juce::ToggleButton mRepeatSw{"Repeat"}, mQuantizeSw{"Quantize"};
    juce::ComboBox mQuantizeCombo;
    CommitTextField mTimeSigText{"mTimeSigText"}, mTempoText{"mTempoText"};
    juce::Slider mTempoStepper{juce::Slider::IncDecButtons, juce::Slider::NoTextBox};
    // Each sends the handler of its name: onZoomOut widens the measures, so it is "+".
    juce::TextButton mZoomIn{"-"}, mZoomOut{"+"};
    std::array<juce::Label, 3> mStatusLabels;
    SeqScrollView mScrollView;

private:
    SequencerView& m_hub;
};

class SequencerVC : public juce::DocumentWindow,
                    public SequencerVCLink,
                    private CSeqBitmapButtonDelegate
{
public:
    static constexpr int kTitleBarHeight = 26;
    static constexpr int kInitialWidth = 1000;

    // Set-up and load (the window's and the hub's steps in order), then shown: the title,
    // the size and "ShowSeq". Off the desktop it has no native window (tests).
    SequencerVC(SequencerMenu& menu, bool onDesktop = true);
    ~SequencerVC() override;

    SequencerView& hub() { return *mView; }
    SequencerContent& content() { return *m_content; }

    // SequencerVCLink
    SequencerViewLink* getSeqView() override { return mView.get(); }
    void performClose() override;
    void stopPlayThread() override;

    void closeButtonPressed() override;
    void resized() override;
    bool isClosed() const { return m_closed; }

private:
    void changeValue(SeqBitmapButton* sender) override;
    void viewWillAppear();
    // "ShowSeq" without object, the hub's doQuit, the menu items reset, the transport
    // stopped; the window hides and goes later. Once only.
    void windowShouldClose();
    // Shows the hub's control state.
    void syncControls();
    void wireActions();

    SequencerMenu& m_menu;
    std::unique_ptr<SequencerView> mView;
    std::unique_ptr<SequencerContent> m_content;
    juce::ComponentBoundsConstrainer m_constrainer;
    juce::MouseCursor mArrowCursor, mPencilCursor, mEraserCursor;
    bool m_closed = false;
    bool m_syncing = false;
};
