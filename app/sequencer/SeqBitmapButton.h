// The sequencer's tool and transport button: two images, one for each value. A press only
// switches it on and reports; the controller view switches the rest of its group off.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

class SeqBitmapButton;

class CSeqBitmapButtonDelegate
{
public:
    virtual ~CSeqBitmapButtonDelegate() = default;
    virtual void changeValue(SeqBitmapButton* sender) { (void)sender; }
};

class SeqBitmapButton : public juce::Component
{
public:
    SeqBitmapButton() = default;

    // Both images by name: the one shown while on, the one shown while off.
    void setImageON(const std::string& on, const std::string& off);
    // From code: any non-zero value is 1; not reported.
    void setValue(int v);
    int getValue() const { return mValue; }
    // The button's id (prmID): which tool or transport button it is.
    void setId(int id) { mOwnID = id; }
    int getId() const { return mOwnID; }
    const juce::Image& onImage() const { return m_onImage; }
    const juce::Image& offImage() const { return m_offImage; }
    const juce::Image& shownImage() const { return mValue != 0 ? m_onImage : m_offImage; }
    void setDelegate(CSeqBitmapButtonDelegate* d) { m_delegate = d; }
    CSeqBitmapButtonDelegate* delegate() const { return m_delegate; }

    void paint(juce::Graphics& g) override;
    // A left press on a button that is off switches it on and reports; on an on button, or
    // with another button, nothing happens.
    void mouseDown(const juce::MouseEvent& e) override;

private:
    int mValue = 0;
    int mOwnID = 0;
    juce::Image m_onImage;
    juce::Image m_offImage;
    CSeqBitmapButtonDelegate* m_delegate = nullptr;
};
