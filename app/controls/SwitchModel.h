// The value model of the two-state image switch (CBgButton1): state 0 shows only its border,
// state 1 its ON image without border.
#pragma once

namespace korvo::controls {

class SwitchModel
{
public:
    // Any non-zero value is 1.
    void setValue(int v) { mValue = v != 0 ? 1 : 0; }
    int getValue() const { return mValue; }
    // A click: the state flips (and the switch reports).
    void toggle() { mValue = mValue != 0 ? 0 : 1; }

    bool showsBorder() const { return mValue == 0; }
    bool showsOnImage() const { return mValue == 1; }

    int mValue = 0;
    int mOwnID = 0;
};

} // namespace korvo::controls
