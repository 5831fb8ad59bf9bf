/*
 * A modal dialog that copies one slot's whole voice parameter record onto another. viewWillAppear
 * refills both combo boxes with the 16 current slot names. It preselects the instrument being
 * edited as the source and the last destination as the target. OK stores both choices in the
 * globals, copies the record under the kit lock, posts "PrmUpdate" and closes. The globals outlive
 * the dialog, so the next opening starts from the previous destination.
 */
#include "app/dialogs/CopyParameterVC.h"

#include "app/mixer/MainView2.h"
#include "engine/model/KitGlobals.h"
#include "engine/model/VoiceParam.h"
#include "engine/synth/KitLock.h"
#include "platform/api/NotificationCenter.h"

int g_lSrcCopyParam = 0;
int g_lDstCopyParam = 0;

CopyParameterVC::CopyParameterVC()
{
    m_srcCombo.setComponentID("mSrcCombo");
    m_destCombo.setComponentID("mDestCombo");
    m_okButton.setComponentID("OK");
    m_cancelButton.setComponentID("Cancel");
    m_okButton.onClick = [this] { onOKButton(); };
    m_cancelButton.onClick = [this] { onCancelButton(); };
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &m_srcLabel, &m_srcCombo, &m_destLabel, &m_destCombo, &m_okButton, &m_cancelButton})
        addAndMakeVisible(c);
    setSize(360, 130);
}

void CopyParameterVC::resized()
{
    auto area = getLocalBounds().reduced(12);
    auto row = area.removeFromTop(30);
    m_srcLabel.setBounds(row.removeFromLeft(80));
    m_srcCombo.setBounds(row);
    area.removeFromTop(8);
    row = area.removeFromTop(30);
    m_destLabel.setBounds(row.removeFromLeft(80));
    m_destCombo.setBounds(row);
    area.removeFromTop(12);
    row = area.removeFromTop(28);
    m_okButton.setBounds(row.removeFromRight(80));
    row.removeFromRight(8);
    m_cancelButton.setBounds(row.removeFromRight(80));
}

void CopyParameterVC::viewWillAppear()
{
    // The items show the names as they are now.
    for (juce::ComboBox* box : {&m_srcCombo, &m_destCombo}) {
        box->clear(juce::dontSendNotification);
        // Item indexes are slot numbers 0..15. Item IDs are the slot plus 1, because JUCE treats
        // ID 0 as no selection.
        for (int slot = 0; slot < 16; ++slot)
            box->addItem(juce::String(slot + 1) + ": " +
                             juce::String::fromUTF8(InstrumentDisplayName(slot).c_str()),
                         slot + 1);
    }
    // Both selections are made without notification, so filling the dialog triggers no handlers.
    m_srcCombo.setSelectedItemIndex(g_curEditInst, juce::dontSendNotification);
    m_destCombo.setSelectedItemIndex(g_lDstCopyParam, juce::dontSendNotification);
}

void CopyParameterVC::onOKButton()
{
    // getSelectedItemIndex gives -1 when nothing is selected, and the range check below then skips
    // the copy.
    g_lSrcCopyParam = m_srcCombo.getSelectedItemIndex();
    g_lDstCopyParam = m_destCombo.getSelectedItemIndex();
    const int count = static_cast<int>(gVoiceParam.size());
    // Copying a slot onto itself passes this check and leaves the record unchanged.
    if (g_lSrcCopyParam >= 0 && g_lDstCopyParam >= 0 && g_lSrcCopyParam < count &&
        g_lDstCopyParam < count) {
        {
            // The lock covers only the assignment, so other holders of the kit lock never see a
            // half-copied record. The notification is posted after the lock is released.
            KitLockGuard kit;
            *gVoiceParam[static_cast<std::size_t>(g_lDstCopyParam)] =
                *gVoiceParam[static_cast<std::size_t>(g_lSrcCopyParam)];
        }
        korvo::NotificationCenter::defaultCenter().postNotification("PrmUpdate", nullptr);
    }
    // The dialog closes whether or not a copy happened.
    dismissController();
}

void CopyParameterVC::onCancelButton()
{
    dismissController();
}
