// What the main window needs of the sequencer while its window is open; "ShowSeq" carries the
// sequencer's SequencerVCLink* as object when the window opens, and no object when it closes.
#pragma once

#include "app/sequencer/SeqViewController.h"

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

class SequencerVCLink : public SeqViewController
{
public:
    virtual SequencerViewLink* getSeqView() = 0;
    // Called when the main window goes while the sequencer is open, before the audio
    // buffers are freed: the transport stops and the play thread ends. performClose follows.
    virtual void stopPlayThread() {}
};
