// The point tables: cell texts, typed values with each table's rules, the re-sort after a
// time or x edit, the cell menu's results (called as the menu would), the keys, and the
// refresh on every change message.
#include "plugin/editor/table/TableFreqEnvComponent.h"
#include "plugin/editor/table/TableLevelEnvComponent.h"
#include "plugin/editor/table/TableWaveShapeComponent.h"
#include "tests/plugin_editor/EditorHarness.h"

using namespace korvo::plg;
using namespace korvo::plg::test;

namespace {

using Points = std::vector<std::pair<float, float>>;

// Turns any container of points with x and y into pairs, so gtest can compare and print them.
template <typename Points_t> Points pointsOf(const Points_t& pts)
{
    Points out;
    for (const auto& p : pts)
        out.push_back({p.x, p.y});
    return out;
}

class Tables : public EditorTest
{
protected:
    // Each table in these tests is built for instrument 0 and partial 0, so these accessors reach
    // the data it edits.
    ParamEnvelope& vca() { return *partial(0, 0).mVca->mVcaEnv; }
    ParamEnvelope& pitch() { return *partial(0, 0).mOsc->mPitchEnv; }
    ParamEnvelope& vcf() { return *partial(0, 0).mVcf->mVcfEnv; }
    ParamWaveShape& curve() { return *partial(0, 0).mOsc->mWaveShape; }

    // Gives the table a size and refreshes its content so that rows are laid out and cells exist.
    // Returns nullptr if the cell is missing or is not a PointTableCell.
    static PointTableCell* cell(PointTableBase& t, int column, int row)
    {
        t.setSize(300, 400);
        t.table.updateContent();
        return dynamic_cast<PointTableCell*>(t.table.getCellComponent(column, row));
    }
    // Types into a cell and commits the text, as the label's editor does.
    static void type(PointTableBase& t, int column, int row, const juce::String& text)
    {
        PointTableCell* c = cell(t, column, row);
        ASSERT_NE(c, nullptr) << column << " " << row;
        // Opens the label's editor, sets the text without a notification, and closes with
        // hideEditor(false), which keeps the text and commits it like pressing return.
        c->showEditor();
        ASSERT_NE(c->getCurrentTextEditor(), nullptr);
        c->getCurrentTextEditor()->setText(text, false);
        c->hideEditor(false);
    }
};

} // namespace

// Column 3 is the value column. Level values stay within −100 and 0, and "nan" or text gives 0.
// Pitch coefficients stay within 0.01 and 84. Frequencies accept any finite value, even 1e30,
// while "inf" and "nan" give 0.
TEST_F(Tables, TypedValuesFollowEachTablesRules)
{
    TableLevelEnvComponent level(0, 0, model.get(), ParamEnvelope::env_vca);
    TableFreqEnvComponent coef(0, 0, model.get(), ParamEnvelope::env_pitch);
    TableFreqEnvComponent freq(0, 0, model.get(), ParamEnvelope::env_vcf);
    struct Case
    {
        PointTableBase* table;
        ParamEnvelope* env;
        const char* typed;
        float stored;
    };
    const Case cases[] = {
        {&level, &vca(), "5", 0},          {&level, &vca(), "-150", -100},
        {&level, &vca(), "-Inf", -100},    {&level, &vca(), "-12.5", -12.5f},
        {&level, &vca(), "nan", 0},        {&level, &vca(), "abc", 0},
        {&coef, &pitch(), "0.001", 0.01f}, {&coef, &pitch(), "100", 84},
        {&coef, &pitch(), "nan", 0.01f},   {&freq, &vcf(), "-50", -50},
        {&freq, &vcf(), "1e30", 1e30f},    {&freq, &vcf(), "inf", 0},
        {&freq, &vcf(), "nan", 0},
    };
    for (const auto& c : cases) {
        // Seeds row 2 with 123, a value no case stores, so the check shows what the typed text
        // produced.
        c.env->mPoints.getReference(2).y = 123.0f;
        type(*c.table, 3, 2, c.typed);
        EXPECT_FLOAT_EQ(c.env->mPoints[2].y, c.stored) << c.typed;
    }
    // −100, the level floor, must be shown as "-Inf" both in the cell and through getText.
    vca().mPoints.getReference(1).y = -100.0f;
    level.table.updateContent();
    EXPECT_EQ(cell(level, 3, 1)->getText(), "-Inf");
    EXPECT_EQ(level.getText(3, 1), "-Inf");
}

