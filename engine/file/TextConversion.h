// Conversions between the UTF-8 text of paths and files and the wide strings of the
// instrument records, plus the path pieces the file code names slots after.
#pragma once

#include <string>

// The platform text as a wide string, through its UTF-8 bytes. Never fails: an invalid
// sequence becomes U+FFFD and NUL bytes are dropped (file names and archives may hold
// either).
std::wstring cnvNSStringToWstring(const std::string& utf8);

namespace korvo::file {

// A wide string as UTF-8; a value that is not a Unicode scalar value becomes U+FFFD.
std::string toUtf8(const std::wstring& text);

// The last path component without its extension: "/a/Kick.prm" gives "Kick".
std::string fileStem(const std::string& path);

// The folder part of a path ("." for a bare file name).
std::string parentFolder(const std::string& path);

// Appends one path component, as the platform's path appending does: "dir" + "x.prm"
// gives "dir/x.prm" whatever slashes either side carries.
std::string appendPathComponent(const std::string& folder, const std::string& component);

} // namespace korvo::file

namespace korvo::file {

// Whether bytes are well-formed UTF-8 (no overlong forms, surrogates or values above
// U+10FFFF).
bool isValidUtf8(const std::string& bytes);

} // namespace korvo::file
