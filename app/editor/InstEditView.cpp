/*
 * Builds and drives the instrument edit panel for slot g_curEditInst. layOut places every control
 * at a fixed position. initParam configures the value boxes and partial switches from their
 * tables, registers for "ChangePartialNum" and "AudioStop", and runs update, which copies the
 * current voice record into the controls. Edits flow back the other way: value boxes call
 * changeTextBox, partial switches call changeValue, and the combo and check-box handlers write the
 * partial records under KitLockGuard. m_param points into mVoicePrm, the eight partial records of
 * gpCurEditVoice, and setPeriodicPartialParam re-points it. The audition controls forward to
 * m_audition, which reports back through the two title callbacks.
 */
#include "app/editor/InstEditView.h"

#include "app/editor/model/EditorGlobals.h"
#include "app/editor/model/InstEditParams.h"
#include "app/graph/JuceGraphicsContext.h"
#include "app/graph/Palette.h"
#include "app/mixer/MainView2.h"
#include "app/shell/Storyboard.h"
#include "engine/file/InstParamFile.h"
#include "engine/file/TextConversion.h"
#include "engine/model/KitGlobals.h"
#include "engine/model/VoiceParam.h"
#include "engine/synth/KitLock.h"
#include "platform/api/NotificationCenter.h"

namespace {

namespace palette = korvo::graph::palette;

// The item index is used directly as a WAVE_TYPE in onOscCombo and update. Item ids are index + 1
// because JUCE reserves id 0 for "nothing selected".
const char* const kWaveItems[] = {"NOP",    "Sine",     "Saw",   "Triangle",
                                  "Square", "Metallic", "Noise", "Noise2"};
// The selected index is cast to AMP_MOD and stored in partial 0's m_ampModSource.
const char* const kModItems[] = {"None",      "Partial 2", "Partial 3", "Partial 4",
                                 "Partial 5", "Partial 6", "Partial 7", "Partial 8"};

// The seven buttons opening the envelope, biquad and wave-shape windows: outlet, title and
// the segue whose window they open (hidden while no window registered it).
struct EditorButtonSpec
{
    const char* outlet;
    const char* title;
    const char* segue;
    juce::Rectangle<int> frame;
};
// The order matters: onEditorButton maps the position 0..6 to a delegate call, so a reordered row
// would open the wrong window.
const EditorButtonSpec kEditorButtons[7] = {
    {"mPitchEnvSw", "Pitch Env", "ShowEnvelope", {210, 200, 110, 24}},
    {"mOscAmpEnvSw", "Osc Amp Env", "ShowEnvelope", {326, 200, 110, 24}},
    {"mVcfEnvSw", "VCF Env", "ShowEnvelope", {690, 190, 76, 24}},
    {"mVcaEnvSw", "VCA Env", "ShowEnvelope", {772, 190, 76, 24}},
    {"mBiQuad1Sw", "BiQuad 1", "ShowBiquad", {596, 76, 84, 22}},
    {"mBiQuad2Sw", "BiQuad 2", "ShowBiquad", {596, 104, 84, 22}},
    {"mWaveShapeSw", "Wave Shape", "ShowWaveShape", {596, 132, 84, 22}},
};

// Where each value box sits (ids 1..21).
juce::Rectangle<int> boxFrame(int id)
{
    // Ids 11 to 18 form one column, one box per partial row, 28 px apart: id 11 sits at y 64 and
    // id 18 at y 260.
    if (id >= 11 && id <= 18)
        return {118, 64 + (id - 11) * 28, 70, 22};
    switch (id) {
    case 1:
        return {270, 138, 70, 22};
    case 2:
        return {270, 110, 70, 22};
    case 3:
        return {270, 166, 70, 22};
    case 4:
        return {530, 76, 60, 22};
    case 5:
        return {530, 104, 60, 22};
    case 6:
        return {760, 128, 80, 22};
    case 7:
        return {760, 156, 80, 22};
    case 8:
        return {270, 72, 50, 30};
    case 9:
        return {760, 100, 80, 22};
    case 10:
        return {760, 72, 80, 22};
    case 19:
        return {118, 296, 70, 22};
    case 20:
        return {118, 324, 70, 22};
    // Any id not listed, including an out-of-range one, lands here. layOut only asks for ids taken
    // from the value-box table.
    default: // 21
        return {730, 240, 70, 22};
    }
}

std::unique_ptr<CParamTextBox1> makeBox(int id)
{
    switch (id) {
    case 2:
        return std::make_unique<CParamTextBox2>();
    case 4:
    case 5:
        return std::make_unique<CParamTextBox3>();
    case 8:
        return std::make_unique<CParamTextBoxWithStepper>();
    case 10:
        return std::make_unique<CParamTextCutoff>();
    case 20:
        return std::make_unique<CParamTextBoxPan>();
    default:
        return std::make_unique<CParamTextBox1>();
    }
}

// A switch's place: row of its partial, column solo / mute / select.
juce::Rectangle<int> switchFrame(int id)
{
    // Ids 38 and up are the select column at x 40, one per partial row: id 38 sits at y 64 and id
    // 45 at y 260.
    if (id >= 38)
        return {40, 64 + (id - 38) * 28, 22, 22};
    // Ids 22..37 alternate solo (even) and mute (odd) for partial (id − 22) / 2. For example, id
    // 27 gives partial 2 and, being odd, the mute column: x 92, y 64 + 2 × 28 = 120.
    const int partial = (id - 22) / 2;
    const int x = (id % 2 == 0) ? 66 : 92;
    return {x, 64 + partial * 28, 22, 22};
}

// True only when g_curEditInst indexes a non-null entry of gVoiceParam. initParam and onInstName
// check it before dereferencing that entry.
bool validSlot()
{
    return g_curEditInst >= 0 && g_curEditInst < static_cast<int>(gVoiceParam.size()) &&
           gVoiceParam[static_cast<std::size_t>(g_curEditInst)] != nullptr;
}

// Shared by the constructor and setDurationTitle, which writes this text again each time it
// recolours the button.
const juce::String kDurationTitle = "PLAY\r(duration)";

} // namespace

