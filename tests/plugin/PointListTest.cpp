// Envelope and wave-shape point lists: ordering, removal rules and what each operation posts.
#include "plugin/processor/KorvoParameter.h"
#include "tests/plugin/ChangeRecorder.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace korvo::plg {
namespace {

using N = ParamterNotify;
using test::ChangeRecorder;
using Pt = ParamEnvelope::value_t;

std::vector<std::pair<float, float>> pointsOf(const ParamEnvelope& env)
{
    std::vector<std::pair<float, float>> out;
    for (const auto& p : env.mPoints)
        out.emplace_back(p.x, p.y);
    return out;
}

// Members initialise in declaration order, so notify exists before recorder and env take it, and
// the JUCE initialiser comes before all of them.
class PointListTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juceInit;
    ParamterNotify notify;
    ChangeRecorder recorder{notify};
    ParamEnvelope env{&notify, false, ParamEnvelope::kind_pitch, N::chg_pitch_env};

    // Delivering after each add gives every add its own entry in recorder.codes; undelivered posts
    // would merge into one message.
    int addAndDeliver(Pt p)
    {
        const int index = env.add(p);
        recorder.deliver();
        return index;
    }
};

// Worked trace: when {15, 5} arrives the list is 10, 5, 20, 20, and sorting behind point 0 puts 15
// after 5 at index 2. {2, 8} lands at index 1, ahead of 5 but still behind point 0 at x 10, which
// no add displaces.
TEST_F(PointListTest, AddOrdersFromTheThirdPointOn)
{
    struct Step
    {
        Pt point;
        int index;
    };
    // The second point is appended even though it is earlier than the first; from then on
    // each point goes to its sorted place behind point 0, after every point of equal time
    // (the third point at 20 goes after the other two, in the order they came), so a list
    // read back in its saved order stays the same.
    const Step steps[] = {{{10, 1}, 0}, {{5, 2}, 1},  {{20, 3}, 2}, {{20, 4}, 3},
                          {{15, 5}, 2}, {{30, 6}, 5}, {{20, 7}, 5}, {{2, 8}, 1}};
    for (const auto& s : steps)
        EXPECT_EQ(addAndDeliver(s.point), s.index) << "point at " << s.point.x;

    const std::vector<std::pair<float, float>> expected = {{10, 1}, {2, 8},  {5, 2},  {15, 5},
                                                           {20, 3}, {20, 4}, {20, 7}, {30, 6}};
    EXPECT_EQ(pointsOf(env), expected);
    // Eight adds, each delivered on its own, so eight identical codes.
    EXPECT_EQ(recorder.codes, std::vector<int>(8, N::chg_pitch_env));
}

TEST_F(PointListTest, RemoveKeepsPointZeroAndIgnoresBadIndexes)
{
    // Four points at x 0, 10, 20 and 30. The delivery and clear leave only the posts of the
    // removals below to be checked.
    for (float t : {0.0f, 10.0f, 20.0f, 30.0f})
        env.add({t, t});
    recorder.deliver();
    recorder.codes.clear();

    // Index 0 is point 0, which remove keeps; -1, 4 (equal to the size) and 100 are out of range.
    // None of them changes the list or posts.
    for (int bad : {0, -1, 4, 100}) {
        env.remove(bad);
        recorder.deliver();
    }
    EXPECT_EQ(env.mPoints.size(), 4);
    EXPECT_TRUE(recorder.codes.empty());

    // Removes {20, 20} and keeps the order of the rest, with a single post.
    env.remove(2);
    recorder.deliver();
    EXPECT_EQ(pointsOf(env), (std::vector<std::pair<float, float>>{{0, 0}, {10, 10}, {30, 30}}));
    EXPECT_EQ(recorder.codes, std::vector<int>{N::chg_pitch_env});

    // Trace: {0, 10, 30} becomes {0, 30}, then {0}. The third call finds index 1 out of range and
    // does nothing.
    env.remove(1);
    env.remove(1);
    env.remove(1); // only point 0 is left
    EXPECT_EQ(pointsOf(env), (std::vector<std::pair<float, float>>{{0, 0}}));
}

