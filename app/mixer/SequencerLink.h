// What the main window needs of the sequencer while its window is open; "ShowSeq" carries the
// sequencer's SequencerVCLink* as object when the window opens, and no object when it closes.
#pragma once

namespace korvo {
class MidiLib;
}

class SequencerViewLink
{
public:
    virtual ~SequencerViewLink() = default;
    // The shared MIDI library, which recording checks for an input port.
    virtual void setMMidiLib(korvo::MidiLib* lib) = 0;
    // Every complete three-byte message, after the mapping has sounded it.
    virtual void OnMidi(int status, int data1, int data2) = 0;
};

class SequencerVCLink
{
public:
    virtual ~SequencerVCLink() = default;
    virtual SequencerViewLink* getSeqView() = 0;
};
