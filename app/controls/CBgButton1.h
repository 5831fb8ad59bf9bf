// The two-state image switch: state 1 shows its ON image without border, state 0 only its
// border. A click flips the state and is reported.
#pragma once

#include "app/controls/SwitchModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

class CBgButton1;

class CBgButtonDelegate
{
public:
    virtual ~CBgButtonDelegate() = default;
    virtual void changeValue(CBgButton1* button) { (void)button; }
};

class CBgButton1 : public juce::Component
{
public:
    CBgButton1() = default;

    // The ON image by name; the OFF name is not used (state 0 shows no image).
    void setImageON(const std::string& on, const std::string& off);
    // From code: any non-zero value is 1; not reported.
    void setValue(int v);
    int getValue() const { return m_model.getValue(); }
    void setId(int id) { m_model.mOwnID = id; }
    int getId() const { return m_model.mOwnID; }
    const juce::Image& onImage() const { return m_onImage; }
    const juce::Image& offImage() const { return m_offImage; }
    void setDelegate(CBgButtonDelegate* d) { m_delegate = d; }
    CBgButtonDelegate* delegate() const { return m_delegate; }

    // What the switch shows now: its border (state 0) or its image (state 1).
    bool showsBorder() const { return m_model.showsBorder(); }
    const juce::Image& shownImage() const
    {
        return m_model.showsOnImage() ? m_onImage : m_offImage;
    }

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;

private:
    korvo::controls::SwitchModel m_model;
    juce::Image m_onImage;
    juce::Image m_offImage;
    CBgButtonDelegate* m_delegate = nullptr;
};
