// Who presents a view of the sequencer: our view controllers (the sequencer window and the
// dialog controllers) and, where no controller stands above it, the view itself.
#pragma once

// Anything parentViewController can answer: a view controller or the view asked about.
class SeqResponder
{
public:
    virtual ~SeqResponder() = default;
};

// A view controller of ours. Views find the one that presents them with
// SequencerView::parentViewController.
class SeqViewController : public SeqResponder
{
public:
    // Closes the controller's window through its own close path, as its close button does.
    virtual void performClose() {}
};
