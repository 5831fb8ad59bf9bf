// The three envelope editors on the default kit: mouse editing of points through the nested
// graphs (select, drag with its limits, add, delete), keys and scale buttons, the partial
// buttons and the change codes each editor refreshes on.
#include "plugin/editor/envelope/AmpEnvDraw.h"
#include "plugin/editor/envelope/FreqEnvDraw.h"
#include "plugin/editor/envelope/PitchEnvDraw.h"
#include "tests/plugin_editor/EditorHarness.h"

using namespace korvo::plg;
using namespace korvo::plg::test;

namespace {

// Turns a time in ms and a curve value into the graph's pixel position through columnOf and rowOf,
// so each case is written in model units and follows whatever scale and span the graph has.
juce::Point<float> at(const DrawEnvGraph& g, float t, float v)
{
    return {g.columnOf(t), g.rowOf(v)};
}

// Copies the envelope's points into (time, value) pairs, so a whole curve is compared in one
// EXPECT_EQ and printed in full when it differs.
std::vector<std::pair<float, float>> pointsOf(const ParamEnvelope& env)
{
    std::vector<std::pair<float, float>> out;
    for (const auto& p : env.mPoints)
        out.push_back({p.x, p.y});
    return out;
}

// Plain arrows: Left and Right step the time span down or up, while Up and Down step Ymin, as the
// key tests below show.
const juce::KeyPress kUp(juce::KeyPress::upKey), kDown(juce::KeyPress::downKey),
    kLeftKey(juce::KeyPress::leftKey), kRightKey(juce::KeyPress::rightKey);
// With Shift the same arrows step Ymax instead of Ymin, which the frequency and pitch tests rely
// on.
const juce::KeyPress kShiftUp(juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0);
const juce::KeyPress kShiftDown(juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0);

// Returns the first direct child button whose text matches exactly, or nullptr. Where two buttons
// share a text, such as "10", the child order decides which one is found, and callers dereference
// the result unchecked.
juce::Button* buttonWithText(juce::Component& parent, const juce::String& text)
{
    for (auto* c : parent.getChildren())
        if (auto* b = dynamic_cast<juce::Button*>(c); b != nullptr && b->getButtonText() == text)
            return b;
    return nullptr;
}

// Gives the four envelopes of partial(0, 0), the curves these editors are shown to change.
class EnvelopeEditors : public EditorTest
{
protected:
    ParamEnvelope& amp() { return *partial(0, 0).mOsc->mAmpEnv; }
    ParamEnvelope& vca() { return *partial(0, 0).mVca->mVcaEnv; }
    ParamEnvelope& vcf() { return *partial(0, 0).mVcf->mVcfEnv; }
    ParamEnvelope& pitch() { return *partial(0, 0).mOsc->mPitchEnv; }
};

} // namespace

TEST_F(EnvelopeEditors, RightPressDeletesAnyPointButTheFirst)
{
    AmpEnvDraw editor(0, 0, model.get(), ParamEnvelope::env_osc_amp);
    auto& g = editor.graph();
    setEnv(amp(), {{0, 0}, {20, -10}, {40, -20}, {60, -30}, {80, -40}});
    ChangeRecorder rec(*model->mNotify);
    // Notifications left from construction and setEnv are delivered and dropped, so rec.codes
    // holds only what the clicks post.
    deliver();
    rec.codes.clear();

    // A right press on the first point (time 0) deletes nothing; the count stays 5.
    click(g, at(g, 0, 0), kRight);
    EXPECT_EQ(amp().mPoints.size(), 5);
    click(g, at(g, 60, -30), kRight);
    EXPECT_EQ(pointsOf(amp()),
              (std::vector<std::pair<float, float>>{{0, 0}, {20, -10}, {40, -20}, {80, -40}}));
    // One deletion posts chg_osc exactly once.
    rec.deliver();
    EXPECT_EQ(rec.codes, std::vector<int>{ParamterNotify::chg_osc});
}

