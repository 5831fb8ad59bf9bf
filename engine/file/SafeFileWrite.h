// Whole-file input and output for the kit's files: reading with a size bound, and writing
// through a temporary file beside the target that is renamed over it only on success.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvo::file {

// Replaces the file at path with bytes. On any failure the old file is left as it was,
// the temporary file is removed and false is returned. A new file gets the usual
// permissions (0666 less the umask); a replaced one keeps its own.
bool writeFileReplacing(const std::string& path, std::string_view bytes);

// Reads the regular file at path whole. False when it cannot be read or holds more than
// maxBytes.
bool readWholeFile(const std::string& path, std::size_t maxBytes, std::string& out);

} // namespace korvo::file
