/*
 * Walks a breakpoint list at control rate. Start builds the first segment's line and the first
 * service value. IncCurSample runs ServiceTick once every gServiceInterval samples, which
 * evaluates the current line at the next service point and moves on through the breakpoints. On a
 * sustain point it switches to a decay line that runs until StartRelease, and the release then
 * continues from the sustain point with segments scaled by the level reached over the sustain
 * value. Start can instead copy the state of an envelope started fresh on the same list.
 */
#include "engine/synth/SndEnv.h"

#include "engine/model/ControlPointList.h"
#include "engine/model/KitGlobals.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
// A line keeps its abscissas as int: a count beyond that range is past every line's end.
int lineX(std::int64_t x)
{
    // For example, a count of 3,000,000,000 reads as INT_MAX.
    return x < INT_MIN ? INT_MIN : x > INT_MAX ? INT_MAX : int(x);
}
} // namespace

int SndEnv::Count() const
{
    return m_list ? m_list->Count() : 0;
}

double SndEnv::Value(int i) const
{
    return (i >= 0 && i < Count()) ? m_list->list[i]->valueY() : 1.0;
}

int SndEnv::Sample(int i) const
{
    return (i >= 0 && i < Count()) ? m_list->list[i]->Sample() : 0;
}

int SndEnv::RelSample(int i) const
{
    return (i >= 0 && i < Count()) ? m_list->list[i]->RelSample() : 0;
}

bool SndEnv::IsSustainPoint(int i) const
{
    return i >= 0 && i < Count() && m_list->list[i]->Sustain != 0;
}

double SndEnv::LineAt(const GraphLineEquation& l, Follow& f, std::int64_t x)
{
    // The shortcut holds only at exactly one interval past the last value taken; a clipped end
    // point or any other jump recomputes exactly.
    if (f.left > 0 && x - f.x == gServiceInterval) {
        f.left -= 1;
        f.x = x;
        f.value *= f.factor;
        return f.value;
    }
    const double v = l.Func(double(x));
    if (geometric && l.m_xAxis == GraphLineEquation::XLin && l.m_yAxis == GraphLineEquation::YLog) {
        f.x = x;
        f.value = v;
        // On a line linear in x and in log10 of y, as this factor assumes, one interval multiplies
        // y by 10^(slope*interval): slope -0.01 with interval 16 gives about 0.692.
        f.factor = std::pow(10.0, l.slope * gServiceInterval);
        // A non-finite value or factor leaves no steps, so every later point is computed exactly.
        f.left = std::isfinite(v) && std::isfinite(f.factor) ? kStepsPerAnchor : 0;
    }
    return v;
}

std::int64_t SndEnv::NextX(const GraphLineEquation& l) const
{
    // For example, with nextService 160 and a line from 0 to 150 (origin 0), the point is 150.
    return std::min(nextService - lineOrigin, std::int64_t(l.x2));
}

void SndEnv::MakeLine(std::optional<GraphLineEquation>& l, double x1, double y1, double x2,
                      double y2)
{
    // The values followed so far belong to the line replaced.
    (&l == &sustainLine ? m_sustainFollow : m_follow).left = 0;
    l.emplace(GraphLineEquation::AxisType(xAxis), GraphLineEquation::AxisType(yAxis), x1, y1, x2,
              y2);
}

void SndEnv::SetParam(const ControlPointList* list)
{
    m_list = list;
    Start(GraphLineEquation::XLin, GraphLineEquation::YLog);
}

void SndEnv::StartFresh(int x, int y)
{
    m_started = nullptr;
    Start(x, y);
    // Recorded so that a later copy is taken only while these engine-wide values are unchanged.
    m_startInterval = gServiceInterval;
    m_startSustainInterval = gSusBPInterval;
    m_startSustainRate = gSustainRate;
}

void SndEnv::Start(int x, int y)
{
    const SndEnv* s = m_started;
    if (s != nullptr && s->m_list == m_list && s->xAxis == x && s->yAxis == y &&
        s->m_startInterval == gServiceInterval && s->m_startSustainInterval == gSusBPInterval &&
        s->m_startSustainRate == gSustainRate) {
        // Every field the computation below writes, as it wrote them on `s`.
        xAxis = x;
        yAxis = y;
        stage = s->stage;
        nextService = s->nextService;
        serviceValue = s->serviceValue;
        firstValue = s->firstValue;
        isOff = s->isOff;
        sampleCount = s->sampleCount;
        segment = s->segment;
        curPoint = s->curPoint;
        nextPoint = s->nextPoint;
        finished = s->finished;
        releaseRatio = s->releaseRatio;
        lineOrigin = 0;
        m_follow.left = 0;
        m_sustainFollow.left = 0;
        m_held = false;
        // A fresh envelope has a line only where the start made one.
        if (s->line)
            line = s->line;
        if (s->sustainLine) {
            sustainLine = s->sustainLine;
            sustainEnd = s->sustainEnd;
        }
        return;
    }
    xAxis = x;
    yAxis = y;
    stage = kRunning;
    nextService = gServiceInterval;
    serviceValue = 0.0;
    // An empty list gives 1.0 here, because Value falls back to 1.0 out of range.
    firstValue = Value(0);
    isOff = false;
    sampleCount = 0;
    segment = 0;
    curPoint = 0;
    nextPoint = -1;
    finished = false;
    releaseRatio = 1.0;
    lineOrigin = 0;
    m_follow.left = 0;
    m_sustainFollow.left = 0;
    m_held = false;
    // With one point or none there is no line: the value stays firstValue and the first service
    // point holds it.
    if (Count() <= 1) {
        serviceValue = firstValue;
        return;
    }
    nextPoint = 1;
    if (Sample(0) == Sample(1)) {
        // A segment of zero length makes no line: go straight on to the next one.
        Advance(true);
        return;
    }
    MakeLine(line, Sample(0), Value(0), Sample(1), Value(1));
    // The service value is the line at the next service point (16 with the defaults, or the
    // segment end if sooner), which is the target ramped toward over the first interval.
    serviceValue = line->Func(double(NextX(*line)));
}

