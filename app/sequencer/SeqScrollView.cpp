/*
 * Hosts the sequencer's document in a scrolling viewport and keeps six panes on it. There are
 * three grid layers (back, score, cursor), the ruler, the track list and a corner block. The track
 * list and corner are moved to the view's edge on every scroll, so they stay pinned, and the ruler
 * follows only the view's top. initParam must run once before scrolling is handled; it lays the
 * panes out, stacks them and subscribes to song notifications. setTopView and load pass the
 * SequencerView, song and settings to the panes and rebuild the display lists. Redraw calls
 * rebuild lists first and then repaint, with the cursor check able to move the view.
 */
#include "app/sequencer/SeqScrollView.h"

#include "app/graph/JuceGraphicsContext.h"
#include "app/sequencer/SeqPanel.h"
#include "app/sequencer/SequencerView.h"
#include "platform/api/MainThread.h"
#include "platform/api/NotificationCenter.h"

using korvo::seq::kRulerHeight;
using korvo::seq::kTrackListWidth;

namespace {

const juce::Colour kRulerColour(72, 72, 48);

bool isLeft(const juce::MouseEvent& e)
{
    return e.mods.isLeftButtonDown();
}

// A left or right press; the middle button does nothing on these panes.
bool isLeftOrRight(const juce::MouseEvent& e)
{
    return e.mods.isLeftButtonDown() || e.mods.isRightButtonDown();
}

} // namespace

// --- Ruler, track list, corner ---------------------------------------------------------

void pictureBoxRightTopView::paint(juce::Graphics& g)
{
    // Until settings are wired in, the ruler paints nothing.
    if (set1() == nullptr)
        return;
    korvo::graph::JuceGraphicsContext context(g);
    korvo::graph::ContextScope scope(context);
    korvo::seq::drawRuler(topView(), visibleArea(), getWidth(), getHeight());
}

void pictureBoxRightTopView::mouseDown(const juce::MouseEvent& e)
{
    // The ruler starts kTrackListWidth right of the document edge, so its local x is already the
    // grid x.
    if (topView() != nullptr && isLeftOrRight(e))
        korvo::seq::rulerMouseDown(*topView(), e.getEventRelativeTo(this).position.x, isLeft(e));
}

juce::Point<double> pictureBoxLeftInstView::convMousePos(const juce::MouseEvent& e) const
{
    const juce::Point<double> p = getLocalPoint(e.eventComponent, e.position).toDouble();
    // The pane is moved to the view's top, so local y plus getY() is document y, and less the
    // ruler height it is grid y. For example, a pane at 300 and a press at 50 give grid y 326.
    return {p.x, p.y + getY() - kRulerHeight};
}

void pictureBoxLeftInstView::paint(juce::Graphics& g)
{
    korvo::graph::JuceGraphicsContext context(g);
    korvo::graph::ContextScope scope(context);
    // The rows' top is drawn relative to the pinned pane, so at getY() = 300 the first row starts
    // at -276 and the rows scroll while the pane stays still. Without a song, the view passed is
    // null.
    korvo::seq::drawTrackList(seq() ? topView() : nullptr, kRulerHeight - getY(), getWidth(),
                              getHeight());
}

void pictureBoxLeftInstView::mouseDown(const juce::MouseEvent& e)
{
    if (topView() == nullptr || !isLeftOrRight(e))
        return;
    // Only a right press on a track asks for the dialog; any other press just returns after the
    // track list has handled it.
    if (!korvo::seq::trackListMouseDown(*topView(), convMousePos(e).y, isLeft(e)))
        return;
    // Without the track dialog's view a right press only selects the track.
    if (auto dialog = SeqPanel::getObjectWithName("SeqTrackInfoView"))
        SeqPanel::present(std::move(dialog), *topView());
}

void pictureBoxLeftTopView::paint(juce::Graphics& g)
{
    g.fillAll(kRulerColour);
}

// --- Scroll view -------------------------------------------------------------------------

SeqScrollView::SeqScrollView()
{
    // false leaves the member document unowned by the viewport, so it is not deleted twice.
    setViewedComponent(&m_document, false);
}

