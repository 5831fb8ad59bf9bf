// The built-in instrument every slot starts with (a sawtooth partial with a filter envelope
// and a two-second decay) and the default MIDI note table.
#pragma once

// Breakpoint constants, times in seconds.
inline constexpr double InitAmp1stBpTime = 1e-05;
inline constexpr double InitAmp1stBpLevel = 1.0;
inline constexpr double InitAmp2ndBpTime = 1.0;
inline constexpr double InitAmp2ndBpLevel = 1e-05;
inline constexpr double InitFreqBPTime = 1e-05;
inline constexpr double InitFreqBPFreq = 1.0;
inline constexpr double InitCutoffBPTime = 1e-05;
inline constexpr double InitCutoffBPFreq = 100.0;
inline constexpr double InitCutoffBP2Time = 1.0;
inline constexpr double InitCutoffBP2Freq = 1.0;
inline constexpr double InitVCAAmp1stBpTime = 1e-05;
inline constexpr double InitVCAAmp1stBpLevel = 1.0;
inline constexpr double InitVCAAmp2ndBpTime = 1.95;
inline constexpr double InitVCAAmp2ndBpLevel = 1.0;
inline constexpr double InitVCAAmp3rdBpTime = 2.0;
inline constexpr double InitVCAAmp3rdBpLevel = 1e-05;

// Writes 35, 38, 41, 45, 48, 37, 39, 56, 49, 46, 42, 43, 47, 50, 51, 52 into gNoteNo.
void SetDefaultNoteNo();

// Turns every slot 0..gNumOfVoice-1 of gVoiceParam into the built-in instrument. Appends
// breakpoints to the lists as they are, so it expects freshly constructed records.
void SetDefaultVoiceParam();
