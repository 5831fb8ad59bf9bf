/*
 * Builds the legacy noise record's 32 default metallic sets, each held by its own shared pointer.
 */
#include "engine/model/NoiseGeneratorParam.h"

NoiseGeneratorParam::NoiseGeneratorParam()
{
    Metallic.reserve(NumOfMetallic);
    for (int i = 0; i < NumOfMetallic; ++i)
        Metallic.push_back(std::make_shared<MetallicParam>());
}
