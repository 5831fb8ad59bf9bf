/*
 * Draws the mixer's backdrop in code and hosts the controller's view on top of it. The scene is
 * exactly the view's size, and it reuses MainView2's bottom-left frame helper and the same
 * 59-pixel strip spacing, so the panels, pads and note wells line up under the view's controls.
 * Only the master panel is derived from the view's master knob frame instead of fixed numbers.
 */
#include "app/mixer/MainScene.h"

MainScene::MainScene(MainView2& view) : m_view(view)
{
    // Opaque is right because paint fills the whole area with the gradient before drawing anything
    // else.
    setOpaque(true);
    setSize(MainView2::kWidth, MainView2::kHeight);
    addAndMakeVisible(m_view);
    // The view covers the scene from its origin; the backdrop shows only where the view's controls
    // are transparent.
    m_view.setTopLeftPosition(0, 0);
}

void MainScene::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff34373c), 0, 0, juce::Colour(0xff1e2023),
                                           0, bounds.getBottom(), false));
    g.fillAll();

    for (int i = 0; i < MainView2::kSlots; ++i) {
        // Strip spacing matches MainView2::initParts, so each panel sits under its own knobs. For
        // example, strip 1 starts 59 pixels to the right of strip 0.
        const int x = 59 * i;
        // The strip's panel, behind its knobs, name and note.
        const auto panel =
            MainView2::frameFromBottomLeft(11 + x, 8, 57, MainView2::kHeight - 14).toFloat();
        g.setColour(juce::Colour(0xff2a2c30));
        g.fillRoundedRectangle(panel, 5.0f);
        g.setColour(juce::Colour(0xff4a4e55));
        // Inset by half a pixel so the one-pixel outline stays inside the filled shape.
        g.drawRoundedRectangle(panel.reduced(0.5f), 5.0f, 1.0f);
        // The pad under the transparent play button.
        const auto pad = MainView2::frameFromBottomLeft(24 + x, 15, 35, 50).toFloat();
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xff5a5f68), pad.getX(), pad.getY(),
                                               juce::Colour(0xff3a3e44), pad.getX(),
                                               pad.getBottom(), false));
        g.fillRoundedRectangle(pad, 4.0f);
        g.setColour(juce::Colour(0xfff07818).withAlpha(0.8f));
        g.drawRoundedRectangle(pad.reduced(0.5f), 4.0f, 1.0f);
        // The note field's well.
        const auto note = MainView2::frameFromBottomLeft(30 + x, 71, 21, 13).toFloat();
        g.setColour(juce::Colour(0xff121315));
        g.fillRoundedRectangle(note, 2.0f);
    }

    const auto master = MainView2::masterKnobFrame().toFloat();
    // Widened 16 pixels on each side of the knob, 18 pixels above it, and 70 below it, to make
    // room for the label and the title.
    const auto panel = master.expanded(16.0f, 0.0f)
                           .withTop(master.getY() - 18.0f)
                           .withBottom(master.getBottom() + 70.0f);
    g.setColour(juce::Colour(0xff2a2c30));
    g.fillRoundedRectangle(panel, 5.0f);
    g.setColour(juce::Colour(0xff4a4e55));
    g.drawRoundedRectangle(panel.reduced(0.5f), 5.0f, 1.0f);
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font(11.0f, juce::Font::bold));
    // The label sits 6 pixels below the knob, is 14 pixels tall, and is 10 pixels wider than the
    // knob on each side.
    g.drawText("MASTER", master.withY(master.getBottom() + 6.0f).withHeight(14.0f).expanded(10, 0),
               juce::Justification::centred);
    g.setColour(juce::Colour(0xfff07818));
    g.setFont(juce::Font(18.0f, juce::Font::bold));
    // The title occupies 24 pixels, starting 34 pixels above the panel's bottom edge.
    g.drawText("KORVO", panel.withTop(panel.getBottom() - 34.0f).withHeight(24.0f),
               juce::Justification::centred);
}