void SndEnv::Advance(bool atStart)
{
    for (;;) {
        segment += 1;
        curPoint = segment;
        nextPoint = -1;
        const double v = Value(curPoint);
        if (IsSustainPoint(curPoint)) {
            // The decay line counts from the sustain point; with the defaults a point of 0.8 falls
            // to 0.4 over 44032 samples.
            sustainEnd = sampleCount + gSusBPInterval;
            // Counted from its start: the count may be past an int by then.
            MakeLine(sustainLine, 0, v, gSusBPInterval, v * gSustainRate);
            stage = kSustaining;
            if (atStart) {
                serviceValue = v;
            }
            return;
        }
        // At the last point its value is served, and the next service point turns the envelope
        // off.
        if (segment + 1 >= Count()) {
            serviceValue = v;
            finished = true;
            return;
        }
        nextPoint = segment + 1;
        if (Sample(curPoint) == Sample(nextPoint)) {
            continue;
        }
        MakeLine(line, Sample(curPoint), v, Sample(nextPoint), Value(nextPoint));
        serviceValue = line->Func(double(NextX(*line)));
        return;
    }
}

void SndEnv::AdvanceRelease()
{
    // ServiceTick clears curPoint when it takes a release request, so -1 marks the release's first
    // service.
    if (curPoint >= 0) {
        segment += 1;
        curPoint = segment;
    } else {
        // First service after the request: the release starts from the sustain point.
        curPoint = segment;
        // The release is timed from here, overwriting the count StartRelease noted.
        releaseStart = sampleCount;
    }
    for (;;) {
        if (segment + 1 >= Count()) {
            serviceValue = Value(curPoint);
            finished = true;
            return;
        }
        nextPoint = segment + 1;
        const int x1 = RelSample(curPoint);
        const int x2 = RelSample(nextPoint);
        if (x1 == x2) {
            segment += 1;
            curPoint = segment;
            continue;
        }
        // Release lines count from the release, which may come after an int's range.
        lineOrigin = releaseStart;
        // For example, a sustain value of 0.5 and a level of 0.3 give a ratio of 0.6, so a next
        // point of 0.2 is reached as 0.12.
        MakeLine(line, x1, Value(curPoint) * releaseRatio, x2, Value(nextPoint) * releaseRatio);
        serviceValue = line->Func(double(NextX(*line)));
        return;
    }
}

bool SndEnv::ServiceTick()
{
    // A walk that finished at the previous service point goes off now, one interval after its last
    // value was set.
    if (finished) {
        isOff = true;
        stage = kDone;
    }
    // Advanced first, so NextX below points at the coming service point.
    nextService += gServiceInterval;

    // Past the last segment the value holds until a release moves the walk back.
    if (m_held) {
        serviceValue = m_heldValue;
        return true;
    }
    if (segment + 1 >= Count()) {
        serviceValue = Value(curPoint >= 0 ? curPoint : segment);
        m_held = true;
        m_heldValue = serviceValue;
        return true;
    }

    switch (stage) {
    case kRunning:
        if (line && line->IsValid(lineX(sampleCount - lineOrigin))) {
            serviceValue = LineAt(*line, m_follow, NextX(*line));
        } else {
            Advance(false);
        }
        break;
    case kSustaining:
        if (sustainLine) {
            // origin is the count at which the sustain point was reached, so the line reads the
            // samples since then.
            const std::int64_t origin = sustainEnd - sustainLine->x2;
            serviceValue = LineAt(*sustainLine, m_sustainFollow, sampleCount - origin);
        }
        break;
    case kReleaseRequested: {
        stage = kReleasing;
        curPoint = -1;
        nextPoint = -1;
        // A sustain value at or near 0 would make the ratio undefined.
        double sustainValue = Value(segment);
        // The negated test also catches a NaN value.
        if (!(sustainValue >= gNearZero)) {
            sustainValue = gNearZero;
        }
        releaseRatio = currentLevel / sustainValue;
        break;
    }
    case kReleasing:
        if (curPoint >= 0 && line && line->IsValid(lineX(sampleCount - lineOrigin))) {
            serviceValue = LineAt(*line, m_follow, sampleCount - lineOrigin);
        } else {
            AdvanceRelease();
        }
        break;
    default:
        break;
    }
    return true;
}

void SndEnv::StartRelease()
{
    // A list without a sustain point ignores the release and runs its points to the end.
    const int s = m_list ? m_list->SustainBPIndex() : -1;
    if (s < 0) {
        return;
    }
    // The release starts from the sustain point even when the walk had not reached it yet, as in a
    // release during the attack.
    segment = s;
    m_held = false;
    releaseStart = sampleCount;
    stage = kReleaseRequested;
}