TEST_F(EnvelopeEditors, DragLimits)
{
    AmpEnvDraw editor(0, 0, model.get(), ParamEnvelope::env_osc_amp);
    auto& g = editor.graph();
    struct Case
    {
        const char* what;
        std::vector<std::pair<float, float>> before;
        int index;
        float toTime, toValue;
        float wantTime;
    };
    // Each case drags one point from its stored position. With neighbours at 50 and 100, dragging
    // point 1 to 130 ends at 99. With neighbours at 50 and 50.8, the 1 ms margins (51 and 49.8)
    // cross, and the point lands on the neighbour it was pulled towards: 50 on one side, 50.8 on
    // the other.
    const Case cases[] = {
        {"point 0 keeps time 0", {{0, -50}, {100, -10}}, 0, 50, -20, 0},
        {"past the next point stops 1 ms before it",
         {{0, 0}, {50, -10}, {100, -20}, {150, -30}},
         1,
         130,
         -10,
         99},
        {"past the previous point stops 1 ms after it",
         {{0, 0}, {50, -10}, {100, -20}, {150, -30}},
         2,
         10,
         -10,
         51},
        // Neighbours under 1 ms apart: the margins cross; the point stays between them.
        {"neighbours closer than the margins",
         {{0, 0}, {50, -10}, {50.4f, -20}, {50.8f, -30}},
         2,
         30,
         -10,
         50},
        {"... and on the other side",
         {{0, 0}, {50, -10}, {50.4f, -20}, {50.8f, -30}},
         2,
         90,
         -10,
         50.8f},
    };
    for (const auto& c : cases) {
        // The curve is emptied and rebuilt raw through mPoints.add, so each case starts from
        // exactly its listed points, first point included.
        setEnv(amp(), {});
        for (auto p : c.before)
            amp().mPoints.add({p.first, p.second});
        const auto& from = c.before[size_t(c.index)];
        drag(g, at(g, from.first, from.second), {at(g, c.toTime, c.toValue)});
        EXPECT_FLOAT_EQ(amp().mPoints[c.index].x, c.wantTime) << c.what;
        // The mouse row maps over the whole height, label strip included.
        EXPECT_FLOAT_EQ(amp().mPoints[c.index].y, g.valueOfRow(g.rowOf(c.toValue))) << c.what;
        // Whatever the clamp did, times stay non-decreasing along the curve.
        for (int i = 1; i < amp().mPoints.size(); ++i)
            EXPECT_LE(amp().mPoints[i - 1].x, amp().mPoints[i].x) << c.what;
    }
}

TEST_F(EnvelopeEditors, LastPointDraggedBeyondTheEndLeavesTheView)
{
    AmpEnvDraw editor(0, 0, model.get(), ParamEnvelope::env_osc_amp);
    // Five Right presses reach the 10 s span, the last index the key test accepts.
    for (int i = 0; i < 5; ++i)
        editor.keyPressed(kRightKey); // 10 s span
    auto& g = editor.graph();
    // refresh pushes the editor's current scales and span into the graph before the test uses the
    // graph's coordinates.
    g.refresh(editor.mYmax, editor.mYmin, editor.mTimeIndex, false, *editor.mViewport);
    setEnv(amp(), {{0, 0}, {5000, -10}});
    // The pointer ends 50 px past the graph's right edge. The last point has no next neighbour to
    // clamp against, so its time lands beyond the 10000 ms span end.
    drag(g, at(g, 5000, -10), {{float(g.getWidth()) + 50.0f, at(g, 0, -10).y}});
    EXPECT_GT(amp().mPoints[1].x, 10000.0f);
    // Out there it no longer lies inside the view, so a hit test at its own position finds nothing
    // (-1).
    EXPECT_EQ(g.getValueIndexFromPos(at(g, amp().mPoints[1].x, -10), &amp()), -1);
}

TEST_F(EnvelopeEditors, DraggedToTheFrameBottomStaysAboveYmin)
{
    AmpEnvDraw editor(0, 0, model.get(), ParamEnvelope::env_osc_amp);
    auto& g = editor.graph();
    setEnv(amp(), {{0, 0}, {100, -10}});
    // g.bottom() sits above the visible area's bottom edge, so this drag stops just above Ymin
    // -100. Only the second drag, to the visible bottom edge, reaches -100 exactly.
    drag(g, at(g, 100, -10), {{g.columnOf(100), g.bottom()}});
    EXPECT_GT(amp().mPoints[1].y, -100.0f);
    drag(g, at(g, 100, amp().mPoints[1].y), {{g.columnOf(100), float(g.visibleArea.getBottom())}});
    EXPECT_FLOAT_EQ(amp().mPoints[1].y, -100.0f);
}

