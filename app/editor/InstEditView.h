// The instrument edit window's panel: the selected partial's oscillator, routing and low-pass
// parameters, the eight partial levels with solo, mute and selection, the voice's level and
// pan, amplitude modulation, the name, and the audition. Every edit goes straight into the
// edited slot's record.
#pragma once

#include "app/controls/CBgButton1.h"
#include "app/controls/CParamTextBox1.h"
#include "app/controls/CommitTextField.h"
#include "app/editor/EditorLookAndFeel.h"
#include "app/editor/model/Audition.h"
#include "app/editor/model/PartialSoloMute.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <string>

class PartialParam;

// What the panel asks of its controller.
class InstEditViewDelegate
{
public:
    virtual ~InstEditViewDelegate() = default;
    virtual void showPitchEnv() {}
    virtual void showOscAmpEnv() {}
    virtual void showVcfEnv() {}
    virtual void showVcaEnv() {}
    virtual void showBiquad1() {}
    virtual void showBiquad2() {}
    virtual void showWaveShape() {}
    virtual void showMetallic() {}
    // The window title, "name [slot]".
    virtual void setTitle(const std::string& title) { (void)title; }
};

// Sounds the instrument while it is held; sends no action.
class PlayDurationButton : public juce::TextButton
{
public:
    explicit PlayDurationButton(Audition& audition);
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    Audition& m_audition;
};

class InstEditView : public juce::Component, public CBgButtonDelegate, public CParamTextBox1Delegate
{
public:
    static constexpr int kWidth = 860;
    static constexpr int kHeight = 360;

    // The panel as laid out, with its audition on the given services (not owned).
    InstEditView(AuditionEngine& engine, AuditionTimer& timer);
    ~InstEditView() override;

    InstEditViewDelegate* delegate = nullptr;

    // Set-up once, then refresh.
    void initParam();
    void update();
    void setPeriodicPartialParam();
    void changePartialSelect();
    void setPartialSelectSw(int n);
    void setSoloSw(int n);
    void setMuteSw(int n);
    bool IsSoloOn() const { return m_soloMute.IsSoloOn(); }
    void UpdateSoloMute();

    // Control callbacks.
    void changeTextBox(CParamTextBox1* box) override;
    void changeValue(CBgButton1* button) override;

    // Actions.
    void onOscCombo();
    void onModCombo();
    void onWaveShapeThruSw();
    void onBiQuadThru1Sw();
    void onBiQuadThru2Sw();
    void onVcfThruSw();
    void onBiQuadParallelSw();
    void onBiQuadSeriseSw();
    void onPlayButton() { m_audition.onPlayButton(); }
    void onStopButton() { m_audition.onStopButton(); }
    void onDurationButton() { m_audition.onDurationButton(); }
    void onRepeatButton();
    void onTimeText();
    void onVelocityText();
    void onInstName();
    void audioStop() { m_audition.audioStop(); }

    Audition& audition() { return m_audition; }
    const PartialSoloMute& soloMute() const { return m_soloMute; }
    PartialParam* mParam() const { return m_param; }

    // The controls by outlet name, for the controller and tests.
    juce::ComboBox* mOscCombo() const { return m_oscCombo.get(); }
    juce::ComboBox* mXCombo() const { return m_xCombo.get(); }
    juce::TextButton* mMetalButtom() const { return m_metalButton.get(); }
    juce::TextButton* mPlayButton() const { return m_playButton.get(); }
    CommitTextField* mInstName() const { return m_instName.get(); }
    CommitTextField* mTimeText() const { return m_timeText.get(); }
    CommitTextField* mVelocityText() const { return m_velocityText.get(); }
    juce::ToggleButton* mRepeatSw() const { return m_repeatSw.get(); }
    CParamTextBox1* box(int id) const;       // 1..21
    CBgButton1* partialSwitch(int id) const; // 22..45
    juce::ToggleButton* mWaveShapeThruSw() const { return m_waveShapeThruSw.get(); }
    juce::ToggleButton* mBiQuadThru1Sw() const { return m_biQuadThru1Sw.get(); }
    juce::ToggleButton* mBiQuadThru2Sw() const { return m_biQuadThru2Sw.get(); }
    juce::ToggleButton* mVcfThruSw() const { return m_vcfThruSw.get(); }
    juce::ToggleButton* mBiQuadParallelSw() const { return m_parallelSw.get(); }
    juce::ToggleButton* mBiQuadSeriseSw() const { return m_seriseSw.get(); }

    void paint(juce::Graphics& g) override;

private:
    void layOut();
    void onEditorButton(int which);
    void setPlayTitle(bool running);
    void setDurationTitle(bool held);
    juce::Label& addLabel(const juce::String& text, juce::Rectangle<int> frame);
    juce::ToggleButton& addCheckBox(std::unique_ptr<juce::ToggleButton>& box, const char* outlet,
                                    const juce::String& text, juce::Rectangle<int> frame,
                                    void (InstEditView::*action)());
    void setCheck(juce::ToggleButton* box, bool on);

    EditorLookAndFeel m_lookAndFeel;
    Audition m_audition;
    PartialSoloMute m_soloMute;
    std::array<PartialParam*, 8> mVoicePrm{};
    PartialParam* m_param = nullptr;
    int m_lastReplacements = -1; // the edited slot's record replacements at the last refresh
    int m_lastSlot = -1;

    std::unique_ptr<juce::ComboBox> m_oscCombo, m_xCombo;
    std::unique_ptr<juce::TextButton> m_metalButton, m_playButton, m_stopButton, m_latchButton;
    std::unique_ptr<PlayDurationButton> m_durationButton;
    std::array<std::unique_ptr<juce::TextButton>, 7> m_editorButtons;
    std::array<std::unique_ptr<CParamTextBox1>, 21> m_boxes;
    std::array<std::unique_ptr<CBgButton1>, 24> m_switches;
    std::unique_ptr<juce::ToggleButton> m_waveShapeThruSw, m_biQuadThru1Sw, m_biQuadThru2Sw,
        m_vcfThruSw, m_parallelSw, m_seriseSw, m_repeatSw;
    std::unique_ptr<CommitTextField> m_instName, m_timeText, m_velocityText;
    std::vector<std::unique_ptr<juce::Label>> m_labels;
};

// The slot's name as the window shows it: its UTF-32 text, "" when empty, "?" when not text.
std::string InstEditDisplayName(int slot);
