// Breakpoint editing on small lists: which presses add, select or remove a point and where
// it lands, what drags may move, the read-out, undo and the notifications.
#include "tests/graph/GraphFixture.h"

#include <cmath>
#include <functional>

using korvo::graph::StringOutlet;
using korvo::test::GraphTest;
using korvo::test::makeDefaultCutoff;
using korvo::test::makeDefaultVca;

namespace {

// Each point's sample in list order, so a whole list can be compared in one expectation.
std::vector<int> samples(const ControlPointList& l)
{
    std::vector<int> out;
    for (const auto& p : l.list)
        out.push_back(p->Sample());
    return out;
}

// A press position on a point's marker.
short px(const ControlPointList& l, int i)
{
    return static_cast<short>(l.list[i]->pointX());
}
short py(const ControlPointList& l, int i)
{
    return static_cast<short>(l.list[i]->pointY());
}

} // namespace

TEST_F(GraphTest, PressesAddOrRefuseByThePlacementRule)
{
    struct Case
    {
        const char* what;
        std::function<void(ControlPointList&)> build;
        // Mode 1 pairs with a maximum of 1.0 and the AMP_POINT_EDIT post, mode 0 with 100.0 and
        // FREQ_POINT_EDIT.
        char mode;
        double seconds;
        short x;
        unsigned flags;
        // Expected return of the press; the drag flag and the post count must equal it too.
        int result;
        std::vector<int> samples; // after the press
    };
    const auto vca = [](ControlPointList& l) { makeDefaultVca(l); };
    const auto cutoff = [](ControlPointList& l) { makeDefaultCutoff(l); };
    // Points at slots 2755 and `next`, around the slot 2756 of x 300.
    const auto around = [](int next) {
        // Slot times 16 is the sample: around(2756) gives 0, 44080, 44096.
        return [next](ControlPointList& l) {
            makeDefaultCutoff(l);
            l.list[1]->Sample(next * 16);
            // The new point ends up at index 2, so the swap restores time order.
            l.AddPoint(1.0, 1.0, false, false)->Sample(2755 * 16);
            l.list[1].swap(l.list[2]);
        };
    };
    const auto sustained = [](ControlPointList& l) {
        makeDefaultCutoff(l);
        l.list[0]->Sustain = 1;
    };
    // At 2 s, x 300 is slot 2756, sample 44096: around(2756) already holds that slot and refuses,
    // while around(2757) leaves it free and takes the point; Shift asks for a sustain that the
    // sustained list already has.
    const std::vector<Case> cases = {
        {"vca middle", vca, 1, 2.0, 300, 0, 1, {0, 44096, 88200}},
        {"vca after a value-fixed end", vca, 1, 5.0, 500, 0, 0, {0, 88200}},
        {"cutoff after a free end", cutoff, 0, 5.0, 500, 0, 1, {0, 44100, 198448}},
        {"before the first point", cutoff, 0, 2.0, 50, 0, 0, {0, 44100}},
        {"between adjacent slots", around(2756), 0, 2.0, 300, 0, 0, {0, 44080, 44096}},
        {"a free slot between", around(2757), 0, 2.0, 300, 0, 1, {0, 44080, 44096, 44112}},
        {"second sustain", sustained, 0, 2.0, 200, kShiftKeyMask, 0, {0, 44100}},
        {"empty list", [](ControlPointList&) {}, 1, 2.0, 300, 0, 1, {44096}},
    };
    for (const Case& c : cases) {
        ControlPointList list;
        c.build(list);
        setUpGraph(list, c.mode, 1e-5, c.mode ? 1.0 : 100.0, true, c.seconds);
        ConvertPoints(&env);
        // Cleared so that the count reflects this press alone.
        posts.clear();
        EXPECT_EQ(DrawEnv_OnLButtonDown(&env, c.x, 200, c.flags), c.result) << c.what;
        EXPECT_EQ(samples(list), c.samples) << c.what;
        // A press that adds a point also starts a drag; a refused one leaves none.
        EXPECT_EQ(env.m_bDrag, c.result) << c.what;
        EXPECT_EQ(posts[c.mode ? "AMP_POINT_EDIT" : "FREQ_POINT_EDIT"], c.result) << c.what;
    }
}

