#include "engine/synth/WaveCapture.h"

#include "engine/model/KitGlobals.h"

#include <algorithm>

WaveSample* gWave = nullptr;
int gWaveLength = 0;
std::atomic<bool> gWaveRec{false};
std::atomic<int> gWaveDrawWriteIndex{0};
std::atomic<bool> gbWaveMonitor{false};

namespace {
// One past the highest sample written since the last clear: everything from there on is
// still zero, so a clear needs to zero only the part below it.
std::atomic<int> gWaveWrittenEnd{0};
} // namespace

void AllocWaveBuffer()
{
    if (gWave != nullptr)
        return;
    gWaveLength = gSamplerate * 20;
    gWave = new WaveSample[static_cast<size_t>(gWaveLength)];
    for (int i = 0; i < gWaveLength; ++i)
        gWave[i].store(0.0, std::memory_order_relaxed);
}

void FreeWaveBuffer()
{
    delete[] gWave;
    gWave = nullptr;
    gWaveLength = 0;
    gWaveWrittenEnd.store(0, std::memory_order_relaxed);
}

void ClearWaveBuffer()
{
    if (gWave == nullptr || gWaveLength <= 0)
        return;
    // Taken before the zeroing: a sample written meanwhile raises the mark again (after its
    // store), so the next clear covers whatever this one misses.
    const int end = std::min(gWaveWrittenEnd.exchange(0, std::memory_order_acq_rel), gWaveLength);
    for (int i = 0; i < end; ++i)
        gWave[i].store(0.0, std::memory_order_relaxed);
}

void SetWaveSample(int index, double value)
{
    if (gWave == nullptr || index < 0 || index >= gWaveLength)
        return;
    gWave[index].store(value, std::memory_order_relaxed);
    const int end = index + 1;
    int mark = gWaveWrittenEnd.load(std::memory_order_relaxed);
    while (mark < end && !gWaveWrittenEnd.compare_exchange_weak(
                             mark, end, std::memory_order_release, std::memory_order_relaxed)) {
    }
}

void StartRec()
{
    gWaveRec.store(gbWaveMonitor.load(std::memory_order_relaxed), std::memory_order_relaxed);
    gWaveDrawWriteIndex.store(0, std::memory_order_relaxed);
    ClearWaveBuffer();
}

void CaptureWaveSample(double left, double right)
{
    if (gWave == nullptr || gWaveLength <= 0)
        return;
    const double s = std::clamp((left + right) / 1.41421356, -1.0, 1.0);
    int index = gWaveDrawWriteIndex.load(std::memory_order_relaxed);
    const int at = std::clamp(index, 0, gWaveLength - 1);
    SetWaveSample(at, s);
    const int next = std::min(at + 1, gWaveLength - 1);
    // A voice start on another thread may rewind the index meanwhile; the rewind wins.
    gWaveDrawWriteIndex.compare_exchange_strong(index, next, std::memory_order_relaxed);
}