std::string InstEditDisplayName(int slot)
{
    // Falls back to "?" when the slot yields no name text.
    return InstrumentNameText(slot).value_or("?");
}

PlayDurationButton::PlayDurationButton(Audition& audition)
    : juce::TextButton(kDurationTitle), m_audition(audition)
{
}

void PlayDurationButton::mouseDown(const juce::MouseEvent&)
{
    // Not passed on: the button sounds while held and sends no action.
    m_audition.durationPress();
}

// Pairs with durationPress in mouseDown; like it, the release is not passed on to the button.
void PlayDurationButton::mouseUp(const juce::MouseEvent&)
{
    m_audition.durationRelease();
}

// m_audition is built first from the engine and timer. The title callbacks are hooked only after
// layOut, because they dereference m_playButton and m_durationButton, which layOut creates.
InstEditView::InstEditView(AuditionEngine& engine, AuditionTimer& timer) : m_audition(engine, timer)
{
    setLookAndFeel(&m_lookAndFeel);
    setSize(kWidth, kHeight);
    layOut();
    m_audition.onPlayTitle = [this](bool running) { setPlayTitle(running); };
    m_audition.onDurationTitle = [this](bool held) { setDurationTitle(held); };
}

InstEditView::~InstEditView()
{
    // Drops the observers that initParam registered. The title callbacks capture this, so they are
    // cleared before the members go.
    korvo::NotificationCenter::defaultCenter().removeObserver(this);
    m_audition.onPlayTitle = nullptr;
    m_audition.onDurationTitle = nullptr;
    // Detaches m_lookAndFeel before that member is destroyed, since JUCE asserts when a
    // LookAndFeel dies while still in use.
    setLookAndFeel(nullptr);
}

