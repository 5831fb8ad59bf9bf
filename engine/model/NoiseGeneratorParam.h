// The legacy noise record: 32 metallic sets. Only old instrument files carry it; nothing
// in the engine reads it.
#pragma once

#include "engine/model/ParameterTypes.h"
#include "engine/model/PartialParam.h"

#include <memory>
#include <vector>

class NoiseGeneratorParam : public ParameterBase
{
public:
    static constexpr int NumOfMetallic = 32;

    NoiseGeneratorParam(); // 32 default MetallicParam records
    NoiseGeneratorParam(const NoiseGeneratorParam& src) : NoiseGeneratorParam() { *this = src; }
    // Copies nothing: the target keeps its own records.
    NoiseGeneratorParam& operator=(const NoiseGeneratorParam&) { return *this; }

    std::vector<std::shared_ptr<MetallicParam>> Metallic;
};
