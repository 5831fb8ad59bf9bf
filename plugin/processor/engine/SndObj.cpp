/*
 * Defines the voice counter, starting at zero, that NextVoiceID pre-increments.
 */
#include "plugin/processor/engine/SndObj.h"

namespace korvo::plg {

std::atomic<int> SndObj::m_voiceID{0};

} // namespace korvo::plg
