// The numeric punctuation of the instrument file: integers carry "," between groups of
// three digits (44,100). Readers accept integers with or without the separators.
#pragma once

#include <locale>
#include <string>

class space_out : public std::numpunct<char>
{
protected:
    char do_thousands_sep() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
};

namespace korvo::file {

// The classic locale with space_out on top, for the archive's stream.
inline std::locale archiveLocale()
{
    return std::locale(std::locale::classic(), new space_out);
}

} // namespace korvo::file
