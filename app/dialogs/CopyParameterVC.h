// The copy-instrument dialog: every parameter of one slot, name included, onto another.
#pragma once

#include "app/dialogs/ModalScene.h"

// The source and destination of the last copy; the destination is preselected next time.
extern int g_lSrcCopyParam;
extern int g_lDstCopyParam;

class CopyParameterVC : public ModalScene
{
public:
    CopyParameterVC();

    void viewWillAppear() override;
    void onOKButton();
    void onCancelButton();

    juce::ComboBox& mSrcCombo() { return m_srcCombo; }
    juce::ComboBox& mDestCombo() { return m_destCombo; }

    void resized() override;

private:
    juce::ComboBox m_srcCombo;
    juce::ComboBox m_destCombo;
    juce::Label m_srcLabel{{}, "Copy from"};
    juce::Label m_destLabel{{}, "to"};
    juce::TextButton m_okButton{"OK"};
    juce::TextButton m_cancelButton{"Cancel"};
};
