// Small builders for the unit tests: breakpoint lists from (sample, value, sustain) triples.
#pragma once

#include "engine/model/ControlPointList.h"

#include <initializer_list>
#include <memory>

struct Pt
{
    int sample;
    double value;
    bool sustain = false;
};

inline void setPoints(ControlPointList& list, std::initializer_list<Pt> points)
{
    list.list.clear();
    for (const Pt& p : points) {
        auto cp = std::make_shared<ControlPoint>(p.sample, p.value);
        cp->Sustain = p.sustain ? 1 : 0;
        list.list.push_back(cp);
    }
    list.SetRelease(); // relative times of the release segments
}
