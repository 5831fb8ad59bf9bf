// Text helpers of the song file: splitting into lines, reading the tempo without the
// locale, and the saturating conversions of the writer.
#pragma once

#include "engine/file/KitList.h"

#include <string>
#include <vector>

namespace korvo::seq {

// Lines end at LF, CR or CR LF; a final terminator adds no empty line.
std::vector<std::string> splitLines(const std::string& text);

// The leading decimal number of a line: blanks, an optional sign, digits and an optional
// fraction (no exponent, no "inf" or "nan"); 0 without digits, infinite beyond the double
// range.
double decimalValue(const std::string& line);

// A slot's level and pan from their 0..127 fields: pan 64 and below on a scale of 128, so
// 64 is the centre 0.5, and above on a scale of 127, so 127 is 1.0. Fields outside 0..127
// give the nearest end.
inline double slotLevel(int level)
{
    return korvo::file::limitToUnit(level / 127.0);
}
inline double slotPan(int pan)
{
    return korvo::file::limitToUnit(pan <= 64 ? pan / 128.0 : pan / 127.0);
}

// The text as one line of the file: CR and LF become spaces.
std::string oneLine(std::string text);

} // namespace korvo::seq
