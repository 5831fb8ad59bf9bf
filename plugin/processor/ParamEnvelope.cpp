#include "plugin/processor/ParamEnvelope.h"

#include "plugin/processor/SortedPoints.h"

namespace korvo::plg {

ParamEnvelope::ParamEnvelope(ParamterNotify* notify, bool isDb, int valueKind,
                             ParamterNotify::change_type_e changeCode)
    : mNotify(notify), mIsDb(isDb), mValueKind(valueKind), mChangeCode(changeCode)
{
}

ParamEnvelope::ParamEnvelope(const ParamEnvelope& source)
    : juce::Component(), mNotify(source.mNotify), mPoints(source.mPoints), mIsDb(source.mIsDb),
      mValueKind(source.mValueKind), mChangeCode(source.mChangeCode)
{
}

ParamEnvelope::~ParamEnvelope() = default;

int ParamEnvelope::add(value_t point)
{
    int index;
    // The first two points keep the order given: the start point goes first, whatever
    // the editor later does with it. Later points go to their place after it, behind the
    // points of the same time, so a list read back in its saved order stays as it was.
    if (mPoints.size() < 2) {
        mPoints.add(point);
        index = mPoints.size() - 1;
    } else {
        index = insertAfterSameX(mPoints, point, 1);
    }
    mNotify->post(mChangeCode);
    return index;
}

void ParamEnvelope::remove(int index)
{
    if (index <= 0 || index >= mPoints.size())
        return;
    mPoints.remove(index);
    mNotify->post(mChangeCode);
}

void ParamEnvelope::swap(int i, int j)
{
    mPoints.swap(i, j);
}

void ParamEnvelope::removeAll()
{
    mPoints.clear();
    mNotify->post(mChangeCode);
}

} // namespace korvo::plg
