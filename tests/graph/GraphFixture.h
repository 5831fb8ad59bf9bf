// A 600 x 400 envelope graph at 2 s (176.4 samples per point) over small lists, drawn into
// a recorder, with the editor's time view reset around each test.
#pragma once

#include "app/editor/model/EditorGlobals.h"
#include "app/graph/BreakpointEdit.h"
#include "app/graph/DrawEnv.h"
#include "app/graph/DrawRecorder.h"
#include "app/graph/TimeView.h"
#include "engine/model/DefaultVoiceParam.h"
#include "platform/api/NotificationCenter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace korvo::test {

// The level graph's default list: a fixed start at full level, a value-fixed end at 2 s.
inline void makeDefaultVca(ControlPointList& l)
{
    l.AddPoint(InitVCAAmp1stBpTime, InitVCAAmp1stBpLevel, true, false);
    l.AddPoint(InitVCAAmp3rdBpTime, InitVCAAmp3rdBpLevel, false, true);
}

// The frequency graph's default cutoff list: fixed start at 100, free end at 1 s.
inline void makeDefaultCutoff(ControlPointList& l)
{
    l.AddPoint(InitCutoffBPTime, InitCutoffBPFreq, true, false);
    l.AddPoint(InitCutoffBP2Time, InitCutoffBP2Freq, false, false);
}

class GraphTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gScrollPos = 0;
        gRange = 2.0;
        gGridIntervalTime = 0.5;
        gCurEditPartialId = 0;
        for (const char* name : {"AMP_POINT_EDIT", "FREQ_POINT_EDIT"})
            NotificationCenter::defaultCenter().addObserver(
                this, name, nullptr, [this](const Notification& n) { ++posts[n.name]; });
    }
    void TearDown() override { NotificationCenter::defaultCenter().removeObserver(this); }

    // A level graph (logarithmic, 1e-5 .. 1) or a frequency graph over `list`.
    void setUpGraph(ControlPointList& list, char mode, double min, double max, bool log,
                    double seconds = 2.0)
    {
        env = TESSELDRAWENV{};
        env.bMode = mode;
        env.lClientX = 600;
        env.lClientY = 400;
        env.m_cpList = &list;
        env.m_minValueY = min;
        env.m_maxValueY = max;
        env.m_bYLog = log ? 1 : 0;
        gRange = seconds;
        InitGraph(&env, {});
        SetXRangeEnv(&env, seconds);
        env.m_yMin = std::log10(min);
        env.m_yMax = std::log10(max);
    }

    // One draw pass as a graph view makes it.
    void draw()
    {
        korvo::graph::ContextScope scope(recorder);
        korvo::graph::setDefaultLineWidth(1.0);
        InitGraph(&env, {});
        const korvo::graph::Rect bounds{0, 0, 600, 400};
        InitGraph2(&env, bounds);
        DrawEnv_OnDraw(&env, bounds);
    }

    TESSELDRAWENV env;
    korvo::graph::DrawRecorder recorder;
    std::map<std::string, int> posts;
};

} // namespace korvo::test
