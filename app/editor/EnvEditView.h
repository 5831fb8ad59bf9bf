// The envelope editor: the frequency graph (pitch or cutoff envelope), the level graph
// (oscillator amplitude or amplifier envelope) and the wave monitor on one time axis, with
// the partial choice, zoom, scrolling, value ranges, scales and undo and redo per graph.
#pragma once

#include "app/editor/EditorLookAndFeel.h"
#include "app/graph/JuceGraphViews.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <string>

// One envelope graph of the window: edits its record's list and posts `notification` after
// an undo or redo. Wheel events go on to the window, which zooms.
class EnvEditGraphView : public korvo::graph::EnvGraphView
{
public:
    explicit EnvEditGraphView(const char* notification) : m_notification(notification) {}
    void undo();
    void redo();

    korvo::graph::TextOutlet* infoText = nullptr;

private:
    const char* m_notification;
};

class EnvEditFreqView final : public EnvEditGraphView
{
public:
    EnvEditFreqView() : EnvEditGraphView("FREQ_POINT_EDIT") {}
    void initParam(TESSELDRAWENV* p);
};

class EnvEditAmpView final : public EnvEditGraphView
{
public:
    EnvEditAmpView() : EnvEditGraphView("AMP_POINT_EDIT") {}
    void initParam(TESSELDRAWENV* p);
};

class EnvEditViewDelegate
{
public:
    virtual ~EnvEditViewDelegate() = default;
    virtual void setTitle(const std::string& title) = 0;
};

class EnvEditView final : public juce::Component
{
public:
    static constexpr int kWidth = 900;
    static constexpr int kHeight = 780;
    // Highest first displayed sample the scroll control offers: the capture's 20 s.
    static constexpr int kScrollMax = 882000;

    EnvEditView();
    ~EnvEditView() override;

    void initParam();
    void willAppear();
    void update();
    void updateFixPartialNum();
    void showEnv();
    void freqEdit();
    void ampEdit();
    void ChangeXZoom();

    void onPitch();
    void onVcfCutoff();
    void onOscAmp();
    void onVca();
    void onFreqLog();
    void onFreqLin();
    void onAmpLog();
    void onAmpLin();
    void onComboFreqMax();
    void onComboFreqMin();
    void onComboAmpMax();
    void onComboAmpMin();
    void onComboDisplayPartial();
    void onScale(int step);
    void onScroll(int value);
    void onScrollLeft();
    void onScrollRight();
    void onFreqUndo() { mFreqView->undo(); }
    void onFreqRedo() { mFreqView->redo(); }
    void onAmpUndo() { mAmpView->undo(); }
    void onAmpRedo() { mAmpView->redo(); }
    void onWaveMonitorPulse();
    void onWaveMonitorMinus();

    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;

    EnvEditViewDelegate* delegate = nullptr;

    TESSELDRAWENV mFreqParam;
    TESSELDRAWENV mAmpParam;
    TESSELDRAWWAVE mWaveParam;

    std::unique_ptr<juce::ComboBox> mDisplayPartialCombo;
    std::unique_ptr<juce::ToggleButton> mPitchSw, mVcfCutoffSw, mOscAmpSw, mVcaSw;
    std::unique_ptr<juce::ToggleButton> mFreqLogSw, mFreqLinSw, mAmpLogSw, mAmpLinSw;
    std::unique_ptr<juce::TextButton> mPitchUndoSw, mPitchRedoSw, mAmpUndoSw, mAmpRedoSw;
    std::unique_ptr<juce::ComboBox> mFreqMaxCombo, mFreqMinCombo, mAmpMaxCombo, mAmpMinCombo;
    std::array<std::unique_ptr<juce::TextButton>, 14> mScaleBtnTbl;
    std::unique_ptr<juce::Slider> mScroll;
    std::unique_ptr<juce::TextButton> mScrollLeftSw, mScrollRightSw;
    std::unique_ptr<juce::TextButton> mWaveMonitorPulseSw, mWaveMonitorMinusSw;
    std::unique_ptr<EnvEditFreqView> mFreqView;
    std::unique_ptr<EnvEditAmpView> mAmpView;
    std::unique_ptr<WaveMonitorView> mWaveMonitor;
    std::unique_ptr<juce::Label> mFreqInfo, mAmpInfo, mWaveInfo;

private:
    void setScaleButtons(int step);
    // The scroll buttons' move, shown by the scroll control and all three views.
    void scrollTo(int pos);
    // Scales the monitor's vertical magnification (no bound).
    void magnifyWave(double factor);
    void refreshTitle();

    std::unique_ptr<korvo::graph::LabelOutlet> m_freqOutlet, m_ampOutlet, m_waveOutlet;
    EditorLookAndFeel m_lookAndFeel;
};
