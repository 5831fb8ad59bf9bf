// One envelope of a partial: (time in ms, value) points ordered by time, with the flags the
// graph editors need and the change code its point operations post.
#pragma once

#include "plugin/processor/ParamterNotify.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvo::plg {

// A Component by design, though nothing draws it. Callers that change mPoints hold the
// model lock exclusively (see ModelLock.h); copies are never made on the audio thread.
class ParamEnvelope : public juce::Component
{
public:
    struct value_t
    {
        float x = 0.0f; // ms from the note start
        float y = 0.0f; // value; dB for the amplitude envelopes
    };

    // Orders by time only; equal times compare equal. (add inserts after every point of the
    // same time; the framework's addSorted would stop at the first one it meets.)
    struct sorter
    {
        static int compareElements(const value_t& a, const value_t& b)
        {
            return a.x < b.x ? -1 : (b.x < a.x ? 1 : 0);
        }
    };

    // Which of a partial's four envelopes an editor works on (not stored here).
    enum env_type_e
    {
        env_pitch = 0,
        env_vcf = 1,
        env_osc_amp = 2,
        env_vca = 3
    };

    // mValueKind: the value range the graph editors use.
    enum value_kind_e
    {
        kind_pitch = 0,
        kind_frequency = 1,
        kind_level = 2
    };

    ParamEnvelope(ParamterNotify* notify, bool isDb, int valueKind,
                  ParamterNotify::change_type_e changeCode);
    // Deep copy of the points and attributes; keeps the same notifier.
    ParamEnvelope(const ParamEnvelope& source);
    ParamEnvelope& operator=(const ParamEnvelope&) = delete;
    ~ParamEnvelope() override;

    // Appends while fewer than two points exist, otherwise sorted insertion behind point 0
    // and after the points of the same time. Posts mChangeCode and returns the index of the
    // new point.
    int add(value_t point);
    // Ignored (nothing posted) unless 0 < index < size: point 0 stays.
    void remove(int index);
    // Re-sorting helper of the point tables: posts nothing; invalid indexes are ignored.
    void swap(int i, int j);
    // Empties the list and posts, even when it was empty.
    void removeAll();

    ParamterNotify* mNotify;
    juce::Array<value_t> mPoints;
    bool mIsDb;
    int mValueKind;
    ParamterNotify::change_type_e mChangeCode;
};

} // namespace korvo::plg