SeqScrollView::~SeqScrollView()
{
    // Observers are removed first, because their lambdas capture this.
    korvo::NotificationCenter::defaultCenter().removeObserver(this);
    setViewedComponent(nullptr, false);
}

void SeqScrollView::initParam()
{
    // Guards against adding observers and children a second time.
    if (m_initialised)
        return;
    m_initialised = true;
    const int wd = m_document.getWidth(), hd = m_document.getHeight();
    pictureBoxLeftTop.setBounds(0, 0, kTrackListWidth, kRulerHeight);
    pictureBoxLeftInst.setBounds(0, kRulerHeight, kTrackListWidth, hd - kRulerHeight);
    pictureBoxRightTop.setBounds(kTrackListWidth, 0, wd, kRulerHeight);
    for (juce::Component* pane : std::initializer_list<juce::Component*>{
             &pictureBoxRightSeqScore, &pictureBoxRightSeqBack, &pictureBoxRightSeqCursor})
        pane->setBounds(kTrackListWidth, kRulerHeight, wd, hd - kRulerHeight);
    // Each addition goes in front of the earlier ones, so the cursor lies over the score and the
    // score over the grid, and the pinned ruler, track list and corner cover grid content scrolled
    // beneath them.
    for (juce::Component* pane : std::initializer_list<juce::Component*>{
             &pictureBoxRightSeqBack, &pictureBoxRightSeqScore, &pictureBoxRightSeqCursor,
             &pictureBoxRightTop, &pictureBoxLeftInst, &pictureBoxLeftTop})
        m_document.addAndMakeVisible(pane);
    // The corner only fills a colour and gets no scroll view.
    for (SeqPaneBase* pane : std::initializer_list<SeqPaneBase*>{
             &pictureBoxRightSeqBack, &pictureBoxRightSeqScore, &pictureBoxRightSeqCursor,
             &pictureBoxRightTop, &pictureBoxLeftInst})
        pane->setScrollView(this);

    auto& centre = korvo::NotificationCenter::defaultCenter();
    centre.addObserver(this, "CHANGE_INST", nullptr,
                       [this](const korvo::Notification&) { DispInst(); });
    centre.addObserver(this, "CHANGE_DRUMNOTE", nullptr,
                       [this](const korvo::Notification&) { DispScore(); });
    resize();
}

void SeqScrollView::setTopView(SequencerView* view)
{
    mTopView = view;
    wirePanes();
}

void SeqScrollView::setDocumentSize(int width, int height)
{
    m_document.setSize(width, height);
    resize();
}

void SeqScrollView::wirePanes()
{
    SequencerView* view = mTopView;
    // With no view, every pane gets a null song and settings.
    const std::shared_ptr<SequencerData> song = view != nullptr ? view->getSeq() : nullptr;
    SeqDataMgrSettings* settings = view != nullptr ? &view->set1 : nullptr;
    pictureBoxLeftInst.setTopView(view);
    pictureBoxLeftInst.setSeq(song);
    pictureBoxLeftInst.setSet1(settings);
    pictureBoxRightTop.setTopView(view);
    pictureBoxRightTop.setSet1(settings);
    for (SeqPaneBase* pane : std::initializer_list<SeqPaneBase*>{
             &pictureBoxRightSeqScore, &pictureBoxRightSeqBack, &pictureBoxRightSeqCursor}) {
        pane->setSeq(song);
        pane->setTopView(view);
        pane->setSet1(settings);
    }
    // The lists are rebuilt before the repaints so that paint sees the current song.
    pictureBoxRightSeqScore.prepareScoreDraw();
    pictureBoxRightSeqBack.prepareScoreDraw();
    pictureBoxRightTop.repaint();
    pictureBoxRightSeqScore.repaint();
    pictureBoxRightSeqCursor.repaint();
}

void SeqScrollView::load()
{
    wirePanes();
}

