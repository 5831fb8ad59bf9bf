// Typing in the editor's windows while a host automates a level or pan: the processor then
// posts a change message every 30 ms and every window refreshes. Each kind of editable text
// keeps what is being typed through those refreshes, stores it when the user ends the edit
// (Return, or focus loss as the field takes it) and shows the stored value at the next
// refresh; the texts nobody edits keep following the model.
#include "plugin/editor/biquad/BiquadDraw.h"
#include "plugin/editor/inst/InstComponent.h"
#include "plugin/editor/partial/PeriodicPartialComponent.h"
#include "plugin/editor/table/TableFreqEnvComponent.h"
#include "plugin/editor/table/TableLevelEnvComponent.h"
#include "plugin/editor/table/TableWaveShapeComponent.h"
#include "tests/plugin_editor/ProcessorEditorFixture.h"

#include <functional>

namespace korvo::plg::test {
namespace {

enum class End
{
    returnKey,
    focusLoss
};

juce::String number(double v)
{
    return juce::String::formatted("%g", v);
}

// The strips, an instrument window's content for instrument 1 (its page of partial 1 in
// front) and a biquad editor of that partial, all on one processor whose host parameters
// the test moves.
class Typing : public ProcessorEditorTest
{
protected:
    void SetUp() override
    {
        ProcessorEditorTest::SetUp();
        gLoopTime = 1200;
        gRepeatSw = false;
        inst = std::make_unique<InstComponent>(0, model);
        biquad = std::make_unique<BiquadDraw>(0, 0, model, 0);
        pump();
    }
    void TearDown() override
    {
        biquad.reset();
        inst.reset();
        gLoopTime = 1200;
        ProcessorEditorTest::TearDown();
    }

    PeriodicPartialComponent& page() { return *inst->page(0); }
    ParameterPartial& partial(int k) { return *model->mInst[0]->mPartial[k]; }

    // One step of automation on instrument 16's pan, up to the refresh it causes.
    bool automate()
    {
        pan = pan == 20 ? 100 : 20;
        auto& p = host("Pan16");
        p.setValueNotifyingHost(p.convertTo0to1(float(pan)));
        return pumpUntil([&] { return strip(15).panSlider->getValue() == pan; });
    }

    // A slider's value box; null when it has none.
    static juce::Label* box(juce::Slider& s)
    {
        for (auto* child : s.getChildren())
            if (auto* label = dynamic_cast<juce::Label*>(child))
                return label;
        return nullptr;
    }
    static juce::Label* cell(PointTableBase& t, int column, int row)
    {
        return dynamic_cast<juce::Label*>(t.table.getCellComponent(column, row));
    }

    // Opens the field's editor and types the text one character at a time, the automation
    // refreshing the windows after each. False when the editor did not stay open.
    bool typeUnderAutomation(juce::Label& field, const juce::String& text)
    {
        field.showEditor();
        for (int i = 1; i <= text.length(); ++i) {
            if (!field.isBeingEdited()) {
                ADD_FAILURE() << "the editor closed after " << i - 1 << " characters";
                return false;
            }
            field.getCurrentTextEditor()->setText(text.substring(0, i), false);
            if (!automate()) {
                ADD_FAILURE() << "no refresh";
                return false;
            }
        }
        if (!field.isBeingEdited()) {
            ADD_FAILURE() << "the editor closed at the end";
            return false;
        }
        EXPECT_EQ(field.getCurrentTextEditor()->getText(), text);
        return true;
    }
    void endEdit(juce::Label& field, End how)
    {
        auto* editor = field.getCurrentTextEditor();
        ASSERT_NE(editor, nullptr);
        if (how == End::returnKey)
            editor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        else
            editor->focusLost(juce::Component::focusChangedByMouseClick);
        EXPECT_TRUE(pumpUntil([&] { return !field.isBeingEdited(); }));
    }