TEST_F(GraphTest, AnAddTakesTheSlotSampleAndTheValueAtTheCursorAndUndoes)
{
    ControlPointList list;
    makeDefaultVca(list);
    setUpGraph(list, 1, 1e-5, 1.0, true);
    ConvertPoints(&env);
    // Control marks the new point as the attack area.
    ASSERT_EQ(DrawEnv_OnLButtonDown(&env, 300, 200, kControlKeyMask), 1);
    ASSERT_EQ(list.Count(), 3);
    const auto& added = list.list[1];
    EXPECT_EQ(env.m_curCP, added);
    EXPECT_EQ(added->Sample(), 44096);
    // y 200 gives 10^-2.5, the geometric middle of the 1e-5 to 1 range.
    EXPECT_NEAR(added->valueY(), std::pow(10.0, -2.5), 1e-12);
    EXPECT_EQ(added->AttackArea, 1);
    EXPECT_EQ(env.m_smallerCP, list.list[0]);
    EXPECT_EQ(env.m_largerCP, list.list[2]);
    // The neighbours' slots are sample/16: 0 for the first point and 88200/16 = 5512.5 for the
    // last.
    EXPECT_EQ(env.m_smallerBPGrid, 0);
    EXPECT_EQ(env.m_largerBPGrid, 5513); // halfway goes to the later slot
    EXPECT_EQ(env.m_mouseDownSample, 44096);
    // Undo drops the added point and leaves the two defaults.
    EXPECT_TRUE(list.Undo());
    EXPECT_EQ(samples(list), (std::vector<int>{0, 88200}));

    // A Control press on an existing point moves the attack-area mark to it.
    list.list[1]->AttackArea = 1;
    // Screen positions are computed again after the undo changed the list.
    ConvertPoints(&env);
    ASSERT_EQ(DrawEnv_OnLButtonDown(&env, px(list, 0), py(list, 0), kControlKeyMask), 1);
    EXPECT_EQ(list.list[0]->AttackArea, 1);
    EXPECT_EQ(list.list[1]->AttackArea, 0);
}

TEST_F(GraphTest, AClickOnAPointSelectsItWithAnUndoStepAndNoNotification)
{
    ControlPointList list;
    makeDefaultVca(list);
    setUpGraph(list, 1, 1e-5, 1.0, true);
    ConvertPoints(&env);
    // Selecting must push exactly one undo step.
    const size_t undo = list.m_undoStack.size();
    ASSERT_EQ(DrawEnv_OnLButtonDown(&env, px(list, 1), py(list, 1), kShiftKeyMask), 1);
    EXPECT_EQ(env.m_curCP, list.list[1]);
    EXPECT_EQ(list.list[1]->Sustain, 0); // Shift does nothing to an existing point
    EXPECT_EQ(list.m_undoStack.size(), undo + 1);
    EXPECT_TRUE(posts.empty());
    EXPECT_EQ(DrawEnv_OnLButtonUp(&env, 0, 0), 0);
    EXPECT_EQ(env.m_bDrag, 1); // only a press clears it
}

