// The body of the sequencer window: a viewport over a document holding the note grid's panes,
// the measure ruler, the track list and the corner above it. The ruler and the track list
// follow the visible area so the measure numbers stay at the top and the track names at the
// left, each scrolling with the grid in its own direction.
#pragma once

#include "app/sequencer/SeqGridPanes.h"
#include "app/sequencer/SeqSeams.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The measure ruler: sets the current, start and repeat-end positions. Its x is the grid's.
class pictureBoxRightTopView : public SeqPaneBase
{
public:
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
};

// The track list: selects and sounds a track, or asks for the track dialog. It covers the
// visible area's left edge, so its rows are drawn where the grid's rows are.
class pictureBoxLeftInstView : public SeqPaneBase
{
public:
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    // The pointer in grid coordinates (the list's x, the grid's y).
    juce::Point<double> convMousePos(const juce::MouseEvent& e) const;
};

// The corner above the track list.
class pictureBoxLeftTopView : public juce::Component
{
public:
    void paint(juce::Graphics& g) override;
};

class SeqScrollView : public juce::Viewport, public SeqScrollViewLink
{
public:
    SeqScrollView();
    ~SeqScrollView() override;

    // Adds the panes to the document and registers the observers; once.
    void initParam();
    // Keeps the hub and wires the panes to it, its song and its settings.
    void setTopView(SequencerView* view);
    SequencerView* getTopView() const { return mTopView; }
    // The document's size (the hub's 200 measures by 16 rows).
    void setDocumentSize(int width, int height);

    void load() override;
    // Lays the panes out for the visible area.
    void resize() override;
    void didScroll();
    void renewBackGround() override;
    void renewCursor() override;
    void DispScore() override;
    void DispInst() override;
    // Scrolls the current measure to the grid's left edge; main thread.
    void seekMeasMain();
    // seekMeasMain now on the main thread, else handed over to it.
    void seekMeas(int meas) override;

    double visibleOriginX() const override;
    void setVisibleOriginX(double x) override;
    double viewWidth() const override;
    double documentWidth() const override;
    double documentHeight() const override;
    korvo::seq::VisibleArea visibleArea() const;

    void visibleAreaChanged(const juce::Rectangle<int>& area) override;

    juce::Component& document() { return m_document; }

    // In the document, bottom to top.
    pictureBoxRightSeqBackView pictureBoxRightSeqBack;
    pictureBoxRightSeqScoreView pictureBoxRightSeqScore;
    pictureBoxRightSeqCursorView pictureBoxRightSeqCursor;
    pictureBoxRightTopView pictureBoxRightTop;
    pictureBoxLeftInstView pictureBoxLeftInst;
    pictureBoxLeftTopView pictureBoxLeftTop;

private:
    void wirePanes();
    // A cursor redraw: the cursor pane's visibility check and follow step, then its repaint.
    void cursorRedraw();

    SequencerView* mTopView = nullptr;
    juce::Component m_document;
    juce::Component::SafePointer<SeqScrollView> m_self{this};
    bool m_initialised = false;
};
