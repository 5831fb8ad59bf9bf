// The value model of the film-strip knob (CustomKnobViewV): the strip's frame geometry, the
// integer position, and what drag and wheel do to it. No drawing here.
#pragma once

namespace korvo::controls {

class KnobModel
{
public:
    // From the strip image: frame size = strip width, frames = height / width; positions
    // 0 .. frames - 1; position 0. A strip without width (no image) has no frames.
    void setStrip(double stripWidth, double stripHeight);

    // Set from code: not clamped, never reported.
    void setCurVal(int v) { mCurVal = v; }
    int getCurVal() const { return mCurVal; }

    // Pointer input; true when the position changed (then the knob redraws and reports).
    // dy: movement since the previous drag event, positive downwards.
    bool drag(double dy);
    bool wheel(double scrollingDeltaY);

    // Top of the strip relative to the face, in top-left coordinates: drawing the strip there
    // puts frame mCurVal (counted from the top) into the mWidth x mWidth face.
    double stripOffsetY() const { return -mCurVal * mWidth; }
    // Whether mCurVal names a frame of the strip (a position set from code may not).
    bool hasFrame() const;

    double mWidth = 0.0;
    double mMaxIndex = 0.0;
    int mCurVal = 0;
    int mOwnID = 0;
    int type = 0;
    int minVal = 0;
    int maxVal = 0;

private:
    bool moveTo(double target);
};

} // namespace korvo::controls
