/*
 * Unit tests pin down how ControlPoint and ControlPointList behave. They cover conversion between
 * seconds and samples, marker hit tests, index and neighbour queries, snapshot-based undo and
 * redo, sustain and release bookkeeping, sorting, and the copy and share semantics of lists. Each
 * test builds its own lists through AddPoint, which pushes one snapshot of the prior state onto
 * m_undoStack per addition, so the undo-stack sizes the tests expect follow from how many points
 * were added. The helpers addSamples and samplesOf set and read points by sample position only, so
 * expectations can be written as plain integer vectors.
 */
#include "engine/model/ControlPointList.h"

#include "platform/api/SystemLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>

namespace {

using PointPtr = ControlPointList::PointPtr;

// Containers and by-value parameters must not be able to share points by accident.
static_assert(!std::is_copy_constructible_v<ControlPointList>);
// Assignment stays available because it deep-copies points, as
// AssignmentDeepCopiesPointsAndTakesOnlyActiveAndEnvId checks.
static_assert(std::is_copy_assignable_v<ControlPointList>);

// A list of points at the given sample positions (added through AddPoint, so with snapshots).
void addSamples(ControlPointList& l, std::initializer_list<int> samples)
{
    // AddPoint at 0.0 seconds gives sample 0 and Sample(s) then overwrites it, so each entry costs
    // exactly one undo snapshot.
    for (int s : samples)
        l.AddPoint(0.0, 0.5, false, false)->Sample(s);
}

// Reads m_sample in list order without sorting, so a comparison against a vector also checks the
// order of the points.
std::vector<int> samplesOf(const ControlPointList& l)
{
    std::vector<int> out;
    for (const auto& p : l.list)
        out.push_back(p->m_sample);
    return out;
}

// A default point has Type 4, near-zero coordinates, a 7 by 7 marker bitmap and no fixed axis; the
// (sample, y) constructor leaves m_x at its default.
TEST(ControlPoint, ConstructedValues)
{
    ControlPoint p;
    EXPECT_EQ(p.Type, 4);
    EXPECT_EQ(p.m_sample, 0);
    EXPECT_DOUBLE_EQ(p.m_x, 1e-05);
    EXPECT_DOUBLE_EQ(p.m_y, 1e-05);
    EXPECT_EQ(p.bmpWidth, 7);
    EXPECT_EQ(p.bmpHeight, 7);
    EXPECT_FALSE(p.IsFixed());

    ControlPoint q(1234, 0.25);
    EXPECT_EQ(q.Sample(), 1234);
    EXPECT_DOUBLE_EQ(q.valueY(), 0.25);
    EXPECT_DOUBLE_EQ(q.m_x, 1e-05);
}

// valueX() derives seconds from m_sample at 44100 per second (88200 gives 2.0) and yields 1e-05
// rather than 0 at sample 0, while valueXWS() returns the stored m_x.
TEST(ControlPoint, ValueXReadsTheSampleNotMx)
{
    ControlPoint p;
    p.m_x = 5.0; // ignored by valueX()
    p.Sample(88200);
    EXPECT_DOUBLE_EQ(p.valueX(), 2.0);
    p.Sample(0);
    EXPECT_DOUBLE_EQ(p.valueX(), 1e-05);
    EXPECT_DOUBLE_EQ(p.valueXWS(), 5.0);
}

// The setter stores the seconds as given in m_x and converts them to samples by multiplying by
// 44100 and truncating toward zero: -1.0 gives -44100, 1.99999 gives 88199 and -0.00001 gives 0.
TEST(ControlPoint, SettingValueXStoresSecondsAndTruncatedSamples)
{
    ControlPoint p;
    p.valueX(-1.0);
    EXPECT_EQ(p.m_sample, -44100);
    EXPECT_DOUBLE_EQ(p.m_x, -1.0);
    p.valueX(1.99999); // 88199.56 samples, truncated
    EXPECT_EQ(p.m_sample, 88199);
    p.valueX(-0.00001); // -0.441 samples, toward zero
    EXPECT_EQ(p.m_sample, 0);
}

// IsBP treats the marker as a box from 10 left and above to 11 right and below the marker point,
// with the borders included: for (100, 50), x 90..111 and y 40..61 hit, while 89, 112, 111.5, 39
// and 62 miss.
TEST(ControlPoint, MarkerHitTestBorders)
{
    ControlPoint p(tagPOINT{100, 50});
    struct
    {
        tagPOINT at;
        bool hit;
    } cases[] = {
        {{100, 50}, true},  {{90, 40}, true},   {{111, 61}, true},  {{89, 50}, false},
        {{112, 50}, false}, {{100, 39}, false}, {{100, 62}, false}, {{111.5, 50}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(p.IsBP(c.at), c.hit) << c.at.X << "," << c.at.Y;

    // Box corners are truncated toward zero, not floored: a marker at (5.5, -3.5), e.g. one
    // scrolled past the view's edge, has its box from (-4, -13) to (17, 8).
    ControlPoint q(tagPOINT{5.5, -3.5});
    struct
    {
        tagPOINT at;
        bool hit;
    } offView[] = {
        {{-4, -13}, true}, {{17, 8}, true}, {{-4.5, 0}, false}, {{0, -13.5}, false},
        {{17.5, 0}, false}, {{0, 8.5}, false},
    };
    for (const auto& c : offView)
        EXPECT_EQ(q.IsBP(c.at), c.hit) << c.at.X << "," << c.at.Y;
}

// The integer accessors truncate toward zero (10.9 gives 10, -3.7 gives -3), and DrawOffset shifts
// both coordinates by +3 (13.9, -0.7); the ordering operators put p at x 10.9 before q at x 11.
TEST(ControlPoint, ScreenPositionAccessorsTruncate)
{
    ControlPoint p(tagPOINT{10.9, -3.7});
    EXPECT_EQ(p.pointX(), 10);
    EXPECT_EQ(p.pointY(), -3);
    const tagPOINT d = p.DrawOffset();
    EXPECT_DOUBLE_EQ(d.X, 13.9);
    EXPECT_DOUBLE_EQ(d.Y, -0.7);
    ControlPoint q(tagPOINT{11, 0});
    EXPECT_TRUE(p < q);
    EXPECT_TRUE(q > p);
}

// For a point that is not in the list, GetIndex returns Count() (0 when empty, 3 here) while
// IndexOf returns -1. Neighbour lookups return nullptr for a stranger and at either end of the
// list. IsBP(int) answers 1 for sample 44100, where b at index 1 sits, and -1 one sample later.
TEST(ControlPointList, IndexQueriesOfPresentAndAbsentPoints)
{
    ControlPointList empty;
    auto stranger = std::make_shared<ControlPoint>();
    EXPECT_EQ(empty.GetIndex(stranger), 0);
    EXPECT_EQ(empty.IndexOf(stranger), -1);
    EXPECT_EQ(empty.GetLastControlPoint(), nullptr);
    EXPECT_EQ(empty.GetSustainBP(), nullptr);
    EXPECT_EQ(empty.GetAttackArea(), 0);

    ControlPointList l;
    auto a = l.AddPoint(0.0, 0.0, false, false);
    auto b = l.AddPoint(1.0, 0.0, false, false);
    auto c = l.AddPoint(2.0, 0.0, false, false);
    EXPECT_EQ(l.GetIndex(stranger), 3);
    EXPECT_EQ(l.IndexOf(stranger), -1);
    EXPECT_FALSE(l.CanMove(stranger));
    EXPECT_EQ(l.GetIndex(b), 1);
    EXPECT_EQ(l.IndexOf(c), 2);
    EXPECT_TRUE(l.CanMove(a));
    EXPECT_EQ(l.GetNextPoint(a), b);
    EXPECT_EQ(l.GetNextPoint(c), nullptr);
    EXPECT_EQ(l.GetNextPoint(stranger), nullptr);
    EXPECT_EQ(l.GetPrevPoint(b), a);
    EXPECT_EQ(l.GetPrevPoint(a), nullptr);
    EXPECT_EQ(l.GetPrevPoint(stranger), nullptr);
    EXPECT_EQ(l.GetLast(), c);
    EXPECT_DOUBLE_EQ(l.GetLastValueX(), 2.0);
    EXPECT_EQ(l.IsBP(44100), 1);
    EXPECT_EQ(l.IsBP(44101), -1);
}

// The screen-point overload stores bpPoint and leaves m_sample at 0; the seconds overload fills
// m_x, m_y and m_sample (1.5 × 44100 = 66150). The two flags set FixedX and FixedY in that order,
// and each add leaves one snapshot.
TEST(ControlPointList, AddPointVariantsSetTheirFields)
{
    ControlPointList l;
    auto s = l.AddPoint(tagPOINT{30, 40}, true, false);
    EXPECT_DOUBLE_EQ(s->bpPoint.X, 30);
    EXPECT_DOUBLE_EQ(s->bpPoint.Y, 40);
    EXPECT_TRUE(s->FixedX());
    EXPECT_FALSE(s->FixedY());
    EXPECT_EQ(s->m_sample, 0);

    auto v = l.AddPoint(1.5, 0.25, false, true);
    EXPECT_EQ(v->m_sample, 66150);
    EXPECT_DOUBLE_EQ(v->m_x, 1.5);
    EXPECT_DOUBLE_EQ(v->m_y, 0.25);
    EXPECT_TRUE(v->FixedY());
    EXPECT_EQ(l.GetNumofBP(), 2);
    EXPECT_EQ(l.m_undoStack.size(), 2u);
}

// The markers of a and b overlap, so GetBP returns the first hit in list order. IsBPonRight is
// true at 104.5 because b lies at 105, and false at 105 itself.
TEST(ControlPointList, HitTestAndRightOfQueriesOverTheList)
{
    ControlPointList l;
    auto a = l.AddPoint(tagPOINT{100, 50}, false, false);
    auto b = l.AddPoint(tagPOINT{105, 50}, false, false); // overlaps a's marker
    EXPECT_EQ(l.GetBP(tagPOINT{104, 50}), a);             // first in list order
    EXPECT_EQ(l.GetBP(tagPOINT{115, 50}), b);
    EXPECT_TRUE(l.IsBP(tagPOINT{90, 40}));
    EXPECT_FALSE(l.IsBP(tagPOINT{89, 50}));
    EXPECT_EQ(l.GetBP(tagPOINT{0, 0}), nullptr);
    EXPECT_TRUE(l.IsBPonRight(tagPOINT{104.5, 0}));
    EXPECT_FALSE(l.IsBPonRight(tagPOINT{105, 0}));
}

TEST(ControlPointList, TwoAddsUndoneToEmptyThenRedo)
{
    ControlPointList l;
    l.AddPoint(0.5, 1.0, false, false);
    l.AddPoint(1.0, 0.0, false, false);
    EXPECT_TRUE(l.Undo());
    EXPECT_TRUE(l.Undo());
    EXPECT_EQ(l.Count(), 0);
    EXPECT_EQ(l.m_redoStack.size(), 2u);
    EXPECT_TRUE(l.IsUndoEmpty());
    EXPECT_FALSE(l.Undo());
    EXPECT_TRUE(l.Redo());
    EXPECT_EQ(samplesOf(l), std::vector<int>{22050});
    EXPECT_TRUE(l.Redo());
    EXPECT_EQ(samplesOf(l), (std::vector<int>{22050, 44100}));
    EXPECT_FALSE(l.Redo());
}

// RemoveAll takes no snapshot, so two remain, yet Undo refuses on an empty list and leaves both
// stacks as they were.
TEST(ControlPointList, UndoRefusesOnAnEmptyListEvenWithSnapshots)
{
    ControlPointList l;
    addSamples(l, {0, 100});
    l.RemoveAll();
    EXPECT_EQ(l.m_undoStack.size(), 2u);
    EXPECT_FALSE(l.Undo());
    EXPECT_EQ(l.m_undoStack.size(), 2u);
    EXPECT_TRUE(l.IsRedoEmpty());
}

// A new edit after Undo does not clear the redo stack, so Redo swaps the undone state back in and
// loses point 200. Redo also pushes the live list, which lets the next Undo return to {0, 200}.
TEST(ControlPointList, NewEditAfterUndoKeepsTheRedoStack)
{
    ControlPointList l;
    addSamples(l, {0, 100});
    ASSERT_TRUE(l.Undo()); // back to {0}
    l.AddPoint(0.0, 0.5, false, false)->Sample(200);
    EXPECT_EQ(samplesOf(l), (std::vector<int>{0, 200}));
    EXPECT_FALSE(l.IsRedoEmpty());
    ASSERT_TRUE(l.Redo()); // the undone state replaces the list, dropping the new point
    EXPECT_EQ(samplesOf(l), (std::vector<int>{0, 100}));
    ASSERT_TRUE(l.Undo());
    EXPECT_EQ(samplesOf(l), (std::vector<int>{0, 200}));
}

// Do() snapshots the current list so that points mutated directly afterwards can be undone.
// RemovePoint snapshots before removing, even when the point is absent, which gives two entries
// here.
TEST(ControlPointList, DoAndRemoveSnapshotTheStateBeforeTheChange)
{
    ControlPointList l;
    addSamples(l, {0, 100, 200});
    l.ClearUndoRedo();
    EXPECT_TRUE(l.IsUndoEmpty());

    EXPECT_TRUE(l.Do());
    l.list[1]->Sample(150); // a drag
    ASSERT_TRUE(l.Undo());
    EXPECT_EQ(samplesOf(l), (std::vector<int>{0, 100, 200}));

    auto middle = l.list[1];
    l.RemovePoint(middle);
    EXPECT_EQ(samplesOf(l), (std::vector<int>{0, 200}));
    l.RemovePoint(middle); // absent: points unchanged, snapshot still taken
    EXPECT_EQ(samplesOf(l), (std::vector<int>{0, 200}));
    EXPECT_EQ(l.m_undoStack.size(), 2u);
    EXPECT_EQ(middle->m_sample, 100); // a holder keeps a removed point alive
    ASSERT_TRUE(l.Undo());
    ASSERT_TRUE(l.Undo());
    EXPECT_EQ(samplesOf(l), (std::vector<int>{0, 100, 200}));
    EXPECT_NE(l.list[1], middle); // restored from a deep copy
}

// The snapshot taken by Do() holds copies, so later changes to p leave it at 22050. Redo brings
// back the live state with Type 9 intact, unlike assignment, which resets Type.
TEST(ControlPointList, SnapshotsNeverShareWithTheLiveList)
{
    ControlPointList l;
    auto p = l.AddPoint(0.5, 0.5, false, false);
    l.Do();
    p->Sample(999);
    p->Type = 9;
    ASSERT_EQ(l.m_undoStack.back().size(), 1u);
    EXPECT_NE(l.m_undoStack.back()[0], p);
    EXPECT_EQ(l.m_undoStack.back()[0]->m_sample, 22050);
    ASSERT_TRUE(l.Undo());
    ASSERT_TRUE(l.Redo());
    EXPECT_EQ(l.list[0]->Type, 9); // snapshot copies keep the point type
    EXPECT_EQ(l.list[0]->m_sample, 999);
}

// Both index queries return the first flagged point, or -1. GetAttackArea gives 1 while one is set
// and 0 after ResetAttackArea. DeleteSustain removes the first sustain point with one snapshot,
// letting the point at 30 (now index 2) take over; with none left it does nothing.
TEST(ControlPointList, SustainAndAttackAreaQueries)
{
    ControlPointList l;
    addSamples(l, {0, 10, 20, 30});
    l.list[2]->Sustain = 1;
    l.list[3]->Sustain = 1;
    l.list[1]->AttackArea = 1;
    EXPECT_EQ(l.SustainBPIndex(), 2);
    EXPECT_EQ(l.GetSustainBP(), l.list[2]);
    EXPECT_EQ(l.AttackAreaBPIndex(), 1);
    EXPECT_EQ(l.GetAttackArea(), 1);
    EXPECT_EQ(l.GetAttackAreaBP(), l.list[1]);
    l.ResetAttackArea();
    EXPECT_EQ(l.AttackAreaBPIndex(), -1);
    EXPECT_EQ(l.GetAttackArea(), 0);

    const auto undoBefore = l.m_undoStack.size();
    l.DeleteSustain();
    EXPECT_EQ(samplesOf(l), (std::vector<int>{0, 10, 30}));
    EXPECT_EQ(l.m_undoStack.size(), undoBefore + 1);
    EXPECT_EQ(l.SustainBPIndex(), 2); // the next sustain point
    l.DeleteSustain();
    l.DeleteSustain(); // none left: nothing, no snapshot
    EXPECT_EQ(l.m_undoStack.size(), undoBefore + 2);
    EXPECT_EQ(l.Count(), 2);
}

// SetRelease marks every point from the sustain point on, with m_relSample set to its offset from
// the sustain sample (400−250 = 150, 1000−250 = 750). Earlier points keep their values. Without a
// sustain point, every point is cleared.
TEST(ControlPointList, SetReleaseMarksFromTheSustainPointOn)
{
    ControlPointList l;
    addSamples(l, {0, 100, 250, 400, 1000});
    l.list[0]->Release = 1; // before the sustain point: kept as it is
    l.list[0]->m_relSample = 77;
    l.list[2]->Sustain = 1;
    l.SetRelease();
    const int release[] = {1, 0, 1, 1, 1};
    const int rel[] = {77, 0, 0, 150, 750};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(l.list[i]->Release, release[i]) << i;
        EXPECT_EQ(l.list[i]->m_relSample, rel[i]) << i;
    }

    l.list[2]->Sustain = 0;
    l.SetRelease();
    for (const auto& p : l.list) {
        EXPECT_EQ(p->Release, 0);
        EXPECT_EQ(p->m_relSample, 0);
    }
}

// Sort orders by bpPoint.X (100, 200, 300 gives b, c, a), takes no snapshot, and reapplies
// SetRelease, so a, after sustain point c, gets 10−20 = −10.
TEST(ControlPointList, SortOrdersByScreenXAndSetsRelease)
{
    ControlPointList l;
    // Screen x deliberately disagrees with the sample order: the screen x decides.
    auto a = l.AddPoint(tagPOINT{300, 0}, false, false);
    auto b = l.AddPoint(tagPOINT{100, 0}, false, false);
    auto c = l.AddPoint(tagPOINT{200, 0}, false, false);
    a->Sample(10);
    b->Sample(30);
    c->Sample(20);
    c->Sustain = 1;
    const auto undoBefore = l.m_undoStack.size();
    l.Sort();
    EXPECT_EQ(l.list, (std::vector<PointPtr>{b, c, a}));
    EXPECT_EQ(l.m_undoStack.size(), undoBefore);
    EXPECT_EQ(b->Release, 0);
    EXPECT_EQ(c->Release, 1);
    EXPECT_EQ(a->Release, 1);
    EXPECT_EQ(a->m_relSample, -10);
}

// addSamples leaves every bpPoint at its default, so all the markers coincide. Sort must still
// keep all five points and mark release from wherever the sustain point lands.
TEST(ControlPointList, SortOfCoincidentMarkersKeepsEveryPoint)
{
    ControlPointList l;
    addSamples(l, {0, 10, 20, 30, 40});
    l.list[3]->Sustain = 1; // the point at 30
    l.Sort();
    auto samples = samplesOf(l);
    std::sort(samples.begin(), samples.end());
    EXPECT_EQ(samples, (std::vector<int>{0, 10, 20, 30, 40}));
    const int s = l.SustainBPIndex();
    ASSERT_GE(s, 0);
    for (int i = s; i < l.Count(); ++i) {
        EXPECT_EQ(l.list[i]->Release, 1);
        EXPECT_EQ(l.list[i]->m_relSample, l.list[i]->m_sample - l.list[s]->m_sample);
    }
}

// Assignment copies the points and takes only m_bActive and m_envID from the source. Colour,
// alphas (255 being dst's defaults), partial and both stacks stay dst's, and no snapshot is taken.
// Copied points keep every field except Type, which returns to 4.
TEST(ControlPointList, AssignmentDeepCopiesPointsAndTakesOnlyActiveAndEnvId)
{
    ControlPointList src;
    src.m_color = 0x7280fa;
    src.m_activeAlpha = 10;
    src.m_inactiveAlpha = 20;
    src.m_partial = PARTIAL_5;
    src.m_envID = ENV_VCA;
    src.m_bActive = true;
    auto p = src.AddPoint(tagPOINT{12, 34}, true, true);
    p->valueX(0.5);
    p->valueY(0.75);
    p->m_relSample = 7;
    p->Sustain = 1;
    p->AttackArea = 1;
    p->Release = 1;
    p->Type = 9;

    ControlPointList dst;
    dst.m_color = 0xffbf00;
    dst.m_partial = PARTIAL_2;
    addSamples(dst, {5, 6, 7});
    const auto undoBefore = dst.m_undoStack.size();
    dst = src;

    EXPECT_EQ(dst.m_color, 0xffbf00);
    EXPECT_EQ(dst.m_activeAlpha, 255);
    EXPECT_EQ(dst.m_inactiveAlpha, 255);
    EXPECT_EQ(dst.m_partial, PARTIAL_2);
    EXPECT_TRUE(dst.m_bActive);
    EXPECT_EQ(dst.m_envID, ENV_VCA);
    EXPECT_EQ(dst.m_undoStack.size(), undoBefore);
    EXPECT_TRUE(dst.IsRedoEmpty());

    ASSERT_EQ(dst.Count(), 1);
    const auto& q = dst.list[0];
    EXPECT_NE(q, p);
    EXPECT_EQ(q->Type, 4);
    EXPECT_EQ(q->bFixedX, 1);
    EXPECT_EQ(q->bFixedY, 1);
    EXPECT_EQ(q->m_sample, 22050);
    EXPECT_EQ(q->m_relSample, 7);
    EXPECT_DOUBLE_EQ(q->m_x, 0.5);
    EXPECT_DOUBLE_EQ(q->m_y, 0.75);
    EXPECT_DOUBLE_EQ(q->bpPoint.X, 12);
    EXPECT_DOUBLE_EQ(q->bpPoint.Y, 34);
    EXPECT_EQ(q->Sustain, 1);
    EXPECT_EQ(q->AttackArea, 1);
    EXPECT_EQ(q->Release, 1);

    p->Sample(1); // the copy is independent
    EXPECT_EQ(q->m_sample, 22050);
}

// Self-assignment leaves the very same point pointers in place instead of rebuilding the list.
TEST(ControlPointList, SelfAssignmentKeepsThePoints)
{
    ControlPointList l;
    addSamples(l, {1, 2});
    const auto before = l.list;
    const ControlPointList& same = l;
    l = same;
    EXPECT_EQ(l.list, before);
}

// A null entry in the source is skipped on assignment and one log line is emitted, which the
// scoped capturing sink collects.
TEST(ControlPointList, AssignmentSkipsNullPointsWithALogLine)
{
    ControlPointList src;
    addSamples(src, {1, 3});
    src.list.insert(src.list.begin() + 1, nullptr);
    ControlPointList dst;

    korvo::CapturingLogSink sink;
    korvo::ScopedLogSink scope(sink);
    dst = src;
    EXPECT_EQ(samplesOf(dst), (std::vector<int>{1, 3}));
    EXPECT_EQ(sink.text(), "--- CP null\n");

    // A snapshot of such a list skips the null entry as well.
    ControlPointList::Snapshot copy;
    ControlPointList::CopyList(copy, src.list);
    EXPECT_EQ(copy.size(), 2u);
}

// The SharePoints constructor copies pointers, so both lists see the same point objects. It copies
// the display, partial, active and envelope fields and starts with no undo history.
TEST(ControlPointList, ShareConstructorSharesPointsAndCopiesDisplayFields)
{
    ControlPointList src;
    src.m_color = 0x123456;
    src.m_activeAlpha = 1;
    src.m_inactiveAlpha = 2;
    src.m_bActive = true;
    src.m_partial = PARTIAL_3;
    src.m_envID = ENV_PITCH;
    addSamples(src, {10, 20});

    ControlPointList shared(ControlPointList::SharePoints, src);
    EXPECT_EQ(shared.list, src.list);
    EXPECT_EQ(shared.m_color, 0x123456);
    EXPECT_EQ(shared.m_activeAlpha, 1);
    EXPECT_EQ(shared.m_inactiveAlpha, 2);
    EXPECT_TRUE(shared.m_bActive);
    EXPECT_EQ(shared.m_partial, PARTIAL_3);
    EXPECT_EQ(shared.m_envID, ENV_PITCH);
    EXPECT_TRUE(shared.IsUndoEmpty());
    src.list[0]->Sample(99);
    EXPECT_EQ(shared.list[0]->m_sample, 99);
}

// LineColor and ActiveColor read and write the same field, whose default is 255; Active(bool) sets
// m_bActive, which defaults to false.
TEST(ControlPointList, ColourSettersWriteOneField)
{
    ControlPointList l;
    EXPECT_EQ(l.LineColor(), 255);
    l.ActiveColor(0xffbf00);
    EXPECT_EQ(l.LineColor(), 0xffbf00);
    l.LineColor(0x7280fa);
    EXPECT_EQ(l.ActiveColor(), 0x7280fa);
    EXPECT_FALSE(l.Active());
    l.Active(true);
    EXPECT_TRUE(l.m_bActive);
}

} // namespace
