/*
 * Builds and drives the envelope window: a frequency graph (pitch or VCF cutoff), a level graph
 * (oscillator amplitude or VCA), a fourteen-step time zoom, a scroll bar and a wave monitor. Much
 * of its state is global and shared with the graphs: the edited partial, the control-point lists
 * drawn, the zoom range, the scroll position and the stored axis scales. initParam runs once
 * before showing and willAppear on each showing. After that each control edits the records or
 * globals and repaints. A change of partial goes out as "ChangePartialNum", which this view also
 * hears and answers with a full update.
 */
#include "app/editor/EnvEditView.h"

#include "app/controls/WheelScale.h"
#include "app/editor/envelope/EnvEditModel.h"
#include "app/editor/model/EditorGlobals.h"
#include "app/graph/TimeView.h"
#include "app/mixer/MainView2.h"
#include "engine/model/KitGlobals.h"
#include "engine/synth/KitLock.h"
#include "platform/api/NotificationCenter.h"

namespace {

// Component IDs of the zoom buttons, one per button index, in the same order as kScaleTitles.
const char* const kScaleOutlets[14] = {
    "mWaveScale0_5msSw", "mWaveScale1msSw",   "mWaveScale2msSw",  "mWaveScale5msSw",
    "mWaveScale10msSw",  "mWaveScale20msSw",  "mWaveScale50msSw", "mWaveScale100msSw",
    "mWaveScale200msSw", "mWaveScale500msSw", "mWaveScale1sSw",   "mWaveScale2sSw",
    "mWaveScale5sSw",    "mWaveScale10sSw"};
const char* const kScaleTitles[14] = {"0.5ms", "1ms",   "2ms",   "5ms", "10ms", "20ms", "50ms",
                                      "100ms", "200ms", "500ms", "1s",  "2s",   "5s",   "10s"};

// Layout: the frequency graph's controls, read-out and graph, the level graph's, then the
// zoom, scroll and monitor rows. Each graph's read-out has a row of the window's width, so the
// value being dragged to, at its end, is always whole.
constexpr int kGraphHeight = 200;
constexpr int kInfoHeight = 22;
constexpr int kFreqRowY = 40;
constexpr int kFreqInfoY = kFreqRowY + 26;
// Worked through: the frequency controls sit at y 40, the read-out at 66 and the graph at 90 to
// 290. The level row starts at 296, its read-out at 322 and its graph at 346.
constexpr int kFreqGraphY = kFreqInfoY + kInfoHeight + 2;
constexpr int kAmpRowY = kFreqGraphY + kGraphHeight + 6;
constexpr int kAmpInfoY = kAmpRowY + 26;
constexpr int kAmpGraphY = kAmpInfoY + kInfoHeight + 2;
constexpr int kZoomRowY = kAmpGraphY + kGraphHeight + 6;
constexpr int kScrollRowY = kZoomRowY + 30;
constexpr int kWaveRowY = kScrollRowY + 30;
// Continuing: zoom at 552, scroll at 582, monitor buttons at 612, and the monitor from 642 down to
// kHeight.
constexpr int kWaveY = kWaveRowY + 30;

// The unique_ptr must already hold the component and stays its owner; the ID is the outlet name
// the component is known by.
template <typename T> T& add(juce::Component& parent, std::unique_ptr<T>& c, const char* id)
{
    c->setComponentID(id);
    parent.addAndMakeVisible(*c);
    return *c;
}

// Item IDs run 1, 2, 3 and so on, because JUCE treats ID 0 as no selection; callers work with
// indices 0 to n-1 instead.
std::unique_ptr<juce::ComboBox> makeCombo(std::initializer_list<const char*> items)
{
    auto combo = std::make_unique<juce::ComboBox>();
    int id = 1;
    for (const char* item : items)
        combo->addItem(item, id++);
    return combo;
}

// Both helpers change state without notification, so code-driven changes never re-run the click or
// change handlers.
void setOn(juce::Button& b, bool on)
{
    b.setToggleState(on, juce::dontSendNotification);
}

void select(juce::ComboBox& combo, int index)
{
    combo.setSelectedItemIndex(index, juce::dontSendNotification);
}

} // namespace

