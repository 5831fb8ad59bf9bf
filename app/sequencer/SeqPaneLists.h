// What the note grid, the ruler and the track list draw and do, as plain code: the display
// lists of the note and background panes, the cursor marks, the ruler and track-list drawing
// through the graph library, and the mouse actions of the three panes. The components of
// SeqScrollView.h only convert coordinates and paint what these build.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SequencerView;
class SeqDataMgrSettings;

namespace korvo::seq {

constexpr int kTrackListWidth = 200;
constexpr int kRulerHeight = 24;

// The visible part of the scroll view's document, in document pixels from its top-left
// corner; the grid panes start kTrackListWidth right of the document's left edge and
// kRulerHeight below its top.
struct VisibleArea
{
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// Pixel positions of the panes, saturated to the int range.
struct PaneRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PaneRect& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

struct PaneSegment
{
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    bool operator==(const PaneSegment& o) const
    {
        return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
    }
};

int saturateInt(std::int64_t v);
int saturateInt(double v);

// The part of the grid in view, in grid coordinates: the visible area less the track list
// on its left and the ruler on its top.
PaneRect visibleGrid(const VisibleArea& v);
// Whether a rectangle meets the area, or a segment has an end point inside it.
bool touches(const PaneRect& area, const PaneRect& r);
bool touches(const PaneRect& area, const PaneSegment& s);

struct Rgb
{
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// The note colours of the settings, each channel clamped to 0..255.
struct NoteColours
{
    Rgb base, light, inverse;
};
NoteColours noteColours(const SeqDataMgrSettings& settings);

// The note pane's display lists, rebuilt from the song at each change.
struct ScoreLists
{
    std::vector<PaneRect> mBrInvArray;      // gate bar of the selected note
    std::vector<PaneRect> mBrNote2Array;    // gate bars of the other notes
    std::vector<PaneSegment> mPenNoteArray; // velocity marks
    std::vector<PaneRect> mBrInvEllipse;    // dot of the selected note
    std::vector<PaneRect> mBrNote1Ellipse;  // dots of the other notes

    void prepareScoreDraw(const SequencerView& view);
};

// The background pane's display lists: grid lines in light grey and white.
struct GridLists
{
    std::vector<PaneSegment> mPenLGArray;
    std::vector<PaneSegment> mPenDGArray;
    std::vector<PaneSegment> mPenWArray;

    // `bounds` is the pane's, in its own coordinates (its frame width is bounds.width).
    void prepareScoreDraw(const SequencerView& view, const PaneRect& bounds);
};

// The marks of the cursor pane: play cursor, start and repeat end, where in view.
struct CursorMarks
{
    enum class Kind
    {
        cursor,
        start,
        repeatEnd
    };
    struct Mark
    {
        Kind kind;
        PaneSegment segment;
    };
    std::vector<Mark> marks;
    bool cursorInView = false;
};
CursorMarks cursorMarks(const SequencerView& view, const VisibleArea& v);

// The cursor pane's check at each cursor redraw: with the play cursor in view, status field
// 0 shows its position. Out of view while playing or recording, the view follows: the first
// measure and clock become the cursor's measure and 0, and the answer is true with originX,
// the view's new left edge (the cursor's measure first shown).
bool followCursor(SequencerView& view, const VisibleArea& v, double& originX);

// The ruler, drawn through DrawText and DrawLine into the current graphics context; its x
// is the grid's. A null view draws nothing.
void drawRuler(const SequencerView* view, const VisibleArea& v, double width, double height);
// The track list; rowsTop is the list's y of the first row's top edge.
void drawTrackList(const SequencerView* view, double rowsTop, double width, double height);

// A press on the note pane at grid (x, y): selection and editing. Answers whether the note
// dialog is asked for (a right press on a note).
bool scoreMouseDown(SequencerView& view, double x, double y, bool left);
// A left-button drag step on the note pane: a move or a gate drag of the selected note.
// Answers whether the note changed (the lists then need rebuilding). frameWidth is the
// note pane's width, visibleX the document's visible x.
bool scoreMouseDragged(SequencerView& view, double x, double y, double frameWidth, double visibleX);
// A press on the ruler at grid x.
void rulerMouseDown(SequencerView& view, double x, bool left);
// A press on the track list at grid y. Answers whether the track dialog is asked for.
bool trackListMouseDown(SequencerView& view, double y, bool left);

} // namespace korvo::seq