// m_labels owns every label. The returned reference stays valid when the vector grows, because
// each unique_ptr keeps its Label at a fixed address.
juce::Label& InstEditView::addLabel(const juce::String& text, juce::Rectangle<int> frame)
{
    auto label = std::make_unique<juce::Label>(juce::String(), text);
    label->setFont(juce::Font(12.0f));
    label->setBounds(frame);
    addAndMakeVisible(label.get());
    m_labels.push_back(std::move(label));
    return *m_labels.back();
}

// The caller's unique_ptr becomes the owner. action is a member pointer called on each click, for
// example &InstEditView::onRepeatButton.
juce::ToggleButton& InstEditView::addCheckBox(std::unique_ptr<juce::ToggleButton>& box,
                                              const char* outlet, const juce::String& text,
                                              juce::Rectangle<int> frame,
                                              void (InstEditView::*action)())
{
    box = std::make_unique<juce::ToggleButton>(text);
    box->setComponentID(outlet);
    box->setBounds(frame);
    box->onClick = [this, action] { (this->*action)(); };
    addAndMakeVisible(box.get());
    return *box;
}

// All positions are absolute within kWidth × kHeight. Component IDs carry the outlet names that
// other code looks controls up by.
void InstEditView::layOut()
{
    addLabel("Name", {10, 10, 50, 22});
    m_instName = std::make_unique<CommitTextField>("mInstName");
    m_instName->setComponentID("mInstName");
    m_instName->setBounds(60, 10, 220, 22);
    m_instName->onCommit = [this] { onInstName(); };
    addAndMakeVisible(m_instName.get());

    addLabel("Sel", {36, 44, 30, 18});
    addLabel("Solo", {62, 44, 30, 18});
    addLabel("Mute", {88, 44, 30, 18});
    addLabel("Level", {130, 44, 50, 18});
    for (int i = 0; i < 8; ++i)
        addLabel("P" + juce::String(i + 1), {8, 64 + i * 28, 30, 22});
    addLabel("Voice", {40, 296, 70, 22});
    addLabel("Pan", {40, 324, 70, 22});

    addLabel("Wave", {210, 44, 60, 22});
    m_oscCombo = std::make_unique<juce::ComboBox>("mOscCombo");
    m_oscCombo->setComponentID("mOscCombo");
    for (int i = 0; i < 8; ++i)
        m_oscCombo->addItem(kWaveItems[i], i + 1);
    m_oscCombo->setEditableText(false);
    m_oscCombo->setBounds(270, 44, 110, 22);
    m_oscCombo->onChange = [this] { onOscCombo(); };
    addAndMakeVisible(m_oscCombo.get());

    m_metalButton = std::make_unique<juce::TextButton>("Metal");
    m_metalButton->setComponentID("mMetalButtom");
    m_metalButton->setBounds(386, 44, 60, 22);
    // Opens the metallic window through the delegate. update and onOscCombo enable this button
    // only while the partial's wave is Metallic.
    m_metalButton->onClick = [this] {
        if (delegate != nullptr)
            delegate->showMetallic();
    };
    addAndMakeVisible(m_metalButton.get());

    addLabel("Note", {210, 76, 60, 22});
    addLabel("Detune", {210, 110, 60, 22});
    addLabel("Duty", {210, 138, 60, 22});
    addLabel("Amp Env", {210, 166, 60, 22});

    addCheckBox(m_parallelSw, "mBiQuadParallelSw", "Parallel", {460, 44, 90, 22},
                &InstEditView::onBiQuadParallelSw);
    addCheckBox(m_seriseSw, "mBiQuadSeriseSw", "Serial", {556, 44, 90, 22},
                &InstEditView::onBiQuadSeriseSw);
    addCheckBox(m_biQuadThru1Sw, "mBiQuadThru1Sw", "Thru", {460, 76, 66, 22},
                &InstEditView::onBiQuadThru1Sw);
    addCheckBox(m_biQuadThru2Sw, "mBiQuadThru2Sw", "Thru", {460, 104, 66, 22},
                &InstEditView::onBiQuadThru2Sw);
    addCheckBox(m_waveShapeThruSw, "mWaveShapeThruSw", "Shape Thru", {460, 132, 110, 22},
                &InstEditView::onWaveShapeThruSw);
    addCheckBox(m_vcfThruSw, "mVcfThruSw", "VCF Thru", {690, 44, 120, 22},
                &InstEditView::onVcfThruSw);
    addLabel("Cutoff", {690, 72, 70, 22});
    addLabel("Reso", {690, 100, 70, 22});
    addLabel("Env Depth", {690, 128, 70, 22});
    addLabel("Vel Depth", {690, 156, 70, 22});

    // Added hidden through addChildComponent; update shows each button only while its segue is
    // registered.
    for (std::size_t i = 0; i < m_editorButtons.size(); ++i) {
        const EditorButtonSpec& spec = kEditorButtons[i];
        auto& button = m_editorButtons[i];
        button = std::make_unique<juce::TextButton>(spec.title);
        button->setComponentID(spec.outlet);
        button->setBounds(spec.frame);
        // The position is captured by value as an int; the lambda must not capture the loop
        // counter.
        const int which = static_cast<int>(i);
        button->onClick = [this, which] { onEditorButton(which); };
        addChildComponent(button.get());
    }

    addLabel("AM Source", {460, 240, 70, 22});
    m_xCombo = std::make_unique<juce::ComboBox>("mXCombo");
    m_xCombo->setComponentID("mXCombo");
    for (int i = 0; i < 8; ++i)
        m_xCombo->addItem(kModItems[i], i + 1);
    m_xCombo->setEditableText(false);
    m_xCombo->setBounds(530, 240, 110, 22);
    m_xCombo->onChange = [this] { onModCombo(); };
    addAndMakeVisible(m_xCombo.get());
    addLabel("DC Offset", {650, 240, 76, 22});

    // Entry id n fills m_boxes[n − 1], so table ids must lie in 1..21. A repeated id would replace
    // the earlier box and leave another slot empty.
    for (const ValueBoxSpec& spec : valueBoxTable()) {
        auto& box = m_boxes[static_cast<std::size_t>(spec.id - 1)];
        box = makeBox(spec.id);
        box->setComponentID(spec.outlet);
        box->setBounds(boxFrame(spec.id));
        addAndMakeVisible(box.get());
    }
    // Switches are created in table order, but their ids are set only in initParam. Until then
    // partialSwitch cannot find them, which is why update must not run before initParam.
    for (std::size_t i = 0; i < m_switches.size(); ++i) {
        const PartialSwitchSpec& spec = partialSwitchTable()[i];
        auto& sw = m_switches[i];
        sw = std::make_unique<CBgButton1>();
        sw->setComponentID(spec.outlet);
        sw->setBounds(switchFrame(spec.id));
        addAndMakeVisible(sw.get());
    }

    m_playButton = std::make_unique<juce::TextButton>("PLAY");
    m_playButton->setComponentID("mPlayButton");
    m_playButton->setBounds(210, 300, 70, 40);
    m_playButton->onClick = [this] { onPlayButton(); };
    addAndMakeVisible(m_playButton.get());
    m_stopButton = std::make_unique<juce::TextButton>("STOP");
    m_stopButton->setComponentID("mStopButton");
    m_stopButton->setBounds(286, 300, 70, 40);
    m_stopButton->onClick = [this] { onStopButton(); };
    addAndMakeVisible(m_stopButton.get());
    m_latchButton = std::make_unique<juce::TextButton>("HOLD");
    m_latchButton->setComponentID("mDurationButton");
    m_latchButton->setBounds(362, 300, 70, 40);
    m_latchButton->onClick = [this] { onDurationButton(); };
    addAndMakeVisible(m_latchButton.get());
    // No onClick is set: the button drives m_audition from its own mouse handlers.
    m_durationButton = std::make_unique<PlayDurationButton>(m_audition);
    m_durationButton->setComponentID("mPlayDurationButton");
    m_durationButton->setBounds(438, 300, 90, 40);
    addAndMakeVisible(m_durationButton.get());
    // Applies the idle colours now that both buttons exist.
    setDurationTitle(false);
    setPlayTitle(false);

    addCheckBox(m_repeatSw, "mRepeatSw", "Repeat", {540, 300, 80, 22},
                &InstEditView::onRepeatButton);
    addLabel("ms", {626, 300, 40, 22});
    m_timeText = std::make_unique<CommitTextField>("mTimeText");
    m_timeText->setComponentID("mTimeText");
    m_timeText->setBounds(660, 300, 60, 22);
    m_timeText->onCommit = [this] { onTimeText(); };
    addAndMakeVisible(m_timeText.get());
    addLabel("Vel", {730, 300, 40, 22});
    m_velocityText = std::make_unique<CommitTextField>("mVelocityText");
    m_velocityText->setComponentID("mVelocityText");
    m_velocityText->setBounds(770, 300, 50, 22);
    m_velocityText->onCommit = [this] { onVelocityText(); };
    addAndMakeVisible(m_velocityText.get());
}

