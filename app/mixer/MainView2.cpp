/*
 * Builds and keeps the main window's mixer controls in step with the kit's globals. The
 * constructor creates only the master knob. initParts then creates each strip from gInstLevel,
 * gInstPan, gNoteNo and the voice names, and registers for "LoadPrm" and "PrmUpdate" so that
 * update() reloads every control. User edits flow back the other way: knobs arrive through
 * changeValue, note entries through onNoteNum, and name buttons through onInstSw. Changes to the
 * kit globals are made under KitLockGuard, and the MIDI send happens after the lock is released.
 */
#include "app/mixer/MainView2.h"

#include "app/midi/CMidiIn.h"
#include "engine/file/TextConversion.h"
#include "engine/model/KitGlobals.h"
#include "engine/model/VoiceParam.h"
#include "engine/synth/KitLock.h"
#include "engine/synth/SndDrum.h"
#include "platform/api/NotificationCenter.h"

namespace {

// Truncates, after rounding the product to single precision: a level set to 29 is stored
// as 29 x 0.01 = 0.29, and 0.29 x 100 is 28.999999999999996 in double precision; a master
// gain read back as a float (0.7f) would likewise show one position less than it was set to.
int knobPosition(double value)
{
    return static_cast<int>(static_cast<float>(value * 100.0));
}

} // namespace

std::optional<std::string> InstrumentNameText(int slot)
{
    // Rejects out-of-range slots and slots whose record is null before reading any name.
    if (slot < 0 || slot >= static_cast<int>(gVoiceParam.size()) || gVoiceParam[slot] == nullptr)
        return std::nullopt;
    const std::wstring& name = gVoiceParam[slot]->m_name;
    for (const wchar_t c : name) {
        const auto u = static_cast<unsigned long>(c);
        // A code point above 0x10FFFF, or inside the surrogate block, means the wide string is not
        // UTF-32 text, so no name is returned.
        if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF))
            return std::nullopt; // not UTF-32 text
    }
    return korvo::file::toUtf8(name);
}

std::string InstrumentDisplayName(int slot)
{
    const std::optional<std::string> text = InstrumentNameText(slot);
    // Both an invalid name and an empty one fall back to the placeholder.
    return text && !text->empty() ? *text : "NO NAME";
}

juce::Rectangle<int> MainView2::frameFromBottomLeft(int x, int y, int w, int h)
{
    // Flips y from bottom-up to top-down. For example, (975, 128, 60, 60) gives top 226 - 188 =
    // 38.
    return {x, kHeight - (y + h), w, h};
}

juce::Rectangle<int> MainView2::masterKnobFrame()
{
    return frameFromBottomLeft(975, 128, 60, 60);
}

MainView2::MainView2()
{
    setSize(kWidth, kHeight);
    // The master knob exists from construction onward, which is why update() can use it without a
    // null check even before initParts runs.
    m_masterVolume = std::make_unique<CustomKnobViewV>(masterKnobFrame(), "korvo_master_60");
    addAndMakeVisible(m_masterVolume.get());
}

MainView2::~MainView2()
{
    korvo::NotificationCenter::defaultCenter().removeObserver(this);
}

void MainView2::initParts()
{
    for (int i = 0; i < kSlots; ++i) {
        const int x = 59 * i;
        auto& level = mKnob[i];
        // Each level knob is type 0 and carries its slot as id; changeValue dispatches on exactly
        // these two values.
        level = std::make_unique<CustomKnobViewV>(frameFromBottomLeft(20 + x, 150, 40, 40),
                                                  "korvo_orange_40");
        // A stored level of 0.29 displays as 29 here; knobPosition does the conversion.
        level->setCurVal(knobPosition(gInstLevel[i]));
        level->setType(0);
        level->setId(i);
        level->setDelegate(this);
        addAndMakeVisible(level.get());

        auto& pan = mPan[i];
        pan = std::make_unique<CustomKnobViewV>(frameFromBottomLeft(20 + x, 108, 40, 40),
                                                "korvo_white_40");
        pan->setCurVal(knobPosition(gInstPan[i]));
        pan->setType(1);
        pan->setId(i);
        pan->setDelegate(this);
        addAndMakeVisible(pan.get());

        auto& name = mName[i];
        name = std::make_unique<CustomButton1>(
            juce::String::fromUTF8(InstrumentDisplayName(i).c_str()));
        name->setOwnID(i);
        name->setFontHeight(9.0f);
        name->setBounds(frameFromBottomLeft(13 + x, 82, 53, 20));
        CustomButton1* nameButton = name.get();
        // The lambda captures the button's raw pointer. That pointer stays valid because mName
        // owns the button for as long as this view exists.
        name->onClick = [this, nameButton] { onInstSw(nameButton); };
        addAndMakeVisible(name.get());

        auto& note = mNoteNum[i];
        note = std::make_unique<NoteNumField>(i);
        // dontSendNotification keeps this fill from calling onNoteNum, which would otherwise write
        // the value straight back.
        note->setText(juce::String(gNoteNo[i]), juce::dontSendNotification);
        note->setBounds(frameFromBottomLeft(33 + x, 72, 15, 11));
        NoteNumField* field = note.get();
        note->onTextChange = [this, field] { onNoteNum(field); };
        addAndMakeVisible(note.get());

        auto& pad = mPlayButton[i];
        pad = std::make_unique<PlayPad>(i);
        pad->setBounds(frameFromBottomLeft(24 + x, 15, 35, 50));
        PlayPad* padButton = pad.get();
        pad->onClick = [this, padButton] { onPlaySw(padButton); };
        addAndMakeVisible(pad.get());

        auto& channel = mChannel[i];
        channel = std::make_unique<juce::Label>(juce::String(), juce::String(i + 1));
        channel->setEditable(false);
        channel->setJustificationType(juce::Justification::centred);
        channel->setColour(juce::Label::textColourId, juce::Colours::white);
        channel->setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        channel->setColour(juce::Label::outlineColourId, juce::Colours::transparentBlack);
        channel->setBounds(frameFromBottomLeft(26 + x, 194, 26, 17));
        addAndMakeVisible(channel.get());
    }
    // The master gain is read with load() because m_masterGain is atomic.
    m_masterVolume->setCurVal(knobPosition(gDrum.m_masterGain.load()));
    m_masterVolume->setDelegate(this);
    m_masterVolume->setType(2);

    // A repeated initParts rebuilds the controls but must not register the observers a second
    // time; the destructor removes them.
    if (!m_observing) {
        auto& center = korvo::NotificationCenter::defaultCenter();
        center.addObserver(this, "LoadPrm", nullptr,
                           [this](const korvo::Notification&) { update(); });
        center.addObserver(this, "PrmUpdate", nullptr,
                           [this](const korvo::Notification&) { update(); });
        m_observing = true;
    }
}

