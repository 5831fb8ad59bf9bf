// Carries the engine's fixed 44100 Hz blocks to a device cycle of any length and rate: the
// engine renders fixed-length blocks into a FIFO, and the device cycle takes its frames from
// there, resampled to the device rate when that differs. Allocates only in prepare().
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace korvo {

class EngineRateBridge
{
public:
    // engineBlock: the frames of every engine render (at most the mix buffers' length);
    // maxDeviceFrames: the largest piece produce() is asked for.
    void prepare(double engineRate, double deviceRate, int engineBlock, int maxDeviceFrames)
    {
        m_ratio = engineRate / deviceRate;
        m_resample = std::abs(m_ratio - 1.0) > 1e-9;
        m_block = std::max(1, engineBlock);
        m_maxPiece = std::max(1, maxDeviceFrames);
        const int capacity =
            m_block + static_cast<int>(std::ceil(m_maxPiece * m_ratio)) + kMargin + 1;
        m_left.assign(static_cast<std::size_t>(capacity), 0.0f);
        m_right.assign(static_cast<std::size_t>(capacity), 0.0f);
        m_fill = 0;
        m_interpLeft.reset();
        m_interpRight.reset();
    }

    int engineBlock() const { return m_block; }
    int maxPiece() const { return m_maxPiece; }
    bool resampling() const { return m_resample; }

    // Writes n device frames into left/right. render(frames, left, right) renders exactly
    // `frames` engine frames into the two float blocks it is given.
    template <typename Render> void produce(int n, float* left, float* right, Render&& render)
    {
        while (n > 0) {
            const int piece = std::min(n, m_maxPiece);
            const int need =
                m_resample ? static_cast<int>(std::ceil(piece * m_ratio)) + kMargin : piece;
            while (m_fill < need) {
                render(m_block, m_left.data() + m_fill, m_right.data() + m_fill);
                m_fill += m_block;
            }
            int used = piece;
            if (m_resample) {
                used = m_interpLeft.process(m_ratio, m_left.data(), left, piece);
                m_interpRight.process(m_ratio, m_right.data(), right, piece);
                // The sinc kernel rings past a clipped edge: clip again, so what leaves
                // here stays in [-1, 1] as the engine's blocks do.
                clip(left, piece);
                clip(right, piece);
            } else {
                std::memcpy(left, m_left.data(), sizeof(float) * static_cast<std::size_t>(piece));
                std::memcpy(right, m_right.data(), sizeof(float) * static_cast<std::size_t>(piece));
            }
            m_fill -= used;
            std::memmove(m_left.data(), m_left.data() + used,
                         sizeof(float) * static_cast<std::size_t>(m_fill));
            std::memmove(m_right.data(), m_right.data() + used,
                         sizeof(float) * static_cast<std::size_t>(m_fill));
            left += piece;
            right += piece;
            n -= piece;
        }
    }

private:
    static void clip(float* samples, int n)
    {
        juce::FloatVectorOperations::clip(samples, samples, -1.0f, 1.0f, n);
    }

    // The interpolator may take one frame more than piece * ratio; keep two in hand.
    static constexpr int kMargin = 2;

    double m_ratio = 1.0;
    bool m_resample = false;
    int m_block = 1;
    int m_maxPiece = 1;
    int m_fill = 0;
    std::vector<float> m_left, m_right;
    juce::Interpolators::WindowedSinc m_interpLeft, m_interpRight;
};

} // namespace korvo