TEST_F(EnvelopeEditors, AddedPointsAreWholeMillisecondsAndCapped)
{
    {
        AmpEnvDraw editor(0, 0, model.get(), ParamEnvelope::env_osc_amp);
        for (int i = 0; i < 8; ++i)
            editor.keyPressed(kLeftKey); // 0.5 ms span
        // Eight presses take the index to 0 even though fewer would reach it, so surplus Left
        // presses are harmless.
        EXPECT_EQ(editor.mTimeIndex, 0);
        auto& g = editor.graph();
        g.refresh(editor.mYmax, editor.mYmin, editor.mTimeIndex, false, *editor.mViewport);
        setEnv(amp(), {{0, 0}, {10, -20}});
        // The 10-pixel band above the plot: above 0 dB, capped to it.
        click(g, {g.columnOf(0.3f), float(g.visibleArea.getY()) - 5.0f}, kRight);
        ASSERT_EQ(amp().mPoints.size(), 3);
        EXPECT_FLOAT_EQ(amp().mPoints[1].x, 0.0f); // 0.3 ms rounds to 0, after the first point
        EXPECT_FLOAT_EQ(amp().mPoints[1].y, 0.0f);
        // 0.45 ms also rounds to 0. With equal times the new point is inserted after the existing
        // ones, at index 2.
        click(g, {g.columnOf(0.45f), g.rowOf(-50)}, kRight);
        EXPECT_FLOAT_EQ(amp().mPoints[2].x, 0.0f);
        // The column is computed by hand for 0.6 ms over the 10000 ms width; the count stays at 4
        // from the two right clicks.
        click(g, {float(g.getWidth()) / 10000.0f * 0.6f, g.rowOf(-50)}, kLeft); // left adds nothing
        EXPECT_EQ(amp().mPoints.size(), 4);
    }
    {
        PitchEnvDraw editor(0, 0, model.get());
        auto& g = editor.graph();
        setEnv(pitch(), {{0, 1}, {100, 2}});
        // One pixel inside the top of the visible area gives 84 on the pitch editor's start scale.
        click(g, {g.columnOf(50), float(g.visibleArea.getY()) + 1.0f}, kRight);
        ASSERT_EQ(pitch().mPoints.size(), 3);
        EXPECT_FLOAT_EQ(pitch().mPoints[1].y, 84.0f);
        // Dragging to the very top row does not raise the value past 84.
        drag(g, at(g, 50, 84), {{g.columnOf(50), float(g.visibleArea.getY())}});
        EXPECT_FLOAT_EQ(pitch().mPoints[1].y, 84.0f);
    }
}

TEST_F(EnvelopeEditors, FrequencyAndPitchRefuseToAddNextToAPoint)
{
    FreqEnvDraw freq(0, 0, model.get());
    PitchEnvDraw pitchEditor(0, 0, model.get());
    for (auto* g : {&freq.graph(), &pitchEditor.graph()}) {
        // Picks the curve that belongs to the graph under test.
        ParamEnvelope& env = g == &freq.graph() ? vcf() : pitch();
        setEnv(env, {{0, 1}, {100, 2}});
        const float col = g->columnOf(100);
        // Nine pixels right of the point at 100 ms is refused and ten pixels is accepted, so the
        // refused zone ends between them for both graphs.
        click(*g, {col + 9.0f, g->rowOf(5)}, kRight);
        EXPECT_EQ(env.mPoints.size(), 2);
        click(*g, {col + 10.0f, g->rowOf(5)}, kRight);
        EXPECT_EQ(env.mPoints.size(), 3);
    }
}