void MainView2::update()
{
    for (int i = 0; i < kSlots; ++i) {
        // Strips that initParts has not built yet are skipped, but the master knob and the title
        // are still refreshed.
        if (!mKnob[i])
            continue;
        mName[i]->setButtonText(juce::String::fromUTF8(InstrumentDisplayName(i).c_str()));
        mKnob[i]->setCurVal(knobPosition(gInstLevel[i]));
        mPan[i]->setCurVal(knobPosition(gInstPan[i]));
        mNoteNum[i]->setText(juce::String(gNoteNo[i]), juce::dontSendNotification);
    }
    m_masterVolume->setCurVal(knobPosition(gDrum.m_masterGain.load()));
    m_windowTitle = korvo::file::toUtf8(g_WindowTitile);
    // When the view is not inside a DocumentWindow, the title is recorded but not shown anywhere.
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        window->setName(juce::String::fromUTF8(m_windowTitle.c_str()));
}

void MainView2::changeValue(CustomKnobViewV* knob)
{
    const int id = knob->getId();
    const int p = knob->getCurVal();
    switch (knob->type()) {
    case 0: {
        if (id < 0 || id >= kSlots)
            return;
        int value;
        {
            // The level is written under the kit lock, and TxInstLevel is called only after the
            // lock is released.
            KitLockGuard kit;
            gInstLevel[id] = p * 0.01;
            // Knob 29 stores 0.29, and 0.29 × 127 = 36.83 truncates to a MIDI value of 36.
            value = static_cast<int>(gInstLevel[id] * 127);
        }
        TxInstLevel(id, value);
        break;
    }
    case 1: {
        if (id < 0 || id >= kSlots)
            return;
        int value;
        {
            KitLockGuard kit;
            gInstPan[id] = p * 0.01;
            const double pan = gInstPan[id];
            // Up to centre, the pan is scaled by 128 and above it by 127. So 0.5 maps to 64, 1.0
            // maps to 127 instead of 128, and 0.51 maps to 64.
            value = pan <= 0.5 ? static_cast<int>(pan * 128) : static_cast<int>(pan * 127);
        }
        TxInstPan(id, value);
        break;
    }
    case 2:
        // The master gain is an atomic store, taken without the kit lock.
        gDrum.m_masterGain = p * 0.01;
        break;
    default:
        break;
    }
}

void MainView2::onInstSw(CustomButton1* button)
{
    const int slot = button->ownID();
    // The slot is checked against the size of gVoiceParam, not kSlots.
    if (slot < 0 || slot >= static_cast<int>(gVoiceParam.size()))
        return;
    g_curEditInst = slot;
    gpCurEditVoice = gVoiceParam[g_curEditInst];
    showInst();
}

void MainView2::showInst()
{
    auto& center = korvo::NotificationCenter::defaultCenter();
    // Three notifications are posted in order, so observers see the editor shown before the part
    // and instrument refreshes.
    center.postNotification("ShowInst", this);
    center.postNotification("PartUpdate", this);
    center.postNotification("ChangeInst", this);
}

void MainView2::onPlaySw(PlayPad* pad)
{
    // The wave monitor keeps what it holds: a pad only sounds the slot.
    gDrum.StartVoice(pad->tag(), 127, false);
}

void MainView2::onNoteNum(NoteNumField* field)
{
    const int t = field->tag();
    // An out-of-range tag leaves the globals untouched, but focus is still handed away below.
    if (t >= 0 && t < kSlots) {
        if (const std::optional<int> note = field->noteNumber()) {
            KitLockGuard kit;
            gNoteNo[t] = *note;
        } else {
            // A refused entry must not stay in view: the slot still answers to its note.
            field->setText(juce::String(gNoteNo[t]), juce::dontSendNotification);
        }
    }
    // The field lets go of the keyboard focus.
    if (mPlayButton[0] && mPlayButton[0]->isShowing())
        mPlayButton[0]->grabKeyboardFocus();
}