// Column 2 is time. A valid time re-sorts the points, row 0 stays at 0, and zero, negative or
// infinite times leave the points as they were.
TEST_F(Tables, TimeEditsResortTheRows)
{
    TableFreqEnvComponent table(0, 0, model.get(), ParamEnvelope::env_vcf);
    struct Case
    {
        const char* what;
        int row;
        const char* typed;
        Points want;
    };
    const Case cases[] = {
        {"row 1 to 25 moves to row 2", 1, "25", {{0, 1}, {20, 3}, {25, 2}, {30, 4}}},
        {"an existing time keeps both points", 3, "10", {{0, 1}, {10, 2}, {10, 4}, {20, 3}}},
        {"row 0 keeps its time", 0, "5", {{0, 1}, {10, 2}, {20, 3}, {30, 4}}},
        {"zero is refused", 2, "0", {{0, 1}, {10, 2}, {20, 3}, {30, 4}}},
        {"a negative time is refused", 2, "-4", {{0, 1}, {10, 2}, {20, 3}, {30, 4}}},
        {"infinity reads as no time", 2, "inf", {{0, 1}, {10, 2}, {20, 3}, {30, 4}}},
    };
    for (const auto& c : cases) {
        // Resets the envelope for each case, since every accepted edit reorders the points.
        setEnv(vcf(), {{0, 1}, {10, 2}, {20, 3}, {30, 4}});
        type(table, 2, c.row, c.typed);
        EXPECT_EQ(pointsOf(vcf().mPoints), c.want) << c.what;
        EXPECT_EQ(cell(table, 2, 0)->getText(), "0") << c.what;
    }
}

TEST_F(Tables, WaveShapeCells)
{
    TableWaveShapeComponent table(0, 0, model.get());
    // Cells show three decimals, and a row past the end (99) reads "0.000".
    EXPECT_EQ(table.getText(1, 0), "-1.000");
    EXPECT_EQ(table.getText(2, 3), "0.500");
    EXPECT_EQ(table.getText(1, 99), "0.000");
    // Three refused edits in a row: x of 1.5 and y of −1.01 are outside −1..1, and x of nan is not
    // a number. The default curve is left as it was.
    type(table, 1, 2, "1.5");
    type(table, 2, 2, "-1.01");
    type(table, 1, 2, "nan");
    EXPECT_EQ(pointsOf(curve().mPoints),
              (Points{{-1, -1}, {-0.5f, -0.5f}, {0, 0}, {0.5f, 0.5f}, {1, 1}}));
    // Moving the last point's x to 0.2 re-sorts it in front of the point at 0.5.
    type(table, 1, 4, "0.2");
    EXPECT_EQ(pointsOf(curve().mPoints),
              (Points{{-1, -1}, {-0.5f, -0.5f}, {0, 0}, {0.2f, 1}, {0.5f, 0.5f}}));
    type(table, 2, 0, "0.25");
    EXPECT_FLOAT_EQ(curve().mPoints[0].y, 0.25f);
}

TEST_F(Tables, MenuResultsAddDeleteOrNothing)
{
    TableLevelEnvComponent env(0, 0, model.get(), ParamEnvelope::env_vca);
    TableWaveShapeComponent wave(0, 0, model.get());
    setEnv(vca(), {{0, 0}, {10, -6}, {20, -12}});
    // The recorder starts after the earlier messages are delivered and cleared, so only the menu's
    // changes are counted.
    ChangeRecorder rec(*model->mNotify);
    deliver();
    rec.codes.clear();

    // Calls the menu callback with a result as the popup would: 1 adds, 2 deletes, 0 is a
    // dismissed menu.
    auto menu = [](PointTableBase& t, int column, int row, int result) {
        PointTableCell* c = cell(t, column, row);
        auto* marker = t.makeMenuButton(c);
        c->addAndMakeVisible(marker);
        PointTableMenuButton::menuPopupCallback(result, marker);
        EXPECT_EQ(c->getNumChildComponents(), 0); // the marker is gone
    };
    menu(env, 2, 1, 1); // "Add" a copy of row 1
    EXPECT_EQ(pointsOf(vca().mPoints), (Points{{0, 0}, {10, -6}, {10, -6}, {20, -12}}));
    menu(env, 2, 0, 2); // "Delete" row 0: nothing
    menu(env, 3, 3, 0); // dismissed
    EXPECT_EQ(vca().mPoints.size(), 4);
    // The add, the refused delete and the dismissal together deliver exactly one code, chg_osc.
    rec.deliver();
    EXPECT_EQ(rec.codes, std::vector<int>{ParamterNotify::chg_osc});
    menu(env, 3, 2, 2);
    EXPECT_EQ(vca().mPoints.size(), 3);
    rec.deliver();

    rec.codes.clear();
    menu(wave, 1, 4, 2); // the last point stays
    menu(wave, 1, 0, 2); // the first too
    rec.deliver();
    EXPECT_TRUE(rec.codes.empty());
    // Adding at row 1 on the curve inserts a copy of it, so x −0.5 appears at both index 1 and
    // index 2.
    menu(wave, 2, 1, 1);
    EXPECT_EQ(curve().mPoints.size(), 6);
    EXPECT_FLOAT_EQ(curve().mPoints[2].x, -0.5f);
}

