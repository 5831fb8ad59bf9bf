// The segues of the instrument editor's windows: identifiers, and the registration of the
// windows this folder builds.
#pragma once

inline constexpr const char* kSegueShowInst = "SegueShowInst";
inline constexpr const char* kSegueShowMetallic = "SegueShowMetallic";
inline constexpr const char* kSegueShowNoteNo = "SegueShowNoteNo";
// Registered by the envelope, biquad and wave-shape windows; the edit window's buttons for
// them show once they are.
inline constexpr const char* kSegueShowEnvelope = "ShowEnvelope";
inline constexpr const char* kSegueShowBiquad = "ShowBiquad";
inline constexpr const char* kSegueShowWaveShape = "ShowWaveShape";

namespace korvo::app {

// "SegueShowInst" (only while no edit window is open), the metallic dialog and the
// note-number dialog; each performance opens a new window.
void registerInstrumentEditorSegues();

} // namespace korvo::app
