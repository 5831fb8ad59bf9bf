// The text fields' commit rule: Return always commits; losing the focus commits only a change.
#include "app/controls/CommitTextField.h"

#include <gtest/gtest.h>

namespace {

struct Field : CommitTextField
{
    using CommitTextField::focusLost;
    int commits = 0;
    Field()
    {
        onCommit = [this] { ++commits; };
    }
    void pressReturn() { keyPressed(juce::KeyPress(juce::KeyPress::returnKey)); }
    void loseFocus() { focusLost(juce::Component::focusChangedDirectly); }
};

TEST(CommitTextField, ReturnAlwaysCommitsAndFocusLossOnlyAChange)
{
    juce::ScopedJuceInitialiser_GUI juceLibrary;
    Field field;
    field.setCommittedText("35");
    field.loseFocus();
    EXPECT_EQ(field.commits, 0); // unchanged
    field.pressReturn();
    EXPECT_EQ(field.commits, 1); // Return acts on the same text too

    field.setText("36");
    field.loseFocus();
    EXPECT_EQ(field.commits, 2);
    field.loseFocus();
    EXPECT_EQ(field.commits, 2); // committed already

    field.setText("37");
    field.pressReturn();
    field.loseFocus();
    EXPECT_EQ(field.commits, 3);

    // A handler that puts a value back leaves nothing to commit on the next focus loss.
    field.onCommit = [&] {
        ++field.commits;
        field.setCommittedText("35");
    };
    field.setText("999");
    field.pressReturn();
    field.loseFocus();
    EXPECT_EQ(field.commits, 4);
    EXPECT_EQ(field.getText(), "35");
}

} // namespace