// The list box drops a cell while its menu is open: the marker outlives it, and the late
// result deletes only the marker.
TEST_F(Tables, MenuResultAfterTheCellIsGone)
{
    TableLevelEnvComponent env(0, 0, model.get(), ParamEnvelope::env_vca);
    setEnv(vca(), {{0, 0}, {10, -6}, {20, -12}});
    auto* c = cell(env, 2, 2);
    auto* marker = env.makeMenuButton(c);
    c->addAndMakeVisible(marker);
    // A SafePointer turns null once the marker is deleted, which is how its removal is observed.
    juce::Component::SafePointer<juce::Component> markerAlive(marker);
    setEnv(vca(), {{0, 0}});
    env.table.updateContent(); // row 2 and its cells go
    ASSERT_EQ(env.table.getCellComponent(2, 2), nullptr);
    ASSERT_NE(markerAlive.getComponent(), nullptr);
    // The delete result arrives for a row that no longer exists.
    PointTableMenuButton::menuPopupCallback(2, marker);
    EXPECT_EQ(markerAlive.getComponent(), nullptr);
    // The envelope keeps its single point.
    EXPECT_EQ(vca().mPoints.size(), 1);
}

TEST_F(Tables, KeysAddAndRemoveAndStopAtTheTable)
{
    TableFreqEnvComponent env(0, 0, model.get(), ParamEnvelope::env_pitch);
    TableWaveShapeComponent wave(0, 0, model.get());
    setEnv(pitch(), {{0, 1}, {10, 2}, {20, 3}});
    // Lays out the table, which the key handling below works on.
    cell(env, 2, 0);
    // With no row selected, '+' inserts (0, 0) after the first point, so it comes second.
    EXPECT_TRUE(env.keyPressed(juce::KeyPress('+', {}, '+'))); // no row selected: (0, 0)
    EXPECT_EQ(pointsOf(pitch().mPoints), (Points{{0, 1}, {0, 0}, {10, 2}, {20, 3}}));
    EXPECT_TRUE(env.keyPressed(juce::KeyPress('-', {}, '-'))); // no row selected: nothing
    EXPECT_EQ(pitch().mPoints.size(), 4);
    env.table.selectRow(2);
    env.keyPressed(juce::KeyPress('-', {}, '-'));
    EXPECT_EQ(pointsOf(pitch().mPoints), (Points{{0, 1}, {0, 0}, {20, 3}}));
    // The first point cannot be deleted, so the count stays at 3.
    env.table.selectRow(0);
    env.keyPressed(juce::KeyPress('-', {}, '-'));
    EXPECT_EQ(pitch().mPoints.size(), 3);
    // Other keys are also reported as handled, so they stop at the table instead of passing on.
    EXPECT_TRUE(env.keyPressed(juce::KeyPress('x', {}, 'x')));
    EXPECT_TRUE(env.keyPressed(juce::KeyPress(juce::KeyPress::F5Key)));

    cell(wave, 1, 0);
    wave.keyPressed(juce::KeyPress('+', {}, '+'));
    EXPECT_EQ(curve().mPoints.size(), 6);
    EXPECT_FLOAT_EQ(curve().mPoints[3].x, 0.0f); // at the centre, after the point at 0
}

TEST_F(Tables, EveryChangeMessageRefreshesAndInstrumentsRetarget)
{
    TableLevelEnvComponent env(0, 0, model.get(), ParamEnvelope::env_osc_amp);
    cell(env, 3, 1);
    const int rows = env.getNumRows();
    {
        // Writes the model under its write lock and with no notification of its own, so only the
        // message posted below can cause the refresh.
        const ModelWriteLock lock(model->mLock);
        partial(0, 0).mOsc->mAmpEnv->mPoints.getReference(1).y = -42.0f;
        partial(0, 0).mOsc->mAmpEnv->mPoints.add({5000, -1});
    }
    model->mNotify->post(ParamterNotify::chg_biquad); // any code
    deliver();
    // The row added under the lock appears only after the message is delivered.
    EXPECT_EQ(env.table.getNumRows(), rows + 1);
    EXPECT_EQ(cell(env, 3, 1)->getText(), "-42");

    setEnv(*partial(5, 0).mOsc->mAmpEnv, {{0, -3}});
    // Switching instrument makes the table show instrument 5's envelope, which was set to a single
    // point.
    env.changeInst(5);
    EXPECT_EQ(env.table.getNumRows(), 1);
    EXPECT_EQ(cell(env, 3, 0)->getText(), "-3");

    // A level table given a pitch envelope type shows no rows, and it still shows none after
    // switching instrument.
    TableLevelEnvComponent wrongType(0, 0, model.get(), ParamEnvelope::env_pitch);
    EXPECT_EQ(wrongType.getNumRows(), 0);
    wrongType.changeInst(3);
    EXPECT_EQ(wrongType.getNumRows(), 0);
}