// Maps ids 1..21 to m_boxes[id − 1]; any other id gives null.
CParamTextBox1* InstEditView::box(int id) const
{
    return id >= 1 && id <= 21 ? m_boxes[static_cast<std::size_t>(id - 1)].get() : nullptr;
}

// A linear search that returns null when no id matches. update and UpdateSoloMute dereference the
// result, so ids 22..45 must all be assigned.
CBgButton1* InstEditView::partialSwitch(int id) const
{
    for (const auto& sw : m_switches)
        if (sw->getId() == id)
            return sw.get();
    return nullptr;
}

void InstEditView::paint(juce::Graphics& g)
{
    g.fillAll(korvo::graph::toJuceColour(palette::windowBackgroundColor));
}

// Must run once after construction: update and the change callbacks depend on the ranges,
// delegates and ids set here.
void InstEditView::initParam()
{
    for (const ValueBoxSpec& spec : valueBoxTable()) {
        CParamTextBox1* b = box(spec.id);
        // An entry with textOffset 0 uses the four-argument overload.
        if (spec.textOffset != 0)
            b->setMin(spec.min, spec.max, spec.coef, spec.format, spec.textOffset);
        else
            b->setMin(spec.min, spec.max, spec.coef, spec.format);
    }
    for (std::size_t i = 0; i < m_switches.size(); ++i)
        m_switches[i]->setImageON(partialSwitchTable()[i].onImage, "WhiteBack");
    // Both combos reset without notification, so no handler writes into a record here.
    m_oscCombo->setSelectedItemIndex(0, juce::dontSendNotification);
    m_xCombo->setSelectedItemIndex(0, juce::dontSendNotification);
    for (const ValueBoxSpec& spec : valueBoxTable()) {
        box(spec.id)->setDelegate(this);
        box(spec.id)->setPrmID(spec.id);
    }
    for (std::size_t i = 0; i < m_switches.size(); ++i) {
        m_switches[i]->setDelegate(this);
        m_switches[i]->setId(partialSwitchTable()[i].id);
    }
    // Solo and mute state start from defaults on every initParam.
    m_soloMute = PartialSoloMute();
    // Without a valid slot mVoicePrm is left as it was; update fills it from gpCurEditVoice
    // whenever that is not null.
    if (validSlot())
        for (int i = 0; i < 8; ++i)
            mVoicePrm[static_cast<std::size_t>(i)] = &gpCurEditVoice->m_partialParam[i];

    auto& center = korvo::NotificationCenter::defaultCenter();
    center.addObserver(this, "ChangePartialNum", nullptr,
                       [this](const korvo::Notification&) { changePartialSelect(); });
    center.addObserver(this, "AudioStop", nullptr,
                       [this](const korvo::Notification&) { audioStop(); });
    // Runs after both observers are registered, so the "ChangePartialNum" that
    // setPeriodicPartialParam posts can reach changePartialSelect.
    update();
}

