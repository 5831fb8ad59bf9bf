/*
 * The editor window for one biquad filter of the voice being edited. The view has a partial combo
 * with eight partials, two mutually exclusive biquad switches, seven type boxes, and three sliders
 * whose integer positions map to frequency, Q and gain. select picks filterArray[2 * partial +
 * biquad] into mParam, and showParameter puts that record's values into the controls. The handlers
 * write back under the kit lock, then redraw the plot. The controller resyncs on "ShowInst",
 * "ChangePartialNum" and "PartUpdate", and closes on "LoadPrm" and "ChangeInst".
 */
#include "app/editor/BiQuadEditVC.h"

#include "app/editor/EditorWindow.h"
#include "app/editor/InstEditorSegues.h"
#include "app/editor/model/BiquadScales.h"
#include "app/editor/model/EditorGlobals.h"
#include "app/graph/JuceGraphicsContext.h"
#include "app/graph/Palette.h"
#include "app/shell/Storyboard.h"
#include "engine/model/KitGlobals.h"
#include "engine/model/VoiceParam.h"
#include "engine/synth/KitLock.h"
#include "platform/api/NotificationCenter.h"

#include <algorithm>

using namespace korvo::editor;

namespace {

struct TypeSpec
{
    const char* outlet;
    const char* text;
};
// Each entry's index is its filter type value. The box's tag, showFilterType and changeFilterType
// all use that same index.
const TypeSpec kTypes[7] = {
    {"mFilterLPFSw", "Low Pass"},          {"mFilterHPFSw", "High Pass"},
    {"mFilterNotchSw", "Notch"},           {"mFilterBandPassSw", "Band Pass"},
    {"mFilterPeakingSw", "Peaking"},       {"mFilterLowShelvingSw", "High Shelf"},
    {"mFilterHighSelvingSw", "Low Shelf"},
};

// The plot's frame: 14 points from the panel's left and bottom edges.
constexpr int kPlotX = 14;
constexpr int kPlotBottom = 14;
// The panel width minus a 14-point margin on each side.
constexpr int kPlotWidth = BiQuadEditView::kWidth - 28;
constexpr int kPlotHeight = 260;

} // namespace

CBiQuadDrawView::CBiQuadDrawView()
{
    setComponentID("mDrawView");
    // Sets up the plot's line colours once for each draw view.
    InitBiquadLineColors();
}

void CBiQuadDrawView::paint(juce::Graphics& g)
{
    // Nothing is drawn until initParam hands over the parameter record.
    if (mpParam == nullptr)
        return;
    korvo::graph::JuceGraphicsContext context(g);
    korvo::graph::ContextScope scope(context);
    korvo::graph::setDefaultLineWidth(1.0);
    Biquad_OnDraw(mpParam);
}

