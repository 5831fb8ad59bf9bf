// Plays a song file offline: the sequencer's step runs every 2 ms of render time at its own
// frame, and its notes go to the engine (and, when asked, to an event list).
#pragma once

#include "tools/korvo-render/RenderOptions.h"

#include <string>

// Frame of play step k (at k x 2 ms): the first frame at or after it.
long long StepFrame(long long k);

// Renders o.song into o.output. False with a message on failure.
bool RunSongRender(const RenderOptions& o, std::string& error);
