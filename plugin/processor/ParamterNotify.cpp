/*
 * Stores the reason code first, then requests the broadcaster's asynchronous change message.
 */
#include "plugin/processor/ParamterNotify.h"

namespace korvo::plg {

ParamterNotify::~ParamterNotify() = default;

void ParamterNotify::post(change_type_e code)
{
    mChangeType = code;
    sendChangeMessage();
}

} // namespace korvo::plg
