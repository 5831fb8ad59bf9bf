// One of the eight partials of a voice: oscillator, oscillator amplitude, two biquads and a
// wave-shaping curve in serial or parallel routing, low-pass filter and output amplitude,
// rendered into the partial's own block buffer.
#pragma once

#include "engine/synth/PartialBufferPool.h"
#include "engine/synth/SndBiquad.h"
#include "engine/synth/SndObj.h"
#include "engine/synth/SndOsc.h"
#include "engine/synth/SndVCA.h"
#include "engine/synth/SndVCF.h"
#include "engine/synth/SndWaveShaping.h"

#include <memory>

class PartialParam;

class SndPartial : public SndObj
{
public:
    SndPartial() = default;
    SndPartial(const SndPartial&) = delete;
    SndPartial& operator=(const SndPartial&) = delete;

    void SetIndex(int k) { index = k; }
    int GetIndex() const { return index; }

    // Binds p (a partial of the voice's own copy) and, unless it is NOP, rebuilds the
    // slot's velocity-to-cutoff row for this partial and binds every unit.
    void SetParam(int slot, PartialParam* p);
    void Start(int slot, int velocity);
    // Renders gBuffferSamples samples into the block buffer; nothing for a NOP partial.
    void Generate();
    void StartRelease();
    void Truncate();
    bool IsOFF() const { return isOff; }
    bool IsSustain() const;
    // The block buffer is scratch: its samples in use start at zero again.
    void ChangeBuffSize();

    // The block buffer (gMaxBuffferSamples samples; the first gBuffferSamples are in use).
    // A NOP partial reads as zeros.
    const double* GetBuffer() const;
    bool IsNop() const;

private:
    int index = 0;
    PartialParam* m_param = nullptr;
    SndOsc m_osc;
    SndVCA m_oscVca;
    SndVCF m_vcf;
    SndWaveShaping m_waveShaping;
    SndBiquad m_biquad1;
    SndBiquad m_biquad2;
    SndVCA m_vca;
    bool isOff = true;
    // Sized once for the largest block, so a block-length change never allocates. NOP
    // partials have none and share a buffer of zeros.
    std::unique_ptr<double, PooledBufferDeleter> m_buffer;
};