void EnvEditGraphView::undo()
{
    // With no record or no list, the button does nothing.
    if (param() == nullptr || param()->m_cpList == nullptr)
        return;
    {
        // The lock's scope ends before the notification and the repaint, so neither runs while the
        // kit is locked.
        KitLockGuard guard;
        param()->m_cpList->Undo();
    }
    // Listeners, such as the view's freqEdit and ampEdit, refresh their undo and redo buttons from
    // the changed list.
    korvo::NotificationCenter::defaultCenter().postNotification(m_notification, this);
    repaint();
}

void EnvEditGraphView::redo()
{
    if (param() == nullptr || param()->m_cpList == nullptr)
        return;
    {
        KitLockGuard guard;
        param()->m_cpList->Redo();
    }
    korvo::NotificationCenter::defaultCenter().postNotification(m_notification, this);
    repaint();
}

void EnvEditFreqView::initParam(TESSELDRAWENV* p)
{
    // Mode 0 marks the frequency graph; the level graph's record uses 1.
    p->bMode = 0;
    p->m_bDrawAll = 1;
    p->m_cpList = gCpListFreq;
    p->m_numOfEnv = kEnvPartials;
    p->m_cpArray = gPitchEnv;
    // The y range comes from the stored combo indices in the range tables, so a new window opens
    // with the last chosen range.
    p->m_minValueY =
        korvo::editor::RangeValue(freqMinData, kFreqMinCount, _freqScale.minIndex, p->m_minValueY);
    p->m_maxValueY =
        korvo::editor::RangeValue(freqMaxData, kFreqMaxCount, _freqScale.maxIndex, p->m_maxValueY);
    p->m_bYLog = _freqScale.linear ? 0 : 1;
    // The graph rectangle is the view's own size, so this must run after the view has its bounds,
    // as it does when EnvEditView::initParam calls it after construction.
    p->m_rectGraph = {0, 0, static_cast<double>(getWidth()), static_cast<double>(getHeight())};
    setParam(p, infoText);
}

void EnvEditAmpView::initParam(TESSELDRAWENV* p)
{
    p->bMode = 1;
    p->m_bDrawAll = 1;
    p->m_cpList = gCpListAmp;
    p->m_numOfEnv = kEnvPartials;
    p->m_cpArray = gOscAmpEnv;
    p->m_minValueY =
        korvo::editor::RangeValue(ampMinData, kAmpMinCount, _ampScale.minIndex, p->m_minValueY);
    p->m_maxValueY =
        korvo::editor::RangeValue(ampMaxData, kAmpMaxCount, _ampScale.maxIndex, p->m_maxValueY);
    p->m_bYLog = _ampScale.linear ? 0 : 1;
    p->m_rectGraph = {0, 0, static_cast<double>(getWidth()), static_cast<double>(getHeight())};
    setParam(p, infoText);
}