void InstEditView::update()
{
    // With no voice being edited, every control keeps what it showed.
    if (gpCurEditVoice == nullptr)
        return;
    for (int i = 0; i < 8; ++i)
        mVoicePrm[static_cast<std::size_t>(i)] = &gpCurEditVoice->m_partialParam[i];
    // Clamped only locally, so gCurEditPartialId itself is not changed; a stored 9 shows partial 7
    // (switch id 45).
    const int selected = std::clamp(gCurEditPartialId, 0, 7);
    for (int i = 0; i < 8; ++i)
        partialSwitch(38 + i)->setValue(i == selected ? 1 : 0);
    // Must run before *m_param is read, so m_param points at the selected partial of the current
    // voice.
    setPeriodicPartialParam();

    const PartialParam& p = *m_param;
    m_oscCombo->setSelectedItemIndex(static_cast<int>(p.m_type), juce::dontSendNotification);
    m_metalButton->setEnabled(p.m_type == Metallic);
    for (int id = 1; id <= 21; ++id)
        box(id)->setValue(static_cast<float>(valueBoxField(*gpCurEditVoice, selected, id)));
    setCheck(m_waveShapeThruSw.get(), p.m_waveShaping.m_bThru);
    setCheck(m_biQuadThru1Sw.get(), p.m_biquad1.m_bThru);
    setCheck(m_biQuadThru2Sw.get(), p.m_biquad2.m_bThru);
    setCheck(m_vcfThruSw.get(), p.m_vcfParam.m_bThru);
    // m_filterConnection 0 checks Parallel and any other value checks Serial, so exactly one of
    // the pair is on.
    setCheck(m_seriseSw.get(), p.m_filterConnection != 0);
    setCheck(m_parallelSw.get(), p.m_filterConnection == 0);
    // The AM source is always read from partial 0, whatever partial is selected, the same record
    // onModCombo writes.
    m_xCombo->setSelectedItemIndex(static_cast<int>(mVoicePrm[0]->m_ampModSource),
                                   juce::dontSendNotification);

    UpdateSoloMute();

    m_timeText->setCommittedText(juce::String(gDuration));
    m_repeatSw->setToggleState(gbRepeatPlay != 0, juce::dontSendNotification);
    m_velocityText->setCommittedText(juce::String(gVelocity));

    const std::string name = InstEditDisplayName(g_curEditInst);
    m_instName->setCommittedText(juce::String::fromUTF8(name.c_str()));
    // For example, slot 0 named "Kick" gives the title "Kick [1]".
    if (delegate != nullptr)
        delegate->setTitle(name + " [" + std::to_string(g_curEditInst + 1) + "]");

    // Rechecked on every update, so a segue registered later makes its button appear.
    for (std::size_t i = 0; i < m_editorButtons.size(); ++i)
        m_editorButtons[i]->setVisible(korvo::app::isSegueRegistered(kEditorButtons[i].segue));
}

