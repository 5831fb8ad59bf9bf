#include "plugin/processor/engine/SndEnv.h"

#include "plugin/processor/engine/SndObj.h"

#include <cmath>

namespace korvo::plg {

namespace {
// GraphLineEquation keeps its abscissas as int; segments longer than this are scaled down.
constexpr double kMaxLineSpan = 1073741824.0; // 2^30
} // namespace

double SndEnv::PointValue(int i) const
{
    const double y = (*m_points)[size_t(i)].y;
    if (m_isDb)
        return SndObj::DbToGain(SndObj::Finite(y, -100.0));
    return SndObj::Finite(y, 0.0);
}

double SndEnv::PointPos(int i) const
{
    const float r = float(m_rate / 1000.0);
    double pos = SndObj::Finite((*m_points)[size_t(i)].x, 0.0) * double(r);
    if (!std::isfinite(pos))
        pos = pos > 0.0 ? SndObj::kMaxSamplePos : 0.0;
    if (pos > SndObj::kMaxSamplePos)
        pos = SndObj::kMaxSamplePos;
    if (pos < -SndObj::kMaxSamplePos)
        pos = -SndObj::kMaxSamplePos;
    return pos;
}

void SndEnv::BuildSegment(int i)
{
    const double x1 = PointPos(i);
    const double x2 = PointPos(i + 1);
    m_lineStart = std::int64_t(x1);
    m_lineEnd = std::int64_t(x2);
    if (m_lineEnd <= m_lineStart) {
        m_line.reset();
        return;
    }
    const double span = x2 - double(m_lineStart);
    m_lineEndPos = x2;
    m_lineScale = span > kMaxLineSpan ? span / kMaxLineSpan : 1.0;
    m_line.emplace(GraphLineEquation::XLin, GraphLineEquation::YLog,
                   (x1 - double(m_lineStart)) / m_lineScale, PointValue(i), span / m_lineScale,
                   PointValue(i + 1));
    m_factor = std::pow(10.0, m_line->slope * (SndObj::kServiceInterval / m_lineScale));
    m_factorTicks = 0;
}

bool SndEnv::InSegment(std::int64_t x) const
{
    return m_line.has_value() && m_lineStart <= x && x < m_lineEnd;
}

double SndEnv::SegmentValue(std::int64_t x) const
{
    if (!m_line)
        return PointValue(m_segment + 1);
    return m_line->Func(double(x - m_lineStart) / m_lineScale);
}

double SndEnv::NextValue(std::int64_t x) const
{
    if (!m_line || double(x) <= m_lineEndPos)
        return SegmentValue(x);
    return m_line->Func((m_lineEndPos - double(m_lineStart)) / m_lineScale);
}

double SndEnv::FollowedValue(std::int64_t x)
{
    // The tick after the segment's end takes the end point exactly, never by the factor.
    if (m_byFactor && m_line && double(x) <= m_lineEndPos && ++m_factorTicks < kExactEvery) {
        const double v = m_value * m_factor;
        if (std::isfinite(v))
            return v;
    }
    m_factorTicks = 0;
    return NextValue(x);
}

void SndEnv::Start(GraphLineEquation::AxisType, GraphLineEquation::AxisType)
{
    m_state = Running;
    m_nextTick = SndObj::kServiceInterval;
    m_counter = 0;
    m_segment = 0;
    m_finished = false;
    m_lastReached = false;
    m_settled = false;
    m_line.reset();
    const int n = PointCount();
    if (n == 0) {
        // An empty envelope is a constant factor of 1; its users treat empty amplitude
        // envelopes before they get here.
        m_startValue = m_value = 1.0;
        return;
    }
    m_startValue = PointValue(0);
    if (n == 1) {
        m_value = m_startValue;
        return;
    }
    BuildSegment(0);
    m_value = NextValue(SndObj::kServiceInterval);
}

bool SndEnv::Tick()
{
    if (m_lastReached) {
        m_finished = true;
        m_state = Done;
    }
    m_nextTick = m_counter + SndObj::kServiceInterval;
    const int n = PointCount();
    if (n == 0) {
        m_settled = true;
        return true;
    }
    if (m_segment + 1 < n) {
        if (m_state == Running) {
            if (!InSegment(m_counter)) {
                // At most one breakpoint per tick.
                ++m_segment;
                if (m_segment == n - 1) {
                    m_value = PointValue(m_segment);
                    m_lastReached = true;
                    return true;
                }
                BuildSegment(m_segment);
                m_value = NextValue(m_nextTick);
            } else {
                m_value = FollowedValue(m_nextTick);
            }
        }
    }
    // At the last point the value is that point's, set when it was reached (or at Start).
    // The tick that reaches it returns above, so the end is taken before the player settles.
    m_settled = m_segment + 1 >= n;
    return true;
}

} // namespace korvo::plg