BiQuadEditView::BiQuadEditView()
{
    setLookAndFeel(&m_lookAndFeel);
    setSize(kWidth, kHeight);

    m_partialCombo = std::make_unique<juce::ComboBox>();
    m_partialCombo->setComponentID("mPartialCombo");
    for (int i = 0; i < 8; ++i)
        m_partialCombo->addItem(gPartialName[i], i + 1);
    m_partialCombo->setBounds(14, 12, 80, 22);
    m_partialCombo->onChange = [this] { onPartialCombo(); };
    addAndMakeVisible(m_partialCombo.get());

    // The two switches act as a radio pair; onPartialSw keeps them opposite.
    const char* const swOutlets[2] = {"mPeriodic11Sw", "mPeriodic12Sw"};
    const char* const bgOutlets[2] = {"mPeriodic11BG", "mPeriodic12BG"};
    for (int b = 0; b < 2; ++b) {
        auto& sw = m_biquadSw[std::size_t(b)];
        sw = std::make_unique<juce::ToggleButton>("Biquad " + juce::String(b + 1));
        sw->setComponentID(swOutlets[b]);
        sw->getProperties().set("tag", b);
        sw->setBounds(120 + b * 100, 12, 90, 22);
        sw->onClick = [this, s = sw.get()] { onPartialSw(*s); };
        addAndMakeVisible(sw.get());
        addLabel(b == 0 ? m_periodic11BG : m_periodic12BG, bgOutlets[b], "", {});
    }

    for (int t = 0; t < 7; ++t) {
        auto& box = m_typeSw[std::size_t(t)];
        box = std::make_unique<juce::ToggleButton>(kTypes[t].text);
        box->setComponentID(kTypes[t].outlet);
        // onFilterTypeSw reads this tag to learn the type.
        box->getProperties().set("tag", t);
        box->setBounds(14 + t * 88, 44, 86, 22);
        box->onClick = [this, b = box.get()] { onFilterTypeSw(*b); };
        addAndMakeVisible(box.get());
    }

    addLabel(m_freqLabel, "mFreqLabel", "Frequency (Hz)", {14, 76, 110, 22});
    addSlider(m_freqSlider, "mFreqSlider", kFreqPositions, {126, 76, 380, 22},
              &BiQuadEditView::onFreqSlider);
    addLabel(m_freqText, "mFreqText", "", {514, 76, 100, 22});
    addLabel(m_qualityLabel, "mQualityLabel", "Q", {14, 104, 110, 22});
    addSlider(m_qualitySlider, "mQualitySlider", kQPositions, {126, 104, 380, 22},
              &BiQuadEditView::onQualitySlider);
    addLabel(m_qualityText, "mQualityText", "", {514, 104, 100, 22});
    addLabel(m_gainLabel1, "mGainLabel1", "Gain", {14, 132, 110, 22});
    addSlider(m_gainSlider, "mGainSlider", kGainPositions, {126, 132, 380, 22},
              &BiQuadEditView::onGainSlider);
    addLabel(m_gainText, "mGainText", "", {514, 132, 70, 22});
    addLabel(m_gainLabel2, "mGainLabel2", "dB", {584, 132, 40, 22});
    for (juce::Label* text : {m_freqText.get(), m_qualityText.get(), m_gainText.get()}) {
        text->setEditable(false);
        text->setJustificationType(juce::Justification::centredRight);
    }

    m_drawView = std::make_unique<CBiQuadDrawView>();
    // Converts the bottom margin into JUCE's top-based y: kHeight - (14 + 260).
    m_drawView->setBounds(kPlotX, kHeight - (kPlotBottom + kPlotHeight), kPlotWidth, kPlotHeight);
    addAndMakeVisible(m_drawView.get());
}

BiQuadEditView::~BiQuadEditView()
{
    // Clears the look and feel before the m_lookAndFeel member is destroyed, because JUCE must not
    // be left holding a deleted LookAndFeel.
    setLookAndFeel(nullptr);
}

juce::Label& BiQuadEditView::addLabel(std::unique_ptr<juce::Label>& label, const char* outlet,
                                      const juce::String& text, juce::Rectangle<int> frame)
{
    label = std::make_unique<juce::Label>(outlet, text);
    label->setComponentID(outlet);
    label->setBounds(frame);
    addAndMakeVisible(label.get());
    return *label;
}