TEST_F(GraphTest, DragsStopBeforeTheNeighboursAndCapPitchAt84)
{
    // The same drags on two envelopes; only pitch is capped.
    for (ENV_ID id : {ENV_PITCH, ENV_VCF}) {
        ControlPointList list;
        // The id is set before the points are built.
        list.m_envID = id;
        makeDefaultCutoff(list);
        list.AddPoint(0.5, 1.0, false, false);
        std::swap(list.list[1], list.list[2]); // 0, 22050, 44100
        setUpGraph(list, 0, 1.0, 100.0, false);
        ConvertPoints(&env);
        ASSERT_EQ(DrawEnv_OnLButtonDown(&env, px(list, 1), py(list, 1), 0), 1);
        StringOutlet info;
        // One slot before the later neighbour is the limit.
        EXPECT_EQ(DrawEnv_OnMouseMove(&env, 299, 40, &info), 1);
        const int last = list.list[1]->Sample();
        EXPECT_LT(last, 44100);
        // x 300 is the later neighbour's slot, so the move is refused and the point stays where it
        // was.
        EXPECT_EQ(DrawEnv_OnMouseMove(&env, 300, 40, &info), 0);
        EXPECT_EQ(list.list[1]->Sample(), last);
        EXPECT_EQ(DrawEnv_OnMouseMove(&env, 51, 200, &info), 1); // slot 11 > 0
        EXPECT_EQ(DrawEnv_OnMouseMove(&env, 50, 200, &info), 0); // slot 0: the neighbour's
        // Slot 11 times 16.
        EXPECT_EQ(list.list[1]->Sample(), 176);
        EXPECT_EQ(list.list[1]->pointX(), LinSampleToX(&env, 176));
        ASSERT_EQ(DrawEnv_OnMouseMove(&env, 200, 40, &info), 1);
        // The cursor value is above 84: pitch is held at 84, the filter takes it as it is.
        const double atCursor = LinYToValue(&env, 40);
        EXPECT_GT(atCursor, 84);
        EXPECT_EQ(list.list[1]->valueY(), id == ENV_PITCH ? 84.0 : atCursor) << id;
        // The fixed first point is untouched by the drag.
        EXPECT_EQ(list.list[0]->valueY(), 100.0);
    }
}

TEST_F(GraphTest, APressOutsideThePlotSelectsNothingButTheReadOutFollows)
{
    ControlPointList list;
    makeDefaultCutoff(list);
    setUpGraph(list, 0, static_cast<double>(0.01f), 100.0, true);
    ConvertPoints(&env);
    // Selects point 1 first, so the outside press must undo that selection.
    DrawEnv_OnLButtonDown(&env, px(list, 1), py(list, 1), 0);
    const int before = list.list[1]->Sample();
    // Outside the plot the press returns 0 and clears the drag.
    EXPECT_EQ(DrawEnv_OnLButtonDown(&env, 580, 390, 0), 0);
    EXPECT_EQ(env.m_bDrag, 0);
    StringOutlet info;
    // The move still returns 1 for the read-out, but the point doesn't follow.
    EXPECT_EQ(DrawEnv_OnMouseMove(&env, 300, 100, &info), 1);
    EXPECT_EQ(list.list[1]->Sample(), before);
    EXPECT_EQ(info.value, "X: 300, Y: 100,    Time: 1.00000 (44100.0 sample), Freq: 15.013");
    // Outside a logarithmic plot there is no value: no read-out.
    info.value.clear();
    EXPECT_EQ(DrawEnv_OnMouseMove(&env, 300, 10, &info), 0);
    EXPECT_TRUE(info.value.empty());
}

TEST_F(GraphTest, RightPressesRemoveOnlyFreePoints)
{
    ControlPointList list;
    makeDefaultVca(list);
    list.AddPoint(1.0, 0.1, false, false);
    std::swap(list.list[1], list.list[2]);
    setUpGraph(list, 1, 1e-5, 1.0, true);
    ConvertPoints(&env);
    // The first point is not free: the press is handled and remembered in gCP and gCPList, but
    // nothing is removed or posted.
    EXPECT_EQ(DrawEnv_OnRButtonDown(&env, px(list, 0), py(list, 0)), 1);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_TRUE(posts.empty());
    EXPECT_EQ(gCP, list.list[0]);
    EXPECT_EQ(gCPList, &list);
    // A press away from every point removes nothing.
    EXPECT_EQ(DrawEnv_OnRButtonDown(&env, 300, 350), 0);
    // The middle point is free, so it is removed and one edit is posted.
    EXPECT_EQ(DrawEnv_OnRButtonDown(&env, px(list, 1), py(list, 1)), 1);
    EXPECT_EQ(samples(list), (std::vector<int>{0, 88200}));
    EXPECT_EQ(posts["AMP_POINT_EDIT"], 1);
    gCP.reset();
    // A null environment and a default one are both rejected by every handler.
    EXPECT_EQ(DrawEnv_OnRButtonDown(nullptr, 0, 0), 0);
    TESSELDRAWENV none;
    EXPECT_EQ(DrawEnv_OnLButtonDown(&none, 0, 0, 0), 0);
    EXPECT_EQ(DrawEnv_OnRButtonDown(&none, 0, 0), 0);
    EXPECT_EQ(DrawEnv_OnDraw(&none, {}), 0);
}

