// The images the controls load by name, all drawn here in code: the knob film strips and the
// switch faces ("korvo_orange_40", "korvo_white_40", "korvo_master_60", "SwRedBack", ...), the
// sequencer's toolbar buttons ("Arrow32", "Arrow_W32", "Play_G32", "Rec_R32", ...) and its
// cursor pictures ("Pencil.png", "Eraser.png").
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace korvo::controls {

// The image of that name, drawn on first use and kept; a null image for an unknown name.
// Main thread only.
juce::Image imageNamed(const std::string& name);

// Frames in every knob strip: positions 0..100.
inline constexpr int kKnobFrames = 101;

} // namespace korvo::controls
