// Drives the engine offline exactly as the audio callback does, block by block, with note
// events at block boundaries, into a WAV file.
#pragma once

#include "tools/korvo-render/RenderOptions.h"

#include <string>

// The start-up steps the engine needs without the application: the built-in kit and note
// table, the C library generator seeded with 0, the velocity-to-cutoff tables, engine start.
void SetUpOfflineEngine();

// Frame at which an event at `seconds` acts: the first multiple of `block` at or after it.
long long EventFrame(double seconds, int block);

// Sets the master gain and note-off reception of the options; the frames to render at most
// (--seconds, or the cap when rendering until every voice has finished).
long long ApplyRenderSettings(const RenderOptions& options);

// Renders as the options say and writes the file. False with a message on failure.
bool RunOfflineRender(const RenderOptions& options, std::string& error);
