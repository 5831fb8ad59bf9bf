// printf-style text of one number for the value boxes, whatever conversion the owner's format
// names: an integer conversion gets an int, a floating one a double.
#pragma once

#include <string>

namespace korvo::controls {

// Applies `format` (literal text around one conversion such as "%03.2f" or "%3d"; "%%" is a
// percent sign) to `value`. Integer conversions receive the value truncated toward zero. A
// format without a conversion is returned as it is; a second conversion is printed literally.
std::string formatNumber(const std::string& format, double value);

} // namespace korvo::controls
