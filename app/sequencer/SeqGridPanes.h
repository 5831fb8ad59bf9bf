// The note grid's three panes, stacked in the scroll view's document: the background grid,
// the notes (which take the mouse) and the play cursor with the start and repeat-end marks.
// Pane coordinates are grid coordinates: x from measure 0, y from the first row's top.
#pragma once

#include "app/sequencer/SeqPaneLists.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SequencerView;
class SequencerData;
class SeqDataMgrSettings;
class SeqScrollView;

// What each pane of the scroll view's document holds: the hub, its song and its settings,
// and the scroll view for the visible area.
class SeqPaneBase : public juce::Component
{
public:
    SequencerView* topView() const { return m_topView; }
    void setTopView(SequencerView* view) { m_topView = view; }
    const std::shared_ptr<SequencerData>& seq() const { return m_seq; }
    void setSeq(std::shared_ptr<SequencerData> song) { m_seq = std::move(song); }
    SeqDataMgrSettings* set1() const { return m_set1; }
    void setSet1(SeqDataMgrSettings* settings) { m_set1 = settings; }
    void setScrollView(const SeqScrollView* scroll) { m_scroll = scroll; }

protected:
    // The scroll view's visible document area (empty without one).
    korvo::seq::VisibleArea visibleArea() const;

private:
    SequencerView* m_topView = nullptr;
    std::shared_ptr<SequencerData> m_seq;
    SeqDataMgrSettings* m_set1 = nullptr;
    const SeqScrollView* m_scroll = nullptr;
};

class pictureBoxRightSeqBackView : public SeqPaneBase
{
public:
    pictureBoxRightSeqBackView();
    // Rebuilds the grid lines and repaints.
    void prepareScoreDraw();
    void resize() { prepareScoreDraw(); }
    void load() { prepareScoreDraw(); }
    void paint(juce::Graphics& g) override;
    const korvo::seq::GridLists& lists() const { return m_lists; }

private:
    korvo::seq::GridLists m_lists;
};

class pictureBoxRightSeqScoreView : public SeqPaneBase
{
public:
    // Rebuilds the note display lists (no repaint).
    void prepareScoreDraw();
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    // The hub sets the current tool's cursor while the pointer is over the notes.
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    // The pointer in grid coordinates.
    juce::Point<double> convMousePos(const juce::MouseEvent& e) const;
    const korvo::seq::ScoreLists& lists() const { return m_lists; }

private:
    struct Dot
    {
        juce::Image image;
        juce::Colour colour;
    };
    const juce::Image& dotImage(Dot& dot, juce::Colour colour);

    korvo::seq::ScoreLists m_lists;
    Dot m_baseDot, m_inverseDot;
};

class pictureBoxRightSeqCursorView : public SeqPaneBase
{
public:
    pictureBoxRightSeqCursorView();
    // Draws the marks in view; following the cursor is the scroll view's cursor redraw.
    void paint(juce::Graphics& g) override;
};
