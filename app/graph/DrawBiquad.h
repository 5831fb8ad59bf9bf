// The biquad editor's plot: a log frequency axis from 20 Hz to 20 kHz with its grid and
// labels, and the magnitude responses of both biquads of one partial, computed with the
// plotting filter m_filter.
#pragma once

#include "app/graph/DrawTypes.h"

#include <string>

class BiquadParam;
class VoiceParam;

struct TESSELBIQUADDLG
{
    int lClientX = 0;
    int lClientY = 0;
    char bCapture = 0;
    int lX = 0;
    int lY = 0;
    korvo::graph::Rect m_rectGraph; // the plot view's frame in the panel
    BiquadParam* m_param = nullptr;
    int m_curPartial = 0;
    int m_curBiquadID = 0;
    double m_Fs = 44100.0;
    double m_Fc = 0.0;
    double m_Q = 1.0;
    double m_Gain = 1.0;
    double m_level1 = 1.0;
    double m_level2 = 1.0;
    int GraphFontSize = 9;
    bool m_bThru = true;
    int m_posFreq = 0;
    int m_posQ = 0;
    int m_posGain = 0;
};

// Biquads 1 and 2 of partial p are entries 2p and 2p + 1.
extern BiquadParam* filterArray[16];
extern korvo::graph::Colour gBQLineColor[2];
extern const float m_freqAxis[12];
extern const char* const m_freqStr[12];
extern const char* const m_gainStr1[11];
extern const char* const gPartialName[8];

// Points filterArray at the biquads of the voice (null entries without one).
void RebuildFilterArray(VoiceParam* voice);
// The two line colours (set when the plot view is made).
void InitBiquadLineColors();

// The plot into the current context, in the view's flipped coordinates; 0 for no record.
int Biquad_OnDraw(TESSELBIQUADDLG* p);
void DrawGridStr(TESSELBIQUADDLG* p);
void DrawGrid(TESSELBIQUADDLG* p);
void FreqCalc(TESSELBIQUADDLG* p, signed char flag);

// The x of frequency f in the plot of width w, and the response y of types 0..3 and 4..6
// in a plot of height h (NaN when the response is 0 or less or not finite).
double BiquadFreqToX(double f, double w);
double BiquadPassY(double response, double h);
double BiquadShelfY(double response, double h);
