// The biquad editor's slider scales: frequency 20 Hz..20 kHz on 0..400, Q 0.01..10 on
// 0..100, gain -20..+20 dB on 0..100, all logarithmic. Positions truncate toward zero; a
// value that is not positive and finite (files can hold one) is at position 0.
#pragma once

#include <string>

namespace korvo::editor {

inline constexpr int kFreqPositions = 400;
inline constexpr int kQPositions = 100;
inline constexpr int kGainPositions = 100;

int freqPosition(double hz);
double freqAtPosition(int pos);
int qPosition(double q);
double qAtPosition(int pos);
int gainPosition(double factor);
double gainAtPosition(int pos);
// The dB of a gain position.
double gainDbAtPosition(int pos);
// A value display's text: "%.3lf".
std::string valueText(double v);

} // namespace korvo::editor
