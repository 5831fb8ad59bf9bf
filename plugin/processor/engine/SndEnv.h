// Envelope player over a copy of (ms, value) points: every 16 samples it gives the value 16
// samples ahead, moving exponentially between breakpoints; its users ramp linearly to it.
#pragma once

#include "engine/dsp/GraphLineEquation.h"
#include "plugin/processor/engine/SndObj.h"
#include "plugin/processor/engine/SndParam.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace korvo::plg {

class SndEnv
{
public:
    enum State : int
    {
        Running = 0,
        Done = 5
    };

    void SetSamplerate(double rate) { m_rate = rate; }
    // The points stay owned by the caller and must outlive the player.
    void SetParam(const std::vector<SndEnvPoint>* points) { m_points = points; }
    void SetDecibel(bool isDb) { m_isDb = isDb; }
    // Within a segment, each tick's value as the last one times the segment's constant factor
    // per tick (one power per segment instead of one per tick), exact every kExactEvery ticks:
    // within ~1e-15 of the exact value, not bit for bit. For amplitudes and cutoffs; the pitch
    // stays exact (table reads without interpolation would turn any pitch change into a jump).
    void SetFollowByFactor(bool on) { m_byFactor = on; }
    static constexpr int kExactEvery = 64;

    // The axis arguments are not consulted: time is linear, values logarithmic.
    void Start(GraphLineEquation::AxisType x = GraphLineEquation::XLin,
               GraphLineEquation::AxisType y = GraphLineEquation::YLog);
    // One sample on; true on a control tick, when Value() holds a new target.
    bool IncCurSample()
    {
        ++m_counter;
        if (m_counter != m_nextTick)
            return false;
        // A player whose value can no longer change only schedules its next tick.
        if (m_settled) {
            m_nextTick = m_counter + SndObj::kServiceInterval;
            return true;
        }
        return Tick();
    }

    // Of the next n samples, how many pass without a control tick; when fewer than n, the
    // sample after them ticks. Skip moves the player over samples that do not tick.
    int QuietRun(int n) const
    {
        const std::int64_t t = m_nextTick - m_counter;
        return t <= 0 || t > n ? n : int(t - 1);
    }
    void Skip(int n) { m_counter += n; }

    double Value() const { return m_value; }
    double StartValue() const { return m_startValue; }
    bool IsFinished() const { return m_finished; }
    bool IsEmpty() const { return PointCount() == 0; }

private:
    // The control-tick work of IncCurSample; always true.
    bool Tick();
    int PointCount() const { return m_points ? int(m_points->size()) : 0; }
    double PointValue(int i) const;
    double PointPos(int i) const;
    // Segment from point i to point i + 1; a segment without samples makes no line.
    void BuildSegment(int i);
    bool InSegment(std::int64_t x) const;
    // The value at x of the current segment, or the next point's value without a line.
    double SegmentValue(std::int64_t x) const;
    // The value for the tick at x: the segment's value at x, or at its end when x is past it,
    // so a segment ending between two ticks never carries the value beyond its end point.
    double NextValue(std::int64_t x) const;
    // NextValue(x) for the tick after the one that gave m_value, on the same line.
    double FollowedValue(std::int64_t x);

    int m_state = Running;
    std::int64_t m_counter = 0;
    int m_segment = 0;
    const std::vector<SndEnvPoint>* m_points = nullptr;
    std::optional<GraphLineEquation> m_line;
    std::int64_t m_lineStart = 0; // [start, end) in samples
    std::int64_t m_lineEnd = 0;
    double m_lineEndPos = 0.0; // the end point's exact position in samples
    double m_lineScale = 1.0;  // x units per line unit, so the line's int bounds never overflow
    bool m_finished = false;
    std::int64_t m_nextTick = 16;
    double m_value = 1.0;
    double m_startValue = 1.0;
    bool m_lastReached = false;
    bool m_isDb = true;
    bool m_byFactor = false;
    bool m_settled = false; // no point left to reach, the end (if any) taken
    double m_factor = 1.0;  // the line's ratio over one tick
    int m_factorTicks = 0;  // ticks followed by the factor since the last exact value
    double m_rate = 44100.0;
};

} // namespace korvo::plg
