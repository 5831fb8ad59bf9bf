// Breakpoint envelope walked at control rate: a new target every 16 samples, exponential
// segments, an optional sustain point with a slow decay, and release segments timed from the
// moment of release.
#pragma once

#include "engine/dsp/GraphLineEquation.h"
#include "engine/synth/SndObj.h"

#include <cstdint>
#include <optional>

class ControlPointList;

class SndEnv : public SndObj
{
public:
    enum Stage : int
    {
        kRunning = 0,
        kSustaining = 1,
        kReleaseRequested = 2,
        kReleasing = 3,
        kDone = 5,
    };

    // Binds the list (not owned) and starts on it. A missing or empty list acts as a single
    // point of value 1.0.
    void SetParam(const ControlPointList* list);
    // Binds the list without starting on it: for units whose own start starts the player.
    void Bind(const ControlPointList* list) { m_list = list; }
    void Start(int xAxis, int yAxis);
    // What Start computes on a list depends on the list alone: `started` is an envelope on the
    // same list, fresh when it was started, whose result Start takes over instead of
    // computing it again (a new line's logarithms and the first service value's power).
    // Null, or a different list or axes, and Start computes.
    void StartLike(const SndEnv* started) { m_started = started; }
    // Start on a fresh envelope, for StartLike; also notes the engine-wide values it used.
    void StartFresh(int xAxis, int yAxis);
    // One sample on; true when a new service value was computed at this sample. Inline: it
    // runs for every sample of every envelope, and only one sample in 16 does more.
    bool IncCurSample()
    {
        sampleCount += 1;
        if (sampleCount != nextService) {
            return false;
        }
        return ServiceTick();
    }
    // Of the next n samples, how many pass without a service point; when fewer than n, the
    // sample after them is one. Skip moves over samples that are not service points, as that
    // many IncCurSample calls would.
    int QuietRun(int n) const
    {
        const std::int64_t t = nextService - sampleCount;
        return t <= 0 || t > n ? n : int(t - 1);
    }
    void Skip(int n) { sampleCount += n; }
    double GetServiceValue() const { return serviceValue; }
    void SetCurrentLevel(double v) { currentLevel = v; }
    bool IsSustain() const { return stage == kSustaining; }
    bool IsOFF() const { return isOff; }
    void StartRelease();

    double FirstValue() const { return firstValue; }
    // The bound list has no point.
    bool IsEmpty() const { return Count() == 0; }

    int stage = kRunning;
    int xAxis = GraphLineEquation::XLin;
    int yAxis = GraphLineEquation::YLog;
    // 64-bit: a voice held for hours must not run its counters over.
    std::int64_t sampleCount = 0;
    double currentLevel = 0.0;
    int segment = 0;
    int curPoint = -1;  // index of the current breakpoint, -1 when cleared
    int nextPoint = -1; // index of the next breakpoint, -1 when none
    const ControlPointList* m_list = nullptr;
    // Held by value: a segment change never allocates on the audio thread.
    std::optional<GraphLineEquation> line;
    bool isOff = true;
    std::int64_t nextService = 0;
    double serviceValue = 0.0;
    double firstValue = 0.0;
    std::int64_t releaseStart = 0;
    std::int64_t sustainEnd = 0;
    bool finished = false;
    std::optional<GraphLineEquation> sustainLine;
    double releaseRatio = 1.0;
    // The count at which the current line's abscissas are 0: 0 for the running segments,
    // releaseStart for the release segments.
    std::int64_t lineOrigin = 0;
    // Values read as amplitudes or cutoffs may follow a segment by a constant factor per
    // service interval instead of a power function each time (relative difference about
    // 1e-14, re-anchored every kStepsPerAnchor services). The pitch envelope leaves this off:
    // the table oscillators read without interpolation, so the least change of pitch could
    // move a table index.
    bool geometric = false;

private:
    static constexpr int kStepsPerAnchor = 64;
    // The last value taken from a line and the factor to the value one interval on.
    struct Follow
    {
        std::int64_t x = 0;
        int left = 0; // factor steps before the next exact value; 0: none valid
        double value = 0.0;
        double factor = 1.0;
    };
    // l at x, by the factor when x is one service interval past the last value taken.
    double LineAt(const GraphLineEquation& l, Follow& f, std::int64_t x);
    // Where a line is taken for the next service point: never past the line's end, so a
    // segment ending between two service points gives its end point, not a value beyond it.
    std::int64_t NextX(const GraphLineEquation& l) const;
    Follow m_follow;
    Follow m_sustainFollow;
    // The walk has passed its last segment: every service gives m_heldValue (the list is the
    // voice's own copy and does not change under it).
    bool m_held = false;
    double m_heldValue = 0.0;
    const SndEnv* m_started = nullptr;
    // The engine-wide values StartFresh ran under.
    int m_startInterval = 0;
    int m_startSustainInterval = 0;
    double m_startSustainRate = 0.0;

    // The work of a service point (sampleCount has reached nextService).
    bool ServiceTick();
    int Count() const;
    double Value(int i) const;
    int Sample(int i) const;
    int RelSample(int i) const;
    bool IsSustainPoint(int i) const;
    void MakeLine(std::optional<GraphLineEquation>& l, double x1, double y1, double x2, double y2);
    // Running: moves to the next breakpoint and sets up what follows it.
    void Advance(bool atStart);
    // Releasing: the service when the present release line has run out or none exists yet.
    void AdvanceRelease();
};
