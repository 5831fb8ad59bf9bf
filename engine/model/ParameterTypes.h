// Enumerations, the screen point and the identifier base shared by the instrument records.
// The enumerations are stored and saved as int; their numeric values are part of the file.
#pragma once

// Oscillator of a partial.
enum WAVE_TYPE : int
{
    NOP = 0, // silence: the partial is skipped
    SIN = 1,
    SAW = 2,
    TRIANGLE = 3,
    SQUARE = 4,   // pulse with duty
    Metallic = 5, // cluster of square oscillators (MetallicParam)
    NOISE = 6,
    NOISE2 = 7,
};

// Biquad filter type.
enum BQF_TYPE : int
{
    BQF_LPF = 0,
    BQF_HPF = 1,
    BQF_NOTCH = 2,
    BQF_BPF = 3,
    BQF_PEAKING = 4,
    BQF_HIGHSHELF = 5, // gain applies above the corner
    BQF_LOWSHELF = 6,  // gain applies below the corner
};

// Routing of the two biquads around the wave-shaping curve.
enum FilterConnection : int
{
    FC_PARALLEL = 0, // biquads mixed by their levels, then the curve
    FC_SERIAL = 1,   // biquad 1, curve, biquad 2
};

// Amplitude-modulation source (read from partial 0 only): 0 sums the partials, k = 1..7
// multiplies partial 0 by (partial k + m_amdModDCOffset of partial 0).
enum AMP_MOD : int
{
    AMP_MOD_NONE = 0,
    AMP_MOD_PARTIAL1 = 1,
    AMP_MOD_PARTIAL2 = 2,
    AMP_MOD_PARTIAL3 = 3,
    AMP_MOD_PARTIAL4 = 4,
    AMP_MOD_PARTIAL5 = 5,
    AMP_MOD_PARTIAL6 = 6,
    AMP_MOD_PARTIAL7 = 7,
};

// Which envelope a breakpoint list is (tag).
enum ENV_ID : int
{
    ENV_NOT_SET = 0,
    ENV_PITCH = 1,
    ENV_VCF = 2,
    ENV_OSC_VCA = 3,
    ENV_VCA = 4,
};

// Partial index a breakpoint list belongs to (tag).
enum PARTIAL_ID : int
{
    PARTIAL_0 = 0,
    PARTIAL_1,
    PARTIAL_2,
    PARTIAL_3,
    PARTIAL_4,
    PARTIAL_5,
    PARTIAL_6,
    PARTIAL_7,
};

// A screen position in view coordinates.
struct tagPOINT
{
    double X = 0.0;
    double Y = 0.0;
};

// Identifier tag of a record. It is never saved and never copied: a record keeps the
// identifier it was constructed with, whatever is assigned to it.
class ParameterBase
{
public:
    ParameterBase() = default;
    explicit ParameterBase(int id) : m_id(id) {}
    ParameterBase(const ParameterBase&) {}
    ParameterBase& operator=(const ParameterBase&) { return *this; }

    int m_id = 0;
};
