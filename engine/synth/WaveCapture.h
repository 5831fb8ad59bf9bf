// Wave capture: a 20-second buffer into which the render method records the mixed output
// while the instrument editor auditions; the wave monitor shows it.
#pragma once

#include <atomic>

// One captured sample. Written by the render thread and read by the monitor on the main
// thread, so each sample is an atomic (plain loads and stores on this platform).
using WaveSample = std::atomic<double>;

extern WaveSample* gWave;                    // null until AllocWaveBuffer
extern int gWaveLength;                      // samples in gWave; 0 until AllocWaveBuffer
extern std::atomic<bool> gWaveRec;           // capture armed; set only by StartRec
extern std::atomic<int> gWaveDrawWriteIndex; // next write position
extern std::atomic<bool> gbWaveMonitor;      // the wave-monitor preference

// Start-up: gWaveLength = gSamplerate * 20 and a zeroed buffer of that many samples, when
// no buffer exists yet. Shut-down releases it with FreeWaveBuffer once audio has stopped.
void AllocWaveBuffer();
void FreeWaveBuffer();

// Sets every sample of gWave to 0 (nothing when the length is not positive). Only the part
// written since the last clear is touched; the rest is zero already.
void ClearWaveBuffer();
// Stores one sample of gWave (ignored outside the buffer). Every write of the buffer goes
// through here, so that ClearWaveBuffer knows what to zero.
void SetWaveSample(int index, double value);
// Arms capture as the preference says, rewinds the write index and clears the buffer.
void StartRec();

// Records one capture sample taken from the unclipped mix: (left + right) / 1.41421356,
// limited to [-1, +1], at the write index, which then advances and holds at the last slot.
// Called by the render method for every frame while capture is armed.
void CaptureWaveSample(double left, double right);
