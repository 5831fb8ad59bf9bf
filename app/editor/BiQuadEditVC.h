// The biquad window: type, frequency, Q and gain of either biquad of any partial of the
// edited instrument, with both biquads' responses plotted from 20 Hz to 20 kHz. Edits go
// straight into the instrument; the engine takes them at the partial's next note.
#pragma once

#include "app/editor/EditorLookAndFeel.h"
#include "app/editor/EditorViewController.h"
#include "app/graph/DrawBiquad.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

// The plot (flipped): Biquad_OnDraw over the panel's record.
class CBiQuadDrawView final : public juce::Component
{
public:
    CBiQuadDrawView();
    void setParam(TESSELBIQUADDLG* p) { mpParam = p; }
    TESSELBIQUADDLG* getParam() const { return mpParam; }
    void paint(juce::Graphics& g) override;

private:
    TESSELBIQUADDLG* mpParam = nullptr;
};

class BiQuadEditView final : public juce::Component
{
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 440;

    BiQuadEditView();
    ~BiQuadEditView() override;
    void paint(juce::Graphics& g) override;

    void initParam();
    void update();
    void changePartialNum();
    // Shows the selected partial's biquad of the edited instrument as it is now, storing
    // nothing: after the instrument was replaced or changed elsewhere.
    void showInstrument();
    void changePartial();
    void changeParameter();
    // The type chosen by the user: stored, then shown.
    void changeFilterType(int type);
    // Only the type boxes, for a refresh.
    void showFilterType(int type);

    // Actions.
    void onPartialCombo() { update(); }
    void onPartialSw(juce::ToggleButton& clicked);
    void onFilterTypeSw(juce::ToggleButton& clicked);
    void onFreqSlider();
    void onQualitySlider();
    void onGainSlider();

    // The window title, set by changePartial.
    std::function<void(const std::string&)> setTitle;

    TESSELBIQUADDLG mParam;

    juce::ComboBox* mPartialCombo() const { return m_partialCombo.get(); }
    CBiQuadDrawView* mDrawView() const { return m_drawView.get(); }
    juce::ToggleButton* mPeriodic11Sw() const { return m_biquadSw[0].get(); }
    juce::ToggleButton* mPeriodic12Sw() const { return m_biquadSw[1].get(); }
    // The type box of type t (0..6), in the order LPF, HPF, notch, band-pass, peaking, high
    // shelf (mFilterLowShelvingSw), low shelf (mFilterHighSelvingSw).
    juce::ToggleButton* typeBox(int t) const { return m_typeSw[std::size_t(t)].get(); }
    juce::Slider* mFreqSlider() const { return m_freqSlider.get(); }
    juce::Slider* mQualitySlider() const { return m_qualitySlider.get(); }
    juce::Slider* mGainSlider() const { return m_gainSlider.get(); }
    juce::Label* mFreqText() const { return m_freqText.get(); }
    juce::Label* mQualityText() const { return m_qualityText.get(); }
    juce::Label* mGainText() const { return m_gainText.get(); }

private:
    void select();
    // Sets the sliders and texts from the selected biquad, storing nothing.
    void showParameter();
    void redraw();
    juce::Label& addLabel(std::unique_ptr<juce::Label>& label, const char* outlet,
                          const juce::String& text, juce::Rectangle<int> frame);
    juce::Slider& addSlider(std::unique_ptr<juce::Slider>& slider, const char* outlet, int max,
                            juce::Rectangle<int> frame, void (BiQuadEditView::*action)());

    EditorLookAndFeel m_lookAndFeel;
    std::unique_ptr<juce::ComboBox> m_partialCombo;
    std::unique_ptr<CBiQuadDrawView> m_drawView;
    std::array<std::unique_ptr<juce::ToggleButton>, 2> m_biquadSw;
    std::array<std::unique_ptr<juce::ToggleButton>, 7> m_typeSw;
    std::unique_ptr<juce::Slider> m_freqSlider, m_qualitySlider, m_gainSlider;
    std::unique_ptr<juce::Label> m_freqText, m_qualityText, m_gainText;
    std::unique_ptr<juce::Label> m_periodic11BG, m_periodic12BG, m_freqLabel, m_qualityLabel,
        m_gainLabel1, m_gainLabel2;
};

class BiQuadEditVC final : public EditorViewController
{
public:
    BiQuadEditVC();
    ~BiQuadEditVC() override;

    juce::Component& view() override { return *mView; }
    void viewDidAppear() override;
    void changeInst();
    void changePartialNum() { mView->changePartialNum(); }

    std::unique_ptr<BiQuadEditView> mView;
};

namespace korvo::app {

// Registers "ShowBiquad": each performance opens a new biquad window.
void registerBiquadEditorSegue(bool onDesktop = true);

} // namespace korvo::app