EnvEditView::EnvEditView()
{
    setLookAndFeel(&m_lookAndFeel);
    setSize(kWidth, kHeight);

    mDisplayPartialCombo = makeCombo({"Partial 1", "Partial 2", "Partial 3", "Partial 4",
                                      "Partial 5", "Partial 6", "Partial 7", "Partial 8"});
    add(*this, mDisplayPartialCombo, "mDisplayPartialCombo").setBounds(10, 8, 120, 24);
    mDisplayPartialCombo->onChange = [this] { onComboDisplayPartial(); };

    struct SwitchSpec
    {
        std::unique_ptr<juce::ToggleButton>* button;
        const char* id;
        const char* title;
        juce::Rectangle<int> bounds;
        void (EnvEditView::*action)();
        bool toggles; // the click itself flips the state (the switch pairs)
    };
    // toggles is true for the two source pairs: the click flips the button and the handler sets
    // its partner to the opposite. Log and Lin do not flip themselves; their handlers set both
    // buttons, so clicking the one already on leaves it on.
    const SwitchSpec switches[] = {
        {&mPitchSw, "mPitchSw", "Pitch", {10, kFreqRowY, 70, 24}, &EnvEditView::onPitch, true},
        {&mVcfCutoffSw,
         "mVcfCutoffSw",
         "Cutoff",
         {84, kFreqRowY, 70, 24},
         &EnvEditView::onVcfCutoff,
         true},
        {&mFreqLogSw,
         "mFreqLogSw",
         "Log",
         {470, kFreqRowY, 56, 24},
         &EnvEditView::onFreqLog,
         false},
        {&mFreqLinSw,
         "mFreqLinSw",
         "Lin",
         {530, kFreqRowY, 56, 24},
         &EnvEditView::onFreqLin,
         false},
        {&mOscAmpSw, "mOscAmpSw", "Osc Amp", {10, kAmpRowY, 80, 24}, &EnvEditView::onOscAmp, true},
        {&mVcaSw, "mVcaSw", "VCA", {94, kAmpRowY, 60, 24}, &EnvEditView::onVca, true},
        {&mAmpLogSw, "mAmpLogSw", "Log", {470, kAmpRowY, 56, 24}, &EnvEditView::onAmpLog, false},
        {&mAmpLinSw, "mAmpLinSw", "Lin", {530, kAmpRowY, 56, 24}, &EnvEditView::onAmpLin, false},
    };
    for (const auto& s : switches) {
        *s.button = std::make_unique<juce::ToggleButton>(s.title);
        add(*this, *s.button, s.id).setBounds(s.bounds);
        (*s.button)->setClickingTogglesState(s.toggles);
        (*s.button)->onClick = [this, action = s.action] { (this->*action)(); };
    }

    struct ButtonSpec
    {
        std::unique_ptr<juce::TextButton>* button;
        const char* id;
        const char* title;
        juce::Rectangle<int> bounds;
        void (EnvEditView::*action)();
    };
    const ButtonSpec buttons[] = {
        {&mPitchUndoSw, "mPitchUndoSw", "Undo", {170, kFreqRowY, 56, 24}, &EnvEditView::onFreqUndo},
        {&mPitchRedoSw, "mPitchRedoSw", "Redo", {230, kFreqRowY, 56, 24}, &EnvEditView::onFreqRedo},
        {&mAmpUndoSw, "mAmpUndoSw", "Undo", {170, kAmpRowY, 56, 24}, &EnvEditView::onAmpUndo},
        {&mAmpRedoSw, "mAmpRedoSw", "Redo", {230, kAmpRowY, 56, 24}, &EnvEditView::onAmpRedo},
        {&mScrollLeftSw,
         "mScrollLeftSw",
         "<",
         {10, kScrollRowY, 30, 24},
         &EnvEditView::onScrollLeft},
        {&mScrollRightSw,
         "mScrollRightSw",
         ">",
         {kWidth - 40, kScrollRowY, 30, 24},
         &EnvEditView::onScrollRight},
        {&mWaveMonitorPulseSw,
         "mWaveMonitorPulseSw",
         "+",
         {10, kWaveRowY, 30, 24},
         &EnvEditView::onWaveMonitorPulse},
        {&mWaveMonitorMinusSw,
         "mWaveMonitorMinusSw",
         "-",
         {44, kWaveRowY, 30, 24},
         &EnvEditView::onWaveMonitorMinus},
    };
    for (const auto& b : buttons) {
        *b.button = std::make_unique<juce::TextButton>(b.title);
        add(*this, *b.button, b.id).setBounds(b.bounds);
        (*b.button)->onClick = [this, action = b.action] { (this->*action)(); };
    }

    mFreqMaxCombo = makeCombo({"10", "100", "1k", "10k"});
    mFreqMinCombo = makeCombo({"0.01", "0.1", "1"});
    mAmpMaxCombo = makeCombo({"1"});
    mAmpMinCombo = makeCombo({"1e-5", "1e-4", "1e-3", "0.01", "0.1", "0.5"});
    add(*this, mFreqMaxCombo, "mFreqMaxCombo").setBounds(300, kFreqRowY, 76, 24);
    add(*this, mFreqMinCombo, "mFreqMinCombo").setBounds(384, kFreqRowY, 76, 24);
    add(*this, mAmpMaxCombo, "mAmpMaxCombo").setBounds(300, kAmpRowY, 76, 24);
    add(*this, mAmpMinCombo, "mAmpMinCombo").setBounds(384, kAmpRowY, 76, 24);
    mFreqMaxCombo->onChange = [this] { onComboFreqMax(); };
    mFreqMinCombo->onChange = [this] { onComboFreqMin(); };
    mAmpMaxCombo->onChange = [this] { onComboAmpMax(); };
    mAmpMinCombo->onChange = [this] { onComboAmpMin(); };

    // Integer division rounds down, so any remainder of the width is left as a gap at the right.
    const int zoomWidth = (kWidth - 20) / 14;
    for (int i = 0; i < 14; ++i) {
        mScaleBtnTbl[i] = std::make_unique<juce::TextButton>(kScaleTitles[i]);
        add(*this, mScaleBtnTbl[i], kScaleOutlets[i])
            .setBounds(10 + i * zoomWidth, kZoomRowY, zoomWidth - 2, 24);
        mScaleBtnTbl[i]->onClick = [this, i] { onScale(i); };
    }

    mScroll =
        std::make_unique<juce::Slider>(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    // A step of 1 keeps the value whole, which matters because onScroll casts it to int.
    mScroll->setRange(0.0, kScrollMax, 1.0);
    add(*this, mScroll, "mScroll").setBounds(44, kScrollRowY, kWidth - 88, 24);
    mScroll->onValueChange = [this] { onScroll(static_cast<int>(mScroll->getValue())); };

    mFreqInfo = std::make_unique<juce::Label>();
    mAmpInfo = std::make_unique<juce::Label>();
    mWaveInfo = std::make_unique<juce::Label>();
    add(*this, mFreqInfo, "mFreqInfo").setBounds(10, kFreqInfoY, kWidth - 20, kInfoHeight);
    add(*this, mAmpInfo, "mAmpInfo").setBounds(10, kAmpInfoY, kWidth - 20, kInfoHeight);
    add(*this, mWaveInfo, "mWaveInfo").setBounds(600, kWaveRowY, 290, 24);
    // The graphs write their read-outs through these outlets, not to the labels directly.
    m_freqOutlet = std::make_unique<korvo::graph::LabelOutlet>(*mFreqInfo);
    m_ampOutlet = std::make_unique<korvo::graph::LabelOutlet>(*mAmpInfo);
    m_waveOutlet = std::make_unique<korvo::graph::LabelOutlet>(*mWaveInfo);

    mFreqView = std::make_unique<EnvEditFreqView>();
    mAmpView = std::make_unique<EnvEditAmpView>();
    mWaveMonitor = std::make_unique<WaveMonitorView>();
    add(*this, mFreqView, "mFreqView").setBounds(0, kFreqGraphY, kWidth, kGraphHeight);
    add(*this, mAmpView, "mAmpView").setBounds(0, kAmpGraphY, kWidth, kGraphHeight);
    add(*this, mWaveMonitor, "mWaveMonitor").setBounds(0, kWaveY, kWidth, kHeight - kWaveY);

    // The read-outs (awakeFromNib).
    mFreqView->infoText = m_freqOutlet.get();
    mAmpView->infoText = m_ampOutlet.get();
    mWaveMonitor->setInfoText(m_waveOutlet.get());
    // Shows "?" until a graph writes its first value.
    for (auto* label : {mFreqInfo.get(), mAmpInfo.get(), mWaveInfo.get()})
        label->setText("?", juce::dontSendNotification);

    auto& center = korvo::NotificationCenter::defaultCenter();
    // Registered under this view's address, which the controller adds as a tag, so these
    // observations end when the window closes as well as in the destructor.
    center.addObserver(this, "FREQ_POINT_EDIT", nullptr,
                       [this](const korvo::Notification&) { freqEdit(); });
    center.addObserver(this, "AMP_POINT_EDIT", nullptr,
                       [this](const korvo::Notification&) { ampEdit(); });
    center.addObserver(this, "ChangePartialNum", nullptr,
                       [this](const korvo::Notification&) { updateFixPartialNum(); });
}

EnvEditView::~EnvEditView()
{
    korvo::NotificationCenter::defaultCenter().removeObserver(this);
    setLookAndFeel(nullptr);
}

void EnvEditView::initParam()
{
    // Zoom starts at a 2 s range with a 0.5 s grid.
    gRange = 2.0;
    gGridIntervalTime = 0.5;
    korvo::editor::BindEnvelopeLists(gpCurEditVoice);
    select(*mDisplayPartialCombo, 0);
    // Starts on partial 1's pitch and oscillator-amplitude lists. These must be set before the
    // records are built, because each graph's initParam copies the current list into its record.
    gCpListFreq = gPitchEnv[0];
    gCpListAmp = gOscAmpEnv[0];

    mFreqView->initParam(&mFreqParam);
    mAmpView->initParam(&mAmpParam);
    mWaveMonitor->initParam(&mWaveParam);

    setOn(*mFreqLogSw, true);
    setOn(*mFreqLinSw, false);
    setOn(*mAmpLogSw, true);
    setOn(*mAmpLinSw, false);
    // Lights only the button for zoom step 11.
    setScaleButtons(11);
    // Pitch and VCA start on, their partners off, so exactly one of each pair is selected.
    setOn(*mPitchSw, true);
    setOn(*mVcfCutoffSw, false);
    setOn(*mOscAmpSw, false);
    setOn(*mVcaSw, true);
    // Nothing can be undone yet; freqEdit and ampEdit enable these buttons after edits.
    for (auto* b : {mPitchUndoSw.get(), mPitchRedoSw.get(), mAmpUndoSw.get(), mAmpRedoSw.get()})
        b->setEnabled(false);
}

void EnvEditView::willAppear()
{
    // Undo history is not offered across showings; the buttons start disabled again.
    for (auto* b : {mPitchUndoSw.get(), mPitchRedoSw.get(), mAmpUndoSw.get(), mAmpRedoSw.get()})
        b->setEnabled(false);
    // The stored scales outlive a window, so each showing restores the combos and switches from
    // them.
    select(*mFreqMaxCombo, _freqScale.maxIndex);
    select(*mFreqMinCombo, _freqScale.minIndex);
    select(*mAmpMaxCombo, _ampScale.maxIndex);
    select(*mAmpMinCombo, _ampScale.minIndex);
    // Log on and Lin off show a logarithmic choice, the reverse a linear one.
    setOn(*mFreqLogSw, !_freqScale.linear);
    setOn(*mFreqLinSw, _freqScale.linear);
    setOn(*mAmpLogSw, !_ampScale.linear);
    setOn(*mAmpLinSw, _ampScale.linear);
    // Only the slider's value is clamped to its range; gScrollPos itself is left as it is.
    mScroll->setValue(std::min(gScrollPos, kScrollMax), juce::dontSendNotification);
    updateFixPartialNum();
}

void EnvEditView::update()
{
    showEnv();
    mFreqView->update();
    mAmpView->update();
    mWaveMonitor->update();
    refreshTitle();
}

void EnvEditView::updateFixPartialNum()
{
    // The combo follows the global partial only when it is in range; otherwise it keeps its
    // choice.
    if (gCurEditPartialId >= 0 && gCurEditPartialId < kEnvPartials)
        select(*mDisplayPartialCombo, gCurEditPartialId);
    // Rebinds the lists to the voice being edited now, before everything is refreshed.
    korvo::editor::BindEnvelopeLists(gpCurEditVoice);
    update();
}

// Points the shared lists at the combo's partial and the selected source, then updates the
// records. For example, partial 3 with Cutoff and VCA on uses gVcfEnv[2] and gVCAEnv[2]. If
// nothing is selected, or neither switch of a pair is on, those lists stay as they were and only
// the repaints happen.
void EnvEditView::showEnv()
{
    const int b = mDisplayPartialCombo->getSelectedItemIndex();
    if (b >= 0 && b < kEnvPartials) {
        if (mPitchSw->getToggleState()) {
            gCpListFreq = gPitchEnv[b];
            korvo::editor::UpdateFreqEnv(mFreqParam, gCurEditPartialId, true);
        } else if (mVcfCutoffSw->getToggleState()) {
            gCpListFreq = gVcfEnv[b];
            korvo::editor::UpdateFreqEnv(mFreqParam, gCurEditPartialId, false);
        }
        if (mOscAmpSw->getToggleState()) {
            gCpListAmp = gOscAmpEnv[b];
            korvo::editor::UpdateAmpEnv(mAmpParam, gCurEditPartialId, true);
        } else if (mVcaSw->getToggleState()) {
            gCpListAmp = gVCAEnv[b];
            korvo::editor::UpdateAmpEnv(mAmpParam, gCurEditPartialId, false);
        }
    }
    mFreqView->repaint();
    mAmpView->repaint();
    mWaveMonitor->repaint();
}

void EnvEditView::freqEdit()
{
    // Runs on FREQ_POINT_EDIT. The buttons follow the current list's undo and redo stacks and are
    // disabled when there is no list.
    const ControlPointList* list = mFreqParam.m_cpList;
    mPitchUndoSw->setEnabled(list != nullptr && !list->IsUndoEmpty());
    mPitchRedoSw->setEnabled(list != nullptr && !list->IsRedoEmpty());
}

void EnvEditView::ampEdit()
{
    const ControlPointList* list = mAmpParam.m_cpList;
    mAmpUndoSw->setEnabled(list != nullptr && !list->IsUndoEmpty());
    mAmpRedoSw->setEnabled(list != nullptr && !list->IsRedoEmpty());
}

void EnvEditView::onPitch()
{
    // The click has already flipped Pitch, and Cutoff takes the opposite state, so one of the pair
    // is on after each click.
    setOn(*mVcfCutoffSw, !mPitchSw->getToggleState());
    update();
}

void EnvEditView::onVcfCutoff()
{
    setOn(*mPitchSw, !mVcfCutoffSw->getToggleState());
    update();
}

void EnvEditView::onOscAmp()
{
    setOn(*mVcaSw, !mOscAmpSw->getToggleState());
    update();
}

void EnvEditView::onVca()
{
    setOn(*mOscAmpSw, !mVcaSw->getToggleState());
    update();
}

// Sets the switch, the record's y mode and the stored scale together, so a later window opens with
// the same scale. Only a repaint is needed, because no data changes.
void EnvEditView::onFreqLog()
{
    setOn(*mFreqLogSw, true);
    mFreqParam.m_bYLog = 1;
    _freqScale.linear = false;
    setOn(*mFreqLinSw, false);
    mFreqView->repaint();
}

void EnvEditView::onFreqLin()
{
    setOn(*mFreqLinSw, true);
    mFreqParam.m_bYLog = 0;
    _freqScale.linear = true;
    setOn(*mFreqLogSw, false);
    mFreqView->repaint();
}

void EnvEditView::onAmpLog()
{
    setOn(*mAmpLogSw, true);
    mAmpParam.m_bYLog = 1;
    _ampScale.linear = false;
    setOn(*mAmpLinSw, false);
    mAmpView->repaint();
}

void EnvEditView::onAmpLin()
{
    setOn(*mAmpLinSw, true);
    mAmpParam.m_bYLog = 0;
    _ampScale.linear = true;
    setOn(*mAmpLogSw, false);
    mAmpView->repaint();
}

namespace {

// A range combo's choice into the record and the stored choice; no selection changes nothing.
void applyRange(juce::ComboBox& combo, const float* table, int count, double& value, int& stored)
{
    const int index = combo.getSelectedItemIndex();
    if (index < 0 || index >= count)
        return;
    // For example, choosing the third item of the frequency max combo stores index 2 in
    // _freqScale.maxIndex and puts that table entry into the record.
    value = korvo::editor::RangeValue(table, count, index, value);
    stored = index;
}

} // namespace

void EnvEditView::onComboFreqMax()
{
    applyRange(*mFreqMaxCombo, freqMaxData, kFreqMaxCount, mFreqParam.m_maxValueY,
               _freqScale.maxIndex);
    mFreqView->repaint();
}

void EnvEditView::onComboFreqMin()
{
    applyRange(*mFreqMinCombo, freqMinData, kFreqMinCount, mFreqParam.m_minValueY,
               _freqScale.minIndex);
    mFreqView->repaint();
}

void EnvEditView::onComboAmpMax()
{
    applyRange(*mAmpMaxCombo, ampMaxData, kAmpMaxCount, mAmpParam.m_maxValueY, _ampScale.maxIndex);
    mAmpView->repaint();
}

void EnvEditView::onComboAmpMin()
{
    applyRange(*mAmpMinCombo, ampMinData, kAmpMinCount, mAmpParam.m_minValueY, _ampScale.minIndex);
    mAmpView->repaint();
}

void EnvEditView::onComboDisplayPartial()
{
    // Selections outside the partial range are ignored.
    const int index = mDisplayPartialCombo->getSelectedItemIndex();
    if (index < 0 || index >= kEnvPartials)
        return;
    if (index != gCurEditPartialId)
        gCurEditPartialId = index;
    // Nothing is updated here directly: listeners redraw in reply, and that includes this view
    // through its own ChangePartialNum observer.
    korvo::NotificationCenter::defaultCenter().postNotification("ChangePartialNum", this);
}

void EnvEditView::setScaleButtons(int step)
{
    // Lights the single button that zoomRB gives for the step and turns the others off; a step
    // outside 0 to 13 lights none.
    for (int i = 0; i < 14; ++i)
        setOn(*mScaleBtnTbl[zoomRB[i].button], i == step);
}

void EnvEditView::onScale(int step)
{
    // Out-of-range steps are ignored. Otherwise the buttons, then gRange, then every graph's x
    // range follow the new step.
    if (step < 0 || step >= 14)
        return;
    setScaleButtons(step);
    gRange = zoomRB[step].seconds;
    ChangeXZoom();
}

void EnvEditView::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // WheelZoom reports whether the zoom moved; when it did not, nothing else happens.
    if (!korvo::editor::WheelZoom(korvo::controls::scrollingDeltaFromJuce(wheel.deltaY)))
        return;
    // The buttons are lit from gCurZoom, then ChangeXZoom applies gRange to the graphs.
    setScaleButtons(gCurZoom);
    ChangeXZoom();
}

