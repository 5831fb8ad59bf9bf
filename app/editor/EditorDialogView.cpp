/*
 * Builds the editor's small dialogs. The view installs its own look-and-feel for its lifetime and
 * paints the palette's window colour. It adds 12-point labels as visible children, and each caller
 * keeps the label alive.
 */
#include "app/editor/EditorDialogView.h"

#include "app/graph/JuceGraphicsContext.h"
#include "app/graph/Palette.h"

EditorDialogView::EditorDialogView(int width, int height)
{
    setLookAndFeel(&m_lookAndFeel);
    setSize(width, height);
}

EditorDialogView::~EditorDialogView()
{
    // Detached before the member m_lookAndFeel is destroyed, so nothing is left using it.
    setLookAndFeel(nullptr);
}

void EditorDialogView::paint(juce::Graphics& g)
{
    g.fillAll(korvo::graph::toJuceColour(korvo::graph::palette::windowBackgroundColor));
}

std::unique_ptr<juce::Label> EditorDialogView::addLabel(const juce::String& text,
                                                        juce::Rectangle<int> frame)
{
    // The label's name stays empty; only its text is set.
    auto label = std::make_unique<juce::Label>(juce::String(), text);
    label->setFont(juce::Font(12.0f));
    label->setBounds(frame);
    addAndMakeVisible(label.get());
    return label;
}
