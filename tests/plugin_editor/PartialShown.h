// Which partial a graph editor window shows, read from its content.
#pragma once

#include "plugin/editor/biquad/BiquadDraw.h"
#include "plugin/editor/envelope/AmpEnvDraw.h"
#include "plugin/editor/envelope/ScaleEnvDraw.h"
#include "plugin/editor/waveshape/WaveShapeDraw.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvo::plg::test {

// The partial the editor shows; -1 for any other content.
inline int partialShownBy(juce::Component* c)
{
    if (auto* e = dynamic_cast<AmpEnvDraw*>(c))
        return e->mPartialIndex;
    if (auto* e = dynamic_cast<ScaleEnvDraw*>(c))
        return e->mPartialIndex;
    if (auto* e = dynamic_cast<BiquadDraw*>(c))
        return e->mPartialIndex;
    if (auto* e = dynamic_cast<WaveShapeDraw*>(c))
        return e->mPartialIndex;
    return -1;
}

} // namespace korvo::plg::test