void EnvEditView::ChangeXZoom()
{
    // Each record takes the new range before its view updates, and the wave monitor follows last;
    // the scroll position is kept.
    SetXRangeEnv(&mFreqParam, gRange);
    mFreqView->update();
    mFreqView->repaint();
    SetXRangeEnv(&mAmpParam, gRange);
    mAmpView->update();
    mAmpView->repaint();
    mWaveMonitor->update();
    mWaveMonitor->repaint();
}

void EnvEditView::onScroll(int value)
{
    // Called from the slider, whose value was already set by the drag; the two graphs repaint at
    // the new position.
    gScrollPos = value;
    mFreqView->repaint();
    mAmpView->repaint();
}

void EnvEditView::onScrollLeft()
{
    // The new position is computed from the current one and the zoom range.
    scrollTo(korvo::editor::ScrollLeftPos(gScrollPos, gRange));
}

void EnvEditView::onScrollRight()
{
    scrollTo(korvo::editor::ScrollRightPos(gScrollPos, gRange));
}

void EnvEditView::scrollTo(int pos)
{
    gScrollPos = pos;
    // Set without notification, so onScroll does not run a second time.
    mScroll->setValue(std::min(gScrollPos, kScrollMax), juce::dontSendNotification);
    mFreqView->repaint();
    mAmpView->repaint();
    mWaveMonitor->repaint();
}

void EnvEditView::onWaveMonitorPulse()
{
    magnifyWave(2.0);
}

void EnvEditView::onWaveMonitorMinus()
{
    magnifyWave(0.5);
}

void EnvEditView::magnifyWave(double factor)
{
    // Each + doubles and each - halves the monitor's vertical magnification, for example 1 to 2 to
    // 4 and back to 2; nothing here bounds it.
    mWaveParam.m_waveMagY *= factor;
    update();
    mWaveMonitor->repaint();
}

void EnvEditView::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xffe8e8e8));
}

void EnvEditView::refreshTitle()
{
    // Without a delegate no title is set. An instrument with no name text shows as "NO NAME".
    if (delegate != nullptr)
        delegate->setTitle(
            korvo::editor::EnvEditTitle(InstrumentNameText(g_curEditInst).value_or("NO NAME"),
                                        g_curEditInst, gCurEditPartialId));
}
