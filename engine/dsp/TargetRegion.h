// Code for a wider instruction set than the build's baseline, in a region of its own, for
// both compilers: GCC's target pragma, clang's target attribute on every function of the
// region (clang gives the wider types and intrinsics to such functions only). The callers
// choose the region's functions at run time, after asking the processor. Include every header
// whose shared inline functions must stay baseline before the region begins.
//
//   KORVO_TARGET_BEGIN("avx2")
//   ... functions ...
//   KORVO_TARGET_END()
//
// KORVO_TARGET_NO_CONTRACT() (inside a region) keeps products and sums rounded one by one
// where the instruction set has fused multiply-adds, so the lanes match the scalar code bit for
// bit.
#pragma once

#define KORVO_TARGET_PRAGMA(...) _Pragma(#__VA_ARGS__)

#if defined(__clang__)
#define KORVO_TARGET_BEGIN(features)                                                               \
    KORVO_TARGET_PRAGMA(                                                                           \
        clang attribute push(__attribute__((target(features))), apply_to = function))
#define KORVO_TARGET_END() KORVO_TARGET_PRAGMA(clang attribute pop)
#define KORVO_TARGET_NO_CONTRACT() KORVO_TARGET_PRAGMA(STDC FP_CONTRACT OFF)
#elif defined(__GNUC__)
#define KORVO_TARGET_BEGIN(features)                                                               \
    KORVO_TARGET_PRAGMA(GCC push_options) KORVO_TARGET_PRAGMA(GCC target(features))
#define KORVO_TARGET_END() KORVO_TARGET_PRAGMA(GCC pop_options)
#define KORVO_TARGET_NO_CONTRACT() KORVO_TARGET_PRAGMA(GCC optimize("fp-contract=off"))
#endif