juce::Slider& BiQuadEditView::addSlider(std::unique_ptr<juce::Slider>& slider, const char* outlet,
                                        int max, juce::Rectangle<int> frame,
                                        void (BiQuadEditView::*action)())
{
    slider =
        std::make_unique<juce::Slider>(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider->setComponentID(outlet);
    // A step of 1 keeps slider values at whole positions 0..max, which the position-to-value
    // functions take.
    slider->setRange(0.0, double(max), 1.0);
    slider->setBounds(frame);
    // The member function pointer lets one helper wire up all three sliders.
    slider->onValueChange = [this, action] { (this->*action)(); };
    addAndMakeVisible(slider.get());
    return *slider;
}

void BiQuadEditView::paint(juce::Graphics& g)
{
    g.fillAll(korvo::graph::toJuceColour(korvo::graph::palette::windowBackgroundColor));
}

void BiQuadEditView::initParam()
{
    m_drawView->setParam(&mParam);
    m_partialCombo->setSelectedItemIndex(0, juce::dontSendNotification);
    mPeriodic11Sw()->setToggleState(true, juce::dontSendNotification);
    mPeriodic12Sw()->setToggleState(false, juce::dontSendNotification);
}

void BiQuadEditView::redraw()
{
    // The plot's frame in the panel, with the origin at the panel's bottom-left corner.
    const auto f = m_drawView->getBounds();
    // With the plot's bottom 14 points above the panel's bottom, y here is 14, so the drawing code
    // gets a y-up frame.
    mParam.m_rectGraph = {double(f.getX()), double(getHeight() - f.getBottom()),
                          double(f.getWidth()), double(f.getHeight())};
    m_drawView->repaint();
}

void BiQuadEditView::select()
{
    // The clamp turns "no selection" (-1) into partial 0.
    const int p = std::clamp(m_partialCombo->getSelectedItemIndex(), 0, 7);
    const int b = mPeriodic12Sw()->getToggleState() ? 1 : 0;
    // Each partial has two entries, so partial 3 with biquad 2 gives index 7. The entry may be
    // null, which callers check.
    mParam.m_param = filterArray[2 * p + b];
    mParam.m_curPartial = p;
    mParam.m_curBiquadID = b;
}

void BiQuadEditView::showParameter()
{
    // Shown only: a slider that cannot stand at the stored value stands at its nearest
    // position, and the biquad keeps its value until the user moves that slider.
    const BiquadParam* bq = mParam.m_param;
    if (bq == nullptr)
        return;
    // The frequency text shows the value at the chosen slider position. The Q text shows the
    // stored Q, and the gain text shows the dB at the chosen position.
    mParam.m_posFreq = freqPosition(bq->m_freq);
    m_freqSlider->setValue(mParam.m_posFreq, juce::dontSendNotification);
    m_freqText->setText(valueText(freqAtPosition(mParam.m_posFreq)), juce::dontSendNotification);

    mParam.m_posQ = qPosition(bq->m_q);
    m_qualityText->setText(valueText(bq->m_q), juce::dontSendNotification);
    m_qualitySlider->setValue(mParam.m_posQ, juce::dontSendNotification);

    mParam.m_posGain = gainPosition(bq->m_gain);
    m_gainText->setText(valueText(gainDbAtPosition(mParam.m_posGain)), juce::dontSendNotification);
    m_gainSlider->setValue(mParam.m_posGain, juce::dontSendNotification);
}

void BiQuadEditView::update()
{
    // The array is rebuilt from gpCurEditVoice before select, so m_param points into the current
    // voice.
    RebuildFilterArray(gpCurEditVoice);
    redraw();
    select();
    if (mParam.m_param == nullptr)
        return;
    showParameter();
    changePartial();
    showFilterType(mParam.m_param->m_type);
    redraw();
}

void BiQuadEditView::changePartial()
{
    select();
    if (setTitle)
        setTitle("Biquad Dialog (" + std::string(gPartialName[mParam.m_curPartial]) + " " +
                 std::to_string(mParam.m_curBiquadID + 1) + ")");
    redraw();
}

void BiQuadEditView::changeParameter()
{
    showParameter();
    redraw();
}

void BiQuadEditView::changeFilterType(int type)
{
    if (mParam.m_param != nullptr) {
        KitLockGuard guard;
        // The lock is held for this single write only.
        mParam.m_param->m_type = static_cast<BQF_TYPE>(type);
    }
    showFilterType(type);
}

void BiQuadEditView::showFilterType(int type)
{
    for (auto& box : m_typeSw)
        box->setToggleState(false, juce::dontSendNotification);
    // A type outside 0..6 leaves every box off.
    if (type >= 0 && type < 7)
        typeBox(type)->setToggleState(true, juce::dontSendNotification);
}

void BiQuadEditView::changePartialNum()
{
    // The partial and biquad come from the globals set by other editors.
    m_partialCombo->setSelectedItemIndex(std::clamp(gCurEditPartialId, 0, 7),
                                         juce::dontSendNotification);
    mPeriodic11Sw()->setToggleState(gCurEditBiquadID == 0, juce::dontSendNotification);
    mPeriodic12Sw()->setToggleState(gCurEditBiquadID != 0, juce::dontSendNotification);
    showInstrument();
}

void BiQuadEditView::showInstrument()
{
    RebuildFilterArray(gpCurEditVoice);
    changePartial();
    if (mParam.m_param == nullptr)
        return;
    showFilterType(mParam.m_param->m_type);
    changeParameter();
}

void BiQuadEditView::onPartialSw(juce::ToggleButton& clicked)
{
    // Whichever switch is clicked, the other is set to the opposite state, so exactly one stays
    // on. Clicking the one that is on hands the selection over to the other.
    juce::ToggleButton* other = &clicked == mPeriodic11Sw() ? mPeriodic12Sw() : mPeriodic11Sw();
    other->setToggleState(!clicked.getToggleState(), juce::dontSendNotification);
    select();
    // Publishes the chosen biquad, so changePartialNum restores it later.
    gCurEditBiquadID = mParam.m_curBiquadID;
    changePartial();
    if (mParam.m_param == nullptr)
        return;
    showFilterType(mParam.m_param->m_type);
    changeParameter();
    redraw();
}

void BiQuadEditView::onFilterTypeSw(juce::ToggleButton& clicked)
{
    // Clicking the box that is already ticked would untick it, so it is ticked again and nothing
    // changes.
    if (!clicked.getToggleState()) {
        clicked.setToggleState(true, juce::dontSendNotification);
        return;
    }
    const int tag = clicked.getProperties()["tag"];
    if (tag < 7) {
        changeFilterType(tag);
        redraw();
    }
}

void BiQuadEditView::onFreqSlider()
{
    // The slider writes the value at its position back to the record, replacing any value the
    // slider could not show.
    mParam.m_posFreq = int(m_freqSlider->getValue());
    const double hz = freqAtPosition(mParam.m_posFreq);
    if (mParam.m_param != nullptr) {
        KitLockGuard guard;
        mParam.m_param->m_freq = hz;
    }
    m_freqText->setText(valueText(hz), juce::dontSendNotification);
    redraw();
}

void BiQuadEditView::onQualitySlider()
{
    mParam.m_posQ = int(m_qualitySlider->getValue());
    const double q = qAtPosition(mParam.m_posQ);
    if (mParam.m_param != nullptr) {
        KitLockGuard guard;
        mParam.m_param->m_q = q;
    }
    m_qualityText->setText(valueText(q), juce::dontSendNotification);
    redraw();
}

void BiQuadEditView::onGainSlider()
{
    mParam.m_posGain = int(m_gainSlider->getValue());
    if (mParam.m_param != nullptr) {
        KitLockGuard guard;
        // The record stores the value given by gainAtPosition, while the text shows
        // gainDbAtPosition of the same position.
        mParam.m_param->m_gain = gainAtPosition(mParam.m_posGain);
    }
    m_gainText->setText(valueText(gainDbAtPosition(mParam.m_posGain)), juce::dontSendNotification);
    redraw();
}

BiQuadEditVC::BiQuadEditVC()
{
    mView = std::make_unique<BiQuadEditView>();
    // changePartial titles the window through this callback.
    mView->setTitle = [this](const std::string& t) { setWindowTitle(t); };
    setWindowTitle("Biquad Dialog");
    // Hands the draw view its record before any notification can trigger a redraw.
    mView->initParam();

    auto& center = korvo::NotificationCenter::defaultCenter();
    center.addObserver(this, "ShowInst", nullptr,
                       [this](const korvo::Notification&) { changeInst(); });
    // A new parameter load or a change of instrument closes the window instead of resyncing it.
    center.addObserver(this, "LoadPrm", nullptr,
                       [this](const korvo::Notification&) { viewClose(); });
    center.addObserver(this, "ChangeInst", nullptr,
                       [this](const korvo::Notification&) { viewClose(); });
    center.addObserver(this, "ChangePartialNum", nullptr,
                       [this](const korvo::Notification&) { changePartialNum(); });
    // An instrument loaded into the edited slot replaces its record in place; the sliders,
    // texts and type boxes follow it as the plot does, whether or not the instrument window
    // is open to pass the change on.
    center.addObserver(this, "PartUpdate", nullptr,
                       [this](const korvo::Notification&) { mView->showInstrument(); });
}

BiQuadEditVC::~BiQuadEditVC() = default;

void BiQuadEditVC::viewDidAppear()
{
    mView->changePartialNum();
    mView->update();
    // Leaves no control holding keyboard focus when the window appears.
    juce::Component::unfocusAllComponents();
}

void BiQuadEditVC::changeInst()
{
    mView->changePartialNum();
    mView->update();
}

namespace korvo::app {

void registerBiquadEditorSegue(bool onDesktop)
{
    registerSegue(kSegueShowBiquad, [onDesktop] {
        // The segue does nothing while no voice is being edited; onDesktop is passed through to
        // the window.
        if (gpCurEditVoice != nullptr)
            openEditorWindow(std::make_unique<BiQuadEditVC>(), onDesktop);
    });
}

} // namespace korvo::app
