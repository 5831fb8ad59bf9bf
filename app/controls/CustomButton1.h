// A push button that carries an owner id (a mixer strip's slot); its owner wires the action
// and reads ownID in it.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CustomButton1 : public juce::Button
{
public:
    explicit CustomButton1(const juce::String& title = {}) : juce::Button(title) {}

    void setOwnID(int id) { m_ownID = id; }
    int ownID() const { return m_ownID; }
    // The title's font size in points.
    void setFontHeight(float points)
    {
        m_fontHeight = points;
        repaint();
    }
    float fontHeight() const { return m_fontHeight; }

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    int m_ownID = 0;
    float m_fontHeight = 13.0f;
};
