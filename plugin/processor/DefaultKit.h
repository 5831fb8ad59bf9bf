// The built-in kit a fresh Korvo-PLG sounds with: 16 instruments of the same eight-partial
// sound, differing only in level.
#pragma once

#include "plugin/processor/KorvoParameter.h"

namespace korvo::plg {

class DefaultKit
{
public:
    // Fills a freshly constructed model through its setters and point operations, so each
    // change posts its code. The envelopes must be empty; takes the model lock exclusively.
    static void apply(KorvoParameter& param);

    // 20·log10(n·k/8) in single precision, -100 when n·k/8 is not above 0 (n = 1..8).
    static float ampDb(int n, double k);
};

} // namespace korvo::plg
