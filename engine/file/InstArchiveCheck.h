// Refuses hostile instrument archives before the XML reader sees them: oversized files,
// object references where Korvo's files never have one, collection counts beyond any real
// instrument, and tag names long enough to make Boost read past the names it expects. A cheap
// single pass over the tags; it does not validate the XML.
#pragma once

#include <cstddef>
#include <string_view>

namespace korvo::file {

// Files larger than this are not read at all.
inline constexpr std::size_t kMaxInstFileBytes = 64u * 1024u * 1024u;

enum class ArchiveRefusal
{
    none,
    tooLarge,        // above kMaxInstFileBytes
    objectReference, // object_id_reference outside the legacy noise record
    countTooLarge,   // a voice, point or metallic count above its bound
    nameTooLong,     // a tag name longer than any element name of the file
};

ArchiveRefusal checkInstArchive(std::string_view text);

} // namespace korvo::file