TEST_F(GraphTest, ZoomedOutAnAddKeepsTheListInTimeOrder)
{
    // At 10 s a pixel column holds 882 samples: a press in the column of the point at
    // 44148 gets slot 2756 (44096), earlier than that point, at the same screen x.
    ControlPointList list;
    makeDefaultCutoff(list);
    // Moved into the same pixel column as the press at x 100.
    list.list[1]->Sample(44148);
    list.AddPoint(3.0, 1.0, false, false);
    setUpGraph(list, 0, 1e-2, 100.0, true, 10.0);
    ConvertPoints(&env);
    ASSERT_EQ(list.list[1]->pointX(), 100);
    // The new point at 44096 goes before the one at 44148, which becomes the larger neighbour.
    ASSERT_EQ(DrawEnv_OnLButtonDown(&env, 100, 350, 0), 1);
    EXPECT_EQ(samples(list), (std::vector<int>{0, 44096, 44148, 132300}));
    EXPECT_EQ(env.m_largerCP, list.list[2]);
}

TEST_F(GraphTest, TheReleasePartFollowsADraggedSustainPointUntilTheNextAdd)
{
    ControlPointList list;
    makeDefaultCutoff(list); // 0, 44100
    // 1.5 s is sample 66150, 22050 after the sustain point.
    list.AddPoint(1.5, 1.0, false, false);
    list.list[1]->Sustain = 1;
    list.SetRelease();
    setUpGraph(list, 0, 1e-2, 100.0, true);
    ConvertPoints(&env);
    ASSERT_EQ(DrawEnv_OnLButtonDown(&env, px(list, 1), py(list, 1), 0), 1);
    // Drags the sustain point to x 200.
    ASSERT_EQ(DrawEnv_OnMouseMove(&env, 200, py(list, 1), nullptr), 1);
    const int sustain = list.list[1]->Sample();
    EXPECT_EQ(sustain, GetGridSample(&env, 200));
    draw();
    EXPECT_EQ(list.list[2]->Sample(), 66150); // stored sample unchanged
    // Drawn at the same offset after the moved sustain point as it had after the old one.
    EXPECT_EQ(list.list[2]->pointX(), LinSampleToX(&env, sustain + 22050)); // drawn after it
    // A press that adds a point fixes the release part to the moved sustain point.
    ASSERT_EQ(DrawEnv_OnLButtonDown(&env, 500, 300, 0), 1);
    draw();
    // The release offset is now measured from the moved sustain point.
    EXPECT_EQ(list.list[2]->RelSample(), 66150 - sustain);
    EXPECT_EQ(list.list[2]->pointX(), LinSampleToX(&env, 66150));
}

TEST_F(GraphTest, ZoomedInTheLinearCurveIsDrawnSampleBySample)
{
    ControlPointList list;
    list.AddPoint(1e-5, 1.0, true, false);
    list.AddPoint(10 / 44100.0, 0.5, false, false); // sample 10 (truncated: 9)
    // Set to exactly 10 so that the last piece ends on sample 10.
    list.list[1]->Sample(10);
    setUpGraph(list, 1, 0.0, 1.0, false, 0.001); // 0.0882 samples per point
    draw();
    const auto strokes = recorder.ops(korvo::graph::DrawOp::Kind::StrokePath);
    const auto curve = std::find_if(strokes.begin(), strokes.end(),
                                    [](const auto& op) { return op.lineWidth == 2.0; });
    ASSERT_NE(curve, strokes.end());
    // One piece per sample 0..10, ending on the last point's column, then the close.
    const auto& e = curve->path.elements();
    ASSERT_EQ(e.size(), 2u * 11 + 1);
    // Element 2·10+1 belongs to the eleventh piece, the one for sample 10.
    EXPECT_EQ(e[2 * 10 + 1].x, LinSampleToX(&env, 10));
    EXPECT_EQ(e[2 * 10 + 1].y, LinValueToY(&env, 0.5));
}
