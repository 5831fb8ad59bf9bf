// Shared display texts of the plug-in: the pan labels of every pan control.
#pragma once

namespace korvo::plg {

class ParamString
{
public:
    // Index = pan value 0..127: "L64" .. "L10", "L 9" .. "L 1", "Center", "R01" .. "R63".
    static const char* const _pan[128];
};

} // namespace korvo::plg
