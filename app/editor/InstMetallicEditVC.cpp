/*
 * Builds the metallic dialog's four labelled fields, binds them to one partial's metallic record,
 * and keeps the fields and the record in step. Committed text goes through metallicEntry into the
 * record, and a rejected entry puts the record's text back. m_shown holds the values the fields
 * reflect, so followRecord, which runs on "PartUpdate" and "PrmUpdate", refreshes only when the
 * record's text has moved away from it. "LoadPrm" closes the dialog.
 */
#include "app/editor/InstMetallicEditVC.h"

#include "app/editor/EditorDialogView.h"
#include "app/editor/model/EditorGlobals.h"
#include "engine/model/KitGlobals.h"
#include "engine/model/VoiceParam.h"
#include "platform/api/NotificationCenter.h"

#include <algorithm>

namespace {

struct FieldSpec
{
    const char* outlet;
    const char* label;
};
// The order must follow MetallicField, because the constructor casts each index i to that enum and
// the field accessors index m_fields by it.
const FieldSpec kFields[4] = {
    {"mFreqH", "Freq High (Hz)"},
    {"mFreqL", "Freq Low (Hz)"},
    {"mDuty", "Duty"},
    {"mNum", "Number"},
};

} // namespace

InstMetallicEditVC::InstMetallicEditVC()
{
    auto view = std::make_unique<EditorDialogView>(250, 150);
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        // Rows sit 32 pixels apart starting at 14, so y is 14, 46, 78 and 110, all inside the
        // 150-high dialog.
        const int y = 14 + static_cast<int>(i) * 32;
        m_labels[i] = view->addLabel(kFields[i].label, {12, y, 110, 22});
        auto& f = m_fields[i];
        f = std::make_unique<CommitTextField>(kFields[i].outlet);
        f->setComponentID(kFields[i].outlet);
        f->setBounds(126, y, 100, 22);
        const auto which = static_cast<MetallicField>(i);
        // Capturing `which` by value ties each field's commit to its own entry, whichever field
        // the loop is on.
        f->onCommit = [this, which] { onEntry(which); };
        view->addAndMakeVisible(f.get());
    }
    m_view = std::move(view);
    setWindowTitle("Metallic");
    // This runs after the fields exist, because update writes their text.
    initParam();

    auto& center = korvo::NotificationCenter::defaultCenter();
    center.addObserver(this, "LoadPrm", nullptr,
                       [this](const korvo::Notification&) { viewClose(); });
    // Records are replaced in place, so the pointer stays good; the fields must follow.
    for (const char* name : {"PartUpdate", "PrmUpdate"})
        center.addObserver(this, name, nullptr,
                           [this](const korvo::Notification&) { followRecord(); });
}

InstMetallicEditVC::~InstMetallicEditVC() = default;

void InstMetallicEditVC::initParam()
{
    // The pointer is taken once. Clamping maps an out-of-range partial id such as -1 to partial 0.
    // With no edited voice, m_met stays null and update, onEntry and followRecord do nothing.
    if (gpCurEditVoice != nullptr)
        m_met = &gpCurEditVoice->m_partialParam[std::clamp(gCurEditPartialId, 0, 7)].m_metallic;
    update();
}

void InstMetallicEditVC::viewDidAppear()
{
    update();
    // Clears keyboard focus so that no field opens already in editing.
    juce::Component::unfocusAllComponents();
}

void InstMetallicEditVC::update()
{
    if (m_met == nullptr)
        return;
    // The snapshot is taken together with the field text, so followRecord compares against exactly
    // what is on screen.
    m_shown = *m_met;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const std::string text = metallicFieldText(*m_met, static_cast<MetallicField>(i));
        m_fields[i]->setCommittedText(juce::String::fromUTF8(text.c_str()));
    }
}

void InstMetallicEditVC::onEntry(MetallicField f)
{
    if (m_met == nullptr)
        return;
    CommitTextField* fieldOf = field(f);
    // On success m_shown follows the record, so this dialog's own write is not later mistaken for
    // an outside change. On failure the field shows the stored text again.
    if (metallicEntry(*m_met, f, fieldOf->getText().toStdString()))
        m_shown = *m_met;
    else
        fieldOf->setCommittedText(juce::String::fromUTF8(metallicFieldText(*m_met, f).c_str()));
}

void InstMetallicEditVC::followRecord()
{
    // Only a change the fields would show is shown: a level moved on the mixer must not undo
    // what is being typed.
    if (m_met == nullptr)
        return;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const auto f = static_cast<MetallicField>(i);
        if (metallicFieldText(*m_met, f) != metallicFieldText(m_shown, f)) {
            update();
            return;
        }
    }
}