void InstEditView::setCheck(juce::ToggleButton* box, bool on)
{
    box->setToggleState(on, juce::dontSendNotification);
}

void InstEditView::setPeriodicPartialParam()
{
    // m_param is remembered to detect a change of partial. A record reload is found by comparing
    // the slot's replacement counter with the one seen on the last call for the same slot: for
    // example, a counter at 2 last time and 3 now.
    PartialParam* const before = m_param;
    m_param = mVoicePrm[static_cast<std::size_t>(std::clamp(gCurEditPartialId, 0, 7))];
    // A record replaced by an instrument load counts as a new partial too.
    const int replacements = korvo::file::slotRecordReplacements(g_curEditInst);
    const bool reloaded = g_curEditInst == m_lastSlot && replacements != m_lastReplacements;
    m_lastSlot = g_curEditInst;
    m_lastReplacements = replacements;
    // When changePartialSelect answers with update, this runs again with the same m_param and
    // counters and posts nothing, so the exchange stops after one round.
    if (m_param != before || reloaded)
        korvo::NotificationCenter::defaultCenter().postNotification("ChangePartialNum", this);
}

// Observes "ChangePartialNum", including the one this view posts, then re-points m_param and
// refreshes every control.
void InstEditView::changePartialSelect()
{
    m_param = mVoicePrm[static_cast<std::size_t>(std::clamp(gCurEditPartialId, 0, 7))];
    update();
}

