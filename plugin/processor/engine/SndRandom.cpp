#include "plugin/processor/engine/SndRandom.h"

#include <cstring>

namespace korvo::plg {

SndRandom::SndRandom()
{
    // initstate_r reads fields of the struct before setting them: start from zeros.
    std::memset(&m_data, 0, sizeof m_data);
    std::memset(m_state, 0, sizeof m_state);
    initstate_r(0, m_state, sizeof m_state, &m_data);
}

int SndRandom::Next()
{
    int32_t r = 0;
    random_r(&m_data, &r);
    return int(r);
}

} // namespace korvo::plg
