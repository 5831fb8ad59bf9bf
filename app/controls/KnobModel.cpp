/*
 * Turns drag and wheel input into an integer frame position of the film strip. setStrip fixes the
 * range, and every pointer move goes through moveTo, which clamps the position and reports whether
 * it changed.
 */
#include "app/controls/KnobModel.h"

#include <algorithm>
#include <cmath>

namespace korvo::controls {

void KnobModel::setStrip(double stripWidth, double stripHeight)
{
    mWidth = stripWidth > 0.0 ? stripWidth : 0.0;
    mMaxIndex = mWidth > 0.0 ? stripHeight / mWidth : 0.0;
    minVal = 0;
    maxVal = std::max(0, static_cast<int>(mMaxIndex) - 1);
    mCurVal = 0;
}

bool KnobModel::moveTo(double target)
{
    if (std::isnan(target))
        return false;
    // The target is truncated toward zero and held inside int before the cast. For example, a drag
    // of dy 0.6 from position 3 targets 2.4, which gives position 2.
    const double t = std::clamp(std::trunc(target), -2147483648.0, 2147483647.0);
    const int n = std::max(minVal, std::min(static_cast<int>(t), maxVal));
    if (n == mCurVal)
        return false;
    mCurVal = n;
    return true;
}

bool KnobModel::drag(double dy)
{
    return moveTo(mCurVal - dy);
}

bool KnobModel::wheel(double scrollingDeltaY)
{
    return moveTo(mCurVal - 5.0 * scrollingDeltaY);
}

bool KnobModel::hasFrame() const
{
    return mWidth > 0.0 && mCurVal >= 0 && mCurVal < static_cast<int>(mMaxIndex);
}

} // namespace korvo::controls
