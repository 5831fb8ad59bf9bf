/*
 * Constructs the wave-shape curve: five diagonal points inserted in x order, each posting
 * chg_wave_shape, or a copy sharing the source's notifier.
 */
#include "plugin/processor/ParamWaveShape.h"

namespace korvo::plg {

ParamWaveShape::ParamWaveShape(ParamterNotify* notify) : mNotify(notify)
{
    sorter comparator;
    for (float v : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}) {
        mPoints.addSorted(comparator, value_t{v, v});
        mNotify->post(ParamterNotify::chg_wave_shape);
    }
}

// The broadcaster base is built fresh, so a copy starts without the source's listeners.
ParamWaveShape::ParamWaveShape(const ParamWaveShape& source)
    : juce::ChangeBroadcaster(), mNotify(source.mNotify), mPoints(source.mPoints),
      mMin(source.mMin), mMax(source.mMax)
{
}

ParamWaveShape::~ParamWaveShape() = default;

} // namespace korvo::plg
