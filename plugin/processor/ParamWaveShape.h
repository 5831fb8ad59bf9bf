// The wave-shape transfer curve of a partial: (x, y) points in -1..1 ordered by x, between
// the corners mMin and mMax. Its users edit mPoints directly and post chg_wave_shape.
#pragma once

#include "plugin/processor/ParamterNotify.h"

#include <juce_events/juce_events.h>

namespace korvo::plg {

// A ChangeBroadcaster by design; its own broadcaster has no listeners, every change goes
// out on the model's notifier.
class ParamWaveShape : public juce::ChangeBroadcaster
{
public:
    struct value_t
    {
        float x = 0.0f;
        float y = 0.0f;
    };

    struct sorter
    {
        static int compareElements(const value_t& a, const value_t& b)
        {
            return a.x < b.x ? -1 : (b.x < a.x ? 1 : 0);
        }
    };

    // Starts on the diagonal with five points.
    explicit ParamWaveShape(ParamterNotify* notify);
    // Deep copy of the points and range; keeps the same notifier.
    ParamWaveShape(const ParamWaveShape& source);
    ParamWaveShape& operator=(const ParamWaveShape&) = delete;
    ~ParamWaveShape() override;

    ParamterNotify* mNotify;
    juce::Array<value_t> mPoints;
    value_t mMin{-1.0f, -1.0f};
    value_t mMax{1.0f, 1.0f};
};

} // namespace korvo::plg