    std::unique_ptr<InstComponent> inst;
    std::unique_ptr<BiquadDraw> biquad;
    int pan = 20;
};

struct Case
{
    const char* what;
    std::function<juce::Label*()> field;
    const char* typed;
    End end;
    std::function<juce::String()> stored;
    const char* expected; // null: the edit is dropped and the stored value stays
    const char* shown;    // the field's text at the next refresh; null: as before the edit
};

TEST_F(Typing, EveryEditableTextKeepsTheTypingAndStoresItWhenTheEditEnds)
{
    ParameterInst& i1 = *model->mInst[0];
    const Case cases[] = {
        {"mixer note, Return", [&] { return strip(2).noteLabel.get(); }, "61", End::returnKey,
         [&] { return number(model->mInst[2]->mNoteNum); }, "61", "61"},
        {"mixer note, focus loss drops it", [&] { return strip(3).noteLabel.get(); }, "62",
         End::focusLoss, [&] { return number(model->mInst[3]->mNoteNum); }, nullptr, nullptr},
        {"loop time, Return", [&] { return inst->loopTimeField.get(); }, "250", End::returnKey,
         [] { return number(gLoopTime); }, "250", "250"},
        {"loop time, focus loss drops it", [&] { return inst->loopTimeField.get(); }, "999",
         End::focusLoss, [] { return number(gLoopTime); }, nullptr, nullptr},
        {"name, Return", [&] { return inst->nameField.get(); }, "Clap", End::returnKey,
         [&] { return i1.mName; }, "Clap", "Clap"},
        {"name, focus loss", [&] { return inst->nameField.get(); }, "Rim", End::focusLoss,
         [&] { return i1.mName; }, "Rim", "Rim"},
        {"instrument note, focus loss", [&] { return inst->noteField.get(); }, "70", End::focusLoss,
         [&] { return number(i1.mNoteNum); }, "70", "70"},
        {"NOTE# knob box", [&] { return box(*page().keySlider); }, "72", End::returnKey,
         [&] { return number(partial(0).mOsc->mBaseNoteNum); }, "72", "72"},
        {"WAVE knob box, focus loss", [&] { return box(*page().waveSlider); }, "saw",
         End::focusLoss, [&] { return number(partial(0).mOsc->mType); }, "2", "SAW"},
        {"FREQ knob box", [&] { return box(*page().biquad1FreqSlider); }, "1000", End::returnKey,
         [&] { return number(partial(0).mBiquad1->mFreq); }, "1008", "1008"},
        {"partial level fader box", [&] { return box(*page().levelSliders[2]); }, "-95",
         End::returnKey, [&] { return number(partial(2).mLevel); }, "-90", "-90"},
        {"VCA table level cell", [&] { return cell(*page().vcaEnvTable, 3, 1); }, "-12",
         End::returnKey, [&] { return number(partial(0).mVca->mVcaEnv->mPoints[1].y); }, "-12",
         "-12"},
        {"pitch table COEF cell, focus loss", [&] { return cell(*page().pitchEnvTable, 3, 1); },
         "2", End::focusLoss, [&] { return number(partial(0).mOsc->mPitchEnv->mPoints[1].y); }, "2",
         "2"},
        {"wave-shape table Y cell", [&] { return cell(*page().waveShapeTable, 2, 1); }, "0.5",
         End::returnKey, [&] { return number(partial(0).mOsc->mWaveShape->mPoints[1].y); }, "0.5",
         "0.500"},
        {"biquad editor GAIN box", [&] { return box(*biquad->mSliders[1][BiquadDraw::kGain]); },
         "4.4", End::returnKey, [&] { return number(partial(0).mBiquad2->mGain); }, "4.4", "4.4"},
        {"biquad editor LEVEL box, focus loss",
         [&] { return box(*biquad->mSliders[0][BiquadDraw::kLevel]); }, "-24", End::focusLoss,
         [&] { return number(partial(0).mBiquad1->mLevel); }, "-24", "-24"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.field(), nullptr);
        juce::Label& field = *c.field();
        const juce::String storedBefore = c.stored(), shownBefore = field.getText();
        if (!typeUnderAutomation(field, c.typed))
            continue;
        EXPECT_EQ(c.stored(), storedBefore) << "stored before the edit ended";
        endEdit(field, c.end);
        EXPECT_EQ(c.stored(), c.expected != nullptr ? juce::String(c.expected) : storedBefore);
        ASSERT_TRUE(automate());
        EXPECT_EQ(field.getText(), c.shown != nullptr ? juce::String(c.shown) : shownBefore);
    }
}

TEST_F(Typing, AValueBoxKeepsTheTypingWhileItsValueMovesAndTheTypedValueWins)
{
    // Another window or a state load may move the very value being typed.
    struct Box
    {
        const char* what;
        std::function<juce::Slider*()> slider;
        float* value;
        const char* typed;
        float stored;
    };
    const Box boxes[] = {
        {"GAIN knob box", [&] { return page().biquad1GainSlider.get(); },
         &partial(0).mBiquad1->mGain, "-3.2", -3.2f},
        {"biquad editor GAIN box", [&] { return biquad->mSliders[1][BiquadDraw::kGain]; },
         &partial(0).mBiquad2->mGain, "7.6", 7.6f},
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.what);
        juce::Label* field = box(*b.slider());
        ASSERT_NE(field, nullptr);
        field->showEditor();
        field->getCurrentTextEditor()->setText(b.typed, false);
        {
            const ModelWriteLock lock(model->mLock);
            *b.value = 12.0f;
        }
        ASSERT_TRUE(automate());
        ASSERT_TRUE(field->isBeingEdited());
        EXPECT_EQ(field->getCurrentTextEditor()->getText(), b.typed);
        endEdit(*field, End::returnKey);
        EXPECT_FLOAT_EQ(*b.value, b.stored);
        ASSERT_TRUE(automate());
        EXPECT_EQ(field->getText(), b.typed);
    }
}

TEST_F(Typing, TextsNotBeingEditedFollowTheRefresh)
{
    // The name is being edited meanwhile.
    inst->nameField->showEditor();
    inst->nameField->getCurrentTextEditor()->setText("Tom", false);

    struct Follow
    {
        const char* what;
        std::function<void()> change; // behind the windows' back, without a message
        std::function<juce::Label*()> field;
        const char* shown;
    };
    const Follow cases[] = {
        {"mixer note", [&] { model->mInst[2]->mNoteNum = 45; },
         [&] { return strip(2).noteLabel.get(); }, "45"},
        {"instrument note", [&] { model->mInst[0]->mNoteNum = 46; },
         [&] { return inst->noteField.get(); }, "46"},
        {"loop time", [] { gLoopTime = 333; }, [&] { return inst->loopTimeField.get(); }, "333"},
        {"NOTE# knob box", [&] { partial(0).mOsc->mBaseNoteNum = 50; },
         [&] { return box(*page().keySlider); }, "50"},
        {"partial level fader box", [&] { partial(2).mLevel = -24.0f; },
         [&] { return box(*page().levelSliders[2]); }, "-24"},
        {"VCA table level cell", [&] { partial(0).mVca->mVcaEnv->mPoints.getReference(1).y = -30; },
         [&] { return cell(*page().vcaEnvTable, 3, 1); }, "-30"},
        {"wave-shape table Y cell",
         [&] { partial(0).mOsc->mWaveShape->mPoints.getReference(1).y = 0.25f; },
         [&] { return cell(*page().waveShapeTable, 2, 1); }, "0.250"},
        {"biquad editor GAIN box", [&] { partial(0).mBiquad2->mGain = 2.0f; },
         [&] { return box(*biquad->mSliders[1][BiquadDraw::kGain]); }, "2.0"},
    };
    {
        const ModelWriteLock lock(model->mLock);
        for (const Follow& c : cases)
            c.change();
    }
    ASSERT_TRUE(automate());
    for (const Follow& c : cases)
        if (juce::Label* field = c.field())
            EXPECT_EQ(field->getText(), c.shown) << c.what;
        else
            ADD_FAILURE() << c.what << ": no such field";
    ASSERT_TRUE(inst->nameField->isBeingEdited());
    EXPECT_EQ(inst->nameField->getCurrentTextEditor()->getText(), "Tom");
    inst->nameField->hideEditor(true);
}

} // namespace
} // namespace korvo::plg::test