TEST_F(EnvelopeEditors, AmplitudeCurveChoiceAndKeys)
{
    AmpEnvDraw editor(0, 0, model.get(), ParamEnvelope::env_vca);
    EXPECT_FALSE(editor.mShowAmp);
    EXPECT_TRUE(editor.mShowVca);
    // The VCA curve is the edited one: a right press on an amplitude point deletes nothing
    // from the amplitude curve.
    setEnv(amp(), {{0, 0}, {50, -30}, {100, -60}});
    setEnv(vca(), {{0, 0}, {150, -30}});
    auto& g = editor.graph();
    click(g, at(g, 50, -30), kRight);
    EXPECT_EQ(amp().mPoints.size(), 3);
    EXPECT_EQ(vca().mPoints.size(), 3); // added to the VCA curve instead

    editor.mAmpButton->triggerClick();
    // triggerClick only posts the click, so the dispatch loop must run before its effect can be
    // seen.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_TRUE(editor.mShowAmp);
    EXPECT_FALSE(editor.mShowVca);

    EXPECT_FALSE(editor.keyPressed(kDown)); // already at -Inf
    // keyPressed returns true only when a step is taken: from -Inf the first Up gives -60, and
    // four more reach -12, the top of the Ymin steps.
    EXPECT_TRUE(editor.keyPressed(kUp));
    EXPECT_FLOAT_EQ(editor.mYmin, -60.0f);
    for (int i = 0; i < 4; ++i)
        editor.keyPressed(kUp);
    EXPECT_FALSE(editor.keyPressed(kUp)); // at -12
    for (int i = 0; i < 5; ++i)
        editor.keyPressed(kRightKey);
    EXPECT_FALSE(editor.keyPressed(kRightKey)); // at 10 s
    // A key the editor does not use returns false.
    EXPECT_FALSE(editor.keyPressed(juce::KeyPress('a')));
}

TEST_F(EnvelopeEditors, ScaleButtonsAndKeysOfTheFrequencyEditor)
{
    FreqEnvDraw editor(0, 0, model.get());
    buttonWithText(editor, "10")->triggerClick(); // the first "10" is the Ymin button
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    // The Ymin "10" button sets index 3.
    EXPECT_EQ(editor.mYminIndex, 3);
    // Ymax "10" is disabled against Ymin 10.
    int disabledTens = 0;
    for (auto* c : editor.getChildren())
        if (auto* b = dynamic_cast<juce::Button*>(c);
            b && b->getButtonText() == "10" && !b->isEnabled())
            ++disabledTens;
    EXPECT_EQ(disabledTens, 1);
    editor.mYmaxIndex = 1;
    editor.update();
    EXPECT_FALSE(editor.keyPressed(kShiftDown)); // would give Ymax 10 over Ymin 10
    // With Ymax index 0 (10) above Ymin index 2, Up would make Ymin 10 as well and is refused.
    // Down is allowed, and Shift+Up raises Ymax to index 1.
    editor.mYminIndex = 2;
    editor.mYmaxIndex = 0;
    editor.update();
    EXPECT_FALSE(editor.keyPressed(kUp)); // would give Ymin 10 under Ymax 10
    EXPECT_TRUE(editor.keyPressed(kDown));
    EXPECT_TRUE(editor.keyPressed(kShiftUp));
    EXPECT_EQ(editor.mYmaxIndex, 1);

    // Linear 10000 .. 0.01: a labelled line every 1000 Hz.
    editor.mYmaxIndex = 3;
    editor.mYminIndex = 0;
    editor.update();
    buttonWithText(editor, "Linear")->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_FALSE(editor.mLog);
    // Ten ticks from 10000 Hz down to 1000 Hz. The 0.01 to 1000 Hz band gets no labelled line on a
    // linear axis.
    EXPECT_EQ(editor.graph().valueTicks.size(), 10);
    EXPECT_FLOAT_EQ(editor.graph().valueTicks.getLast().label, 1000.0f);
    // On a log axis the first tick is the bottom of the range, 0.01.
    buttonWithText(editor, "Log")->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_TRUE(editor.mLog);
    EXPECT_FLOAT_EQ(editor.graph().valueTicks.getFirst().label, 0.01f);
}

