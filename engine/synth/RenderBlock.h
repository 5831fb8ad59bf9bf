// The render method of the audio callback, shared with the offline renderer: clear the mix
// buffers, set the block length, run the engine, clip into float output, feed the capture.
#pragma once

// The engine's mix buffers: gMaxBuffferSamples (8192) doubles each, existing for the life of
// the process.
extern double gSndBuffL[];
extern double gSndBuffR[];

// Renders n frames into left and right (each at least n floats). Blocks longer than the
// engine's largest block are rendered in pieces. Denormals are flushed meanwhile.
void RenderEngineBlock(int n, float* left, float* right);