TEST_F(PointListTest, SwapPostsNothingAndRemoveAllPostsEvenWhenEmpty)
{
    for (float t : {0.0f, 10.0f, 20.0f, 30.0f})
        env.add({t, t});
    recorder.deliver();
    recorder.codes.clear();

    // swap exchanges points whatever their x, so the list may end up unsorted: {0, 30, 20, 10}
    // here.
    env.swap(1, 3);
    env.swap(0, 9); // ignored
    recorder.deliver();
    EXPECT_EQ(pointsOf(env),
              (std::vector<std::pair<float, float>>{{0, 0}, {30, 30}, {20, 20}, {10, 10}}));
    EXPECT_TRUE(recorder.codes.empty());

    // Unlike remove, removeAll takes point 0 too. The second call, on an already empty list, still
    // posts, giving two codes.
    env.removeAll();
    recorder.deliver();
    env.removeAll();
    recorder.deliver();
    EXPECT_TRUE(env.mPoints.isEmpty());
    EXPECT_EQ(recorder.codes, (std::vector<int>{N::chg_pitch_env, N::chg_pitch_env}));
}

TEST_F(PointListTest, EachEnvelopeHasItsKindFlagAndCode)
{
    // A partial builds the four envelopes checked below. The osc amp and vca envelopes post
    // chg_osc rather than codes of their own.
    ParameterPartial partial(&notify);
    struct Row
    {
        const char* what;
        ParamEnvelope* env;
        int kind;
        bool isDb;
        int code;
    };
    const Row rows[] = {
        {"pitch", partial.mOsc->mPitchEnv, 0, false, N::chg_pitch_env},
        {"osc amp", partial.mOsc->mAmpEnv, 2, true, N::chg_osc},
        {"vcf", partial.mVcf->mVcfEnv, 1, false, N::chg_vcf},
        {"vca", partial.mVca->mVcaEnv, 2, true, N::chg_osc},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_TRUE(r.env->mPoints.isEmpty());
        EXPECT_EQ(r.env->mValueKind, r.kind);
        EXPECT_EQ(r.env->mIsDb, r.isDb);
        EXPECT_EQ(r.env->mNotify, &notify);
        // Cleared per row, so each row sees only the post of its own add.
        recorder.codes.clear();
        r.env->add({0.0f, 1.0f});
        recorder.deliver();
        EXPECT_EQ(recorder.codes, std::vector<int>{r.code});
    }
}

TEST_F(PointListTest, NewWaveShapeIsTheDiagonal)
{
    // The constructor fills five points on y = x from -1 to 1 and sets mMin and mMax to the
    // corners.
    ParamWaveShape shape(&notify);
    recorder.deliver();

    ASSERT_EQ(shape.mPoints.size(), 5);
    const float xs[] = {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(shape.mPoints[i].x, xs[i]);
        EXPECT_EQ(shape.mPoints[i].y, xs[i]);
    }
    EXPECT_EQ(shape.mMin.x, -1.0f);
    EXPECT_EQ(shape.mMin.y, -1.0f);
    EXPECT_EQ(shape.mMax.x, 1.0f);
    EXPECT_EQ(shape.mMax.y, 1.0f);
    // Five posts before any delivery coalesce into one message.
    EXPECT_EQ(recorder.codes, std::vector<int>{N::chg_wave_shape});
}

TEST_F(PointListTest, WaveShapeSortedInsertionGoesAfterEqualX)
{
    ParamWaveShape shape(&notify);
    ParamWaveShape::sorter comparator;
    // x 0 equals point 2, and the new point goes after it at index 3. Then -0.75 falls between -1
    // and -0.5 at index 1, which pushes the 0.9 point to index 4.
    EXPECT_EQ(shape.mPoints.addSorted(comparator, {0.0f, 0.9f}), 3);
    EXPECT_EQ(shape.mPoints.addSorted(comparator, {-0.75f, 0.0f}), 1);
    EXPECT_EQ(shape.mPoints[4].y, 0.9f);
    EXPECT_EQ(shape.mPoints[3].y, 0.0f);
}

} // namespace
} // namespace korvo::plg
