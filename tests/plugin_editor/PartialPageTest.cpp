// The partial page: its children, layout, looks and knob texts, how each control writes the
// model, and how the page follows the model back.
#include "plugin/editor/partial/PeriodicPartialComponent.h"
#include "tests/plugin_editor/EditorHarness.h"

#include <map>

using namespace korvo::plg;
using namespace korvo::plg::test;

namespace {

int childIndex(const juce::Component& parent, const juce::Component* child)
{
    return parent.getIndexOfChildComponent(child);
}

TEST_F(EditorTest, PageHoldsItsChildrenInCreationOrder)
{
    PeriodicPartialComponent page(0, 0, model.get(), nullptr);
    ASSERT_EQ(page.getNumChildComponents(), 117);
    EXPECT_EQ(page.getBounds(), juce::Rectangle<int>(0, 0, 960, 550));

    std::map<std::string, int> kinds;
    for (auto* c : page.getChildren()) {
        if (dynamic_cast<juce::GroupComponent*>(c))
            ++kinds["group"];
        else if (dynamic_cast<juce::Slider*>(c))
            ++kinds["slider"];
        else if (dynamic_cast<PointTableBase*>(c))
            ++kinds["table"];
        else if (dynamic_cast<juce::Label*>(c))
            ++kinds["label"];
        else if (dynamic_cast<juce::ToggleButton*>(c))
            ++kinds["toggle"];
        else if (dynamic_cast<juce::TextButton*>(c))
            ++kinds["text button"];
        else if (dynamic_cast<juce::ComboBox*>(c))
            ++kinds["combo"];
    }
    const std::map<std::string, int> expected = {{"group", 21}, {"slider", 38}, {"label", 22},
                                                 {"toggle", 4}, {"table", 5},   {"text button", 23},
                                                 {"combo", 4}};
    EXPECT_EQ(kinds, expected);

    // Landmarks of the stacking order, quirks included.
    const struct
    {
        const juce::Component* child;
        int index;
    } order[] = {
        {page.biquad1LevelSlider.get(), 1},   {page.waveSlider.get(), 2},
        {page.partial1PanSlider.get(), 4},    {page.waveShapeThruButton.get(), 12},
        {page.keySlider.get(), 19},           {page.biquad1TypeCombo.get(), 29},
        {page.biquadConnectCombo.get(), 43},  {page.vcfEnvDepthSlider.get(), 49},
        {page.partial1LevelSlider.get(), 50}, {page.partial5Label.get(), 59},
        {page.partial3SoloButton.get(), 64},  {page.partial4MuteButton.get(), 65},
        {page.partial4SoloButton.get(), 66},  {page.partial3MuteButton.get(), 67},
        {page.pitchEnvButton.get(), 74},      {page.vcaEnvButton.get(), 80},
        {page.vcfThruButton.get(), 81},       {page.pitchEnvTable.get(), 82},
        {page.vcaEnvTable.get(), 86},         {page.partial6LevelSlider.get(), 87},
        {page.partial8MuteButton.get(), 98},  {page.metalFreqLowSlider.get(), 102},
        {page.metalNSlider.get(), 109},       {page.partial2PanSlider.get(), 110},
        {page.partial8PanSlider.get(), 116},
    };
    for (const auto& o : order)
        EXPECT_EQ(childIndex(page, o.child), o.index) << o.index;
}

} // namespace