void SeqScrollView::resize()
{
    const juce::Rectangle<int> v = getViewArea();
    const int wd = m_document.getWidth(), hd = m_document.getHeight();
    // With the view at (300, 120), the corner and the track list sit at (300, 120), and the ruler
    // sits at (200, 120) so that it scrolls sideways with the grid.
    pictureBoxLeftTop.setBounds(v.getX(), v.getY(), kTrackListWidth, kRulerHeight);
    pictureBoxLeftInst.setBounds(v.getX(), v.getY(), kTrackListWidth, v.getHeight());
    pictureBoxRightTop.setBounds(kTrackListWidth, v.getY(), wd, kRulerHeight);
    for (juce::Component* pane : std::initializer_list<juce::Component*>{
             &pictureBoxRightSeqScore, &pictureBoxRightSeqBack, &pictureBoxRightSeqCursor})
        pane->setBounds(kTrackListWidth, kRulerHeight, wd, std::max(0, hd - kRulerHeight));
    pictureBoxRightSeqBack.resize();
    // Every child is repainted because the pinned panes have moved.
    for (juce::Component* pane : m_document.getChildren())
        pane->repaint();
}

void SeqScrollView::didScroll()
{
    resize();
}

void SeqScrollView::visibleAreaChanged(const juce::Rectangle<int>&)
{
    // The viewport can report changes before initParam has laid the panes out; those changes are
    // ignored.
    if (m_initialised)
        didScroll();
}

void SeqScrollView::cursorRedraw()
{
    double originX = 0.0;
    // followCursor answers true only after it has moved the measure, so the view jumps to originX
    // and the pinned panes follow.
    if (mTopView != nullptr && korvo::seq::followCursor(*mTopView, visibleArea(), originX)) {
        setVisibleOriginX(originX);
        didScroll();
    }
    pictureBoxRightSeqCursor.repaint();
}

void SeqScrollView::renewBackGround()
{
    // Both lists are rebuilt, whereas DispScore rebuilds only the note lists and leaves the grid
    // lines as they are.
    pictureBoxRightSeqScore.prepareScoreDraw();
    pictureBoxRightSeqBack.prepareScoreDraw();
    pictureBoxRightTop.repaint();
    pictureBoxRightSeqScore.repaint();
    cursorRedraw();
}

void SeqScrollView::renewCursor()
{
    cursorRedraw();
}

void SeqScrollView::DispScore()
{
    pictureBoxRightSeqScore.prepareScoreDraw();
    pictureBoxRightTop.repaint();
    pictureBoxRightSeqScore.repaint();
    cursorRedraw();
}

void SeqScrollView::DispInst()
{
    pictureBoxLeftInst.repaint();
}

void SeqScrollView::seekMeasMain()
{
    // The left edge becomes the current measure times pixels per measure; for example, measure 3
    // at 96 gives 288.
    if (mTopView != nullptr)
        setVisibleOriginX(static_cast<double>(mTopView->iCurMeas) * mTopView->iDotsPerMeas);
    renewBackGround();
    renewCursor();
}

void SeqScrollView::seekMeas(int)
{
    // The int argument is unused; seekMeasMain reads iCurMeas. Off the message thread, the work is
    // posted to the main thread.
    if (juce::MessageManager::existsAndIsCurrentThread()) {
        seekMeasMain();
        return;
    }
    // The window may close before the main thread gets to it.
    korvo::mainThread().post([self = m_self] {
        if (auto* view = self.getComponent())
            view->seekMeasMain();
    });
}

double SeqScrollView::visibleOriginX() const
{
    return getViewPositionX();
}

void SeqScrollView::setVisibleOriginX(double x)
{
    // Viewport positions are ints, so a huge x is clamped instead of overflowing.
    setViewPosition(korvo::seq::saturateInt(x), getViewPositionY());
}

double SeqScrollView::viewWidth() const
{
    const juce::Component* parent = getParentComponent();
    // Without a parent, the scroll view's own width is used.
    return parent != nullptr ? parent->getWidth() : getWidth();
}

double SeqScrollView::documentWidth() const
{
    return m_document.getWidth();
}

double SeqScrollView::documentHeight() const
{
    return m_document.getHeight();
}

korvo::seq::VisibleArea SeqScrollView::visibleArea() const
{
    // The view area is in document pixels, which is what VisibleArea describes.
    const juce::Rectangle<int> v = getViewArea();
    return {static_cast<double>(v.getX()), static_cast<double>(v.getY()),
            static_cast<double>(v.getWidth()), static_cast<double>(v.getHeight())};
}