void InstEditView::setPartialSelectSw(int n)
{
    // Out-of-range partials are ignored.
    if (n < 0 || n > 7)
        return;
    for (int i = 0; i < 8; ++i)
        partialSwitch(38 + i)->setValue(i == n ? 1 : 0);
    // The global is written before setPeriodicPartialParam, which reads it to pick the new
    // partial.
    gCurEditPartialId = n;
    setPeriodicPartialParam();
    update();
}

void InstEditView::setSoloSw(int n)
{
    m_soloMute.SoloProc(n);
    UpdateSoloMute();
}

void InstEditView::setMuteSw(int n)
{
    m_soloMute.MuteProc(n);
    UpdateSoloMute();
}

// Switch 22 + 2i shows partial i's solo and switch 23 + 2i its mute. writeMutes then copies the
// state into the edited voice.
void InstEditView::UpdateSoloMute()
{
    for (int i = 0; i < 8; ++i) {
        partialSwitch(22 + 2 * i)->setValue(m_soloMute.m_bSoloSelfOn[static_cast<std::size_t>(i)]);
        partialSwitch(23 + 2 * i)->setValue(m_soloMute.m_bMuteSelfOn[static_cast<std::size_t>(i)]);
    }
    if (gpCurEditVoice != nullptr)
        m_soloMute.writeMutes(*gpCurEditVoice);
}

void InstEditView::changeTextBox(CParamTextBox1* b)
{
    if (gpCurEditVoice == nullptr)
        return;
    // The box's prm id, set in initParam, picks the field, and the value goes to the selected
    // partial.
    setValueBoxField(*gpCurEditVoice, std::clamp(gCurEditPartialId, 0, 7), b->getPrmID(),
                     static_cast<double>(b->getValue()));
}

void InstEditView::changeValue(CBgButton1* button)
{
    const int id = button->getId();
    // For example, id 31 is odd, so it mutes partial (31 − 23) / 2 = 4. Ids outside 22..45 do
    // nothing.
    if (id >= 22 && id <= 37) {
        if (id % 2 == 0)
            setSoloSw((id - 22) / 2);
        else
            setMuteSw((id - 23) / 2);
    } else if (id >= 38 && id <= 45) {
        setPartialSelectSw(id - 38);
    }
}

void InstEditView::onOscCombo()
{
    const int index = m_oscCombo->getSelectedItemIndex();
    // An index of −1 means nothing is selected.
    if (index < 0 || m_param == nullptr)
        return;
    {
        // The lock is held only for the write; the button update happens after it is released.
        KitLockGuard kit;
        m_param->m_type = static_cast<WAVE_TYPE>(index);
    }
    m_metalButton->setEnabled(index == Metallic);
}

void InstEditView::onModCombo()
{
    const int index = m_xCombo->getSelectedItemIndex();
    // Only partial 0's record is written, which is why the check is on mVoicePrm[0] and not
    // m_param.
    if (index < 0 || mVoicePrm[0] == nullptr)
        return;
    KitLockGuard kit;
    mVoicePrm[0]->m_ampModSource = static_cast<AMP_MOD>(index);
}

void InstEditView::onWaveShapeThruSw()
{
    if (m_param == nullptr)
        return;
    KitLockGuard kit;
    m_param->m_waveShaping.m_bThru = m_waveShapeThruSw->getToggleState();
}

void InstEditView::onBiQuadThru1Sw()
{
    if (m_param == nullptr)
        return;
    KitLockGuard kit;
    m_param->m_biquad1.m_bThru = m_biQuadThru1Sw->getToggleState();
}

