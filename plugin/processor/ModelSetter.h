// The compare-first rule shared by every setter of the parameter model.
#pragma once

#include "plugin/processor/ParamterNotify.h"

namespace korvo::plg {

// Stores and posts only when the value changed. Floats count as changed when they differ
// or when either is NaN (which `!=` gives), so a NaN is stored and posted every time.
template <typename Field, typename T>
bool setAndPost(Field& field, T newValue, ParamterNotify* notify,
                ParamterNotify::change_type_e code)
{
    if (!(static_cast<T>(field) != newValue))
        return false;
    field = newValue;
    notify->post(code);
    return true;
}

} // namespace korvo::plg
