#include "engine/synth/WaveCapture.h"

#include "engine/model/KitGlobals.h"

#include <algorithm>

WaveSample* gWave = nullptr;
int gWaveLength = 0;
std::atomic<bool> gWaveRec{false};
std::atomic<int> gWaveDrawWriteIndex{0};
std::atomic<bool> gbWaveMonitor{false};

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
}

void ClearWaveBuffer()
{
    if (gWave == nullptr || gWaveLength <= 0)
        return;
    for (int i = 0; i < gWaveLength; ++i)
        gWave[i].store(0.0, std::memory_order_relaxed);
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
    gWave[at].store(s, std::memory_order_relaxed);
    const int next = std::min(at + 1, gWaveLength - 1);
    // A voice start on another thread may rewind the index meanwhile; the rewind wins.
    gWaveDrawWriteIndex.compare_exchange_strong(index, next, std::memory_order_relaxed);
}