void InstEditView::onBiQuadThru2Sw()
{
    if (m_param == nullptr)
        return;
    KitLockGuard kit;
    m_param->m_biquad2.m_bThru = m_biQuadThru2Sw->getToggleState();
}

void InstEditView::onVcfThruSw()
{
    if (m_param == nullptr)
        return;
    KitLockGuard kit;
    m_param->m_vcfParam.m_bThru = m_vcfThruSw->getToggleState();
}

void InstEditView::onBiQuadParallelSw()
{
    if (m_param == nullptr)
        return;
    // A click that unchecks the active choice is undone, and the record is left untouched.
    if (!m_parallelSw->getToggleState()) {
        setCheck(m_parallelSw.get(), true); // the pair always has one on
        return;
    }
    {
        KitLockGuard kit;
        m_param->m_filterConnection = FC_PARALLEL;
    }
    setCheck(m_seriseSw.get(), false);
}

void InstEditView::onBiQuadSeriseSw()
{
    if (m_param == nullptr)
        return;
    if (!m_seriseSw->getToggleState()) {
        setCheck(m_seriseSw.get(), true);
        return;
    }
    {
        KitLockGuard kit;
        m_param->m_filterConnection = FC_SERIAL;
    }
    setCheck(m_parallelSw.get(), false);
}

void InstEditView::onEditorButton(int which)
{
    if (delegate == nullptr)
        return;
    // Positions follow kEditorButtons; 6, and any other value, opens the wave-shape window.
    switch (which) {
    case 0:
        delegate->showPitchEnv();
        break;
    case 1:
        delegate->showOscAmpEnv();
        break;
    case 2:
        delegate->showVcfEnv();
        break;
    case 3:
        delegate->showVcaEnv();
        break;
    case 4:
        delegate->showBiquad1();
        break;
    case 5:
        delegate->showBiquad2();
        break;
    default:
        delegate->showWaveShape();
        break;
    }
}

void InstEditView::onRepeatButton()
{
    m_audition.onRepeatButton(m_repeatSw->getToggleState());
}

void InstEditView::onTimeText()
{
    // m_audition parses the text and returns a value, which is written back so the field shows
    // that value.
    const int v = m_audition.onTimeText(m_timeText->getText().toStdString());
    m_timeText->setCommittedText(juce::String(v));
}

void InstEditView::onVelocityText()
{
    const int v = m_audition.onVelocityText(m_velocityText->getText().toStdString());
    m_velocityText->setCommittedText(juce::String(v));
}

void InstEditView::onInstName()
{
    if (!validSlot())
        return;
    // The text is converted to a wide string before it is stored under the lock.
    const std::wstring name = cnvNSStringToWstring(m_instName->getText().toStdString());
    {
        KitLockGuard kit;
        gVoiceParam[static_cast<std::size_t>(g_curEditInst)]->m_name = name;
    }
    auto& center = korvo::NotificationCenter::defaultCenter();
    // "PrmUpdate" makes InstEditVC refresh this panel through showInst; "PartUpdate" goes to its
    // other observers.
    center.postNotification("PrmUpdate", this);
    center.postNotification("PartUpdate", this);
}

void InstEditView::setPlayTitle(bool running)
{
    // Only the colour follows the running state; the text is always reset to "PLAY".
    const auto colour =
        korvo::graph::toJuceColour(running ? palette::playingTextColor : palette::controlTextColor);
    m_playButton->setColour(juce::TextButton::textColourOffId, colour);
    m_playButton->setColour(juce::TextButton::textColourOnId, colour);
    m_playButton->setButtonText("PLAY");
}

void InstEditView::setDurationTitle(bool held)
{
    // The held state only picks the colour; the text is always reset to kDurationTitle.
    const auto colour =
        korvo::graph::toJuceColour(held ? palette::playingTextColor : palette::controlTextColor);
    m_durationButton->setColour(juce::TextButton::textColourOffId, colour);
    m_durationButton->setColour(juce::TextButton::textColourOnId, colour);
    m_durationButton->setButtonText(kDurationTitle);
}