TEST_F(EnvelopeEditors, PitchYmaxTenIsRefusedOverYminTen)
{
    PitchEnvDraw editor(0, 0, model.get());
    editor.mYminIndex = 2;
    editor.update();
    EXPECT_TRUE(editor.keyPressed(kUp)); // Ymin 10, no Ymin button lit
    EXPECT_EQ(editor.mYminIndex, 3);
    for (auto* c : editor.getChildren()) {
        // Radio group 3 is checked as the Ymin group; none of its buttons may stay lit for Ymin
        // 10.
        if (auto* b = dynamic_cast<juce::ToggleButton*>(c); b && b->getRadioGroupId() == 3) {
            EXPECT_FALSE(b->getToggleState()) << b->getButtonText();
        }
    }
    // "10" is never disabled; its click is refused and the Ymax buttons show the scale again.
    juce::Button* ten = buttonWithText(editor, "10");
    ASSERT_TRUE(ten->isEnabled());
    ten->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    // Ymax stays at index 1 ("100"), and the graph still builds value ticks from the unchanged
    // scale.
    EXPECT_EQ(editor.mYmaxIndex, 1);
    EXPECT_TRUE(buttonWithText(editor, "100")->getToggleState());
    EXPECT_FALSE(ten->getToggleState());
    editor.graph().refresh(editor.mYmax, editor.mYmin, editor.mTimeIndex, editor.mLog,
                           *editor.mViewport);
    EXPECT_FALSE(editor.graph().valueTicks.isEmpty());

    // Shift+Up reaches 1000 and 10000 with no Ymax button lit.
    editor.keyPressed(kShiftUp);
    editor.keyPressed(kShiftUp);
    EXPECT_FLOAT_EQ(editor.mYmax, 10000.0f);
    EXPECT_FALSE(buttonWithText(editor, "100")->getToggleState());
}

TEST_F(EnvelopeEditors, PartialButtonsSetTheCurrentPartialOnce)
{
    AmpEnvDraw editor(0, 0, model.get(), ParamEnvelope::env_osc_amp);
    ChangeRecorder rec(*model->mNotify);
    deliver();
    rec.codes.clear();
    buttonWithText(editor, "Partial 8")->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    // "Partial 8" maps to index 7 in the editor and in the model, and posts a single chg_kit.
    EXPECT_EQ(editor.mPartialIndex, 7);
    EXPECT_EQ(model->mCurrentPartial, 7);
    EXPECT_EQ(rec.codes, std::vector<int>{ParamterNotify::chg_kit});
    rec.codes.clear();
    buttonWithText(editor, "Partial 8")->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    // Clicking the partial that is already current posts nothing.
    EXPECT_TRUE(rec.codes.empty());
}

// Which codes make each editor refresh, seen through a scale change made behind its back.
TEST_F(EnvelopeEditors, EachEditorRefreshesOnItsOwnCodes)
{
    AmpEnvDraw amp(0, 0, model.get(), ParamEnvelope::env_osc_amp);
    FreqEnvDraw freq(0, 0, model.get());
    PitchEnvDraw pitchEditor(0, 0, model.get());
    struct Case
    {
        ParamterNotify::change_type_e code;
        bool amp, freq, pitch;
    };
    // A true flag means that editor refreshed on the code, which shows as mYmin taking the table
    // value of the index set without update().
    const Case cases[] = {
        {ParamterNotify::chg_kit, false, false, false},
        {ParamterNotify::chg_partial, true, false, true},
        {ParamterNotify::chg_osc, true, false, false},
        {ParamterNotify::chg_biquad, false, false, false},
        {ParamterNotify::chg_pitch_env, false, false, true},
        {ParamterNotify::chg_vcf, false, true, false},
        {ParamterNotify::chg_vca, true, false, false},
    };
    for (const auto& c : cases) {
        // Start state, then an index changed without update(): only a refresh applies it.
        amp.mYminIndex = 5;
        freq.mYminIndex = 0;
        pitchEditor.mYminIndex = 1;
        amp.update();
        freq.update();
        pitchEditor.update();
        amp.mYminIndex = 0;
        freq.mYminIndex = 1;
        pitchEditor.mYminIndex = 0;
        // The code is posted, then delivered on the message loop, where each editor reacts to it
        // or ignores it.
        model->mNotify->post(c.code);
        deliver();
        // mYmin equals the new index's table value only if a refresh ran; otherwise it keeps the
        // value from the start state.
        EXPECT_EQ(amp.mYmin == AmpEnvDraw::_YminTblValue[0], c.amp) << c.code;
        EXPECT_EQ(freq.mYmin == PitchEnvDraw::_YminTblValue[1], c.freq) << c.code;
        EXPECT_EQ(pitchEditor.mYmin == PitchEnvDraw::_YminTblValue[0], c.pitch) << c.code;
    }
}
