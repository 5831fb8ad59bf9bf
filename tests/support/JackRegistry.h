// The servers JACK's shared registry lists, read without taking part in it: the segment is
// opened read-only, and read only when its header describes the layout of jackd2's 8 server
// slots (a pid and the name "jack-<uid>:<server>:" each).
#pragma once

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

class JackRegistry
{
public:
    struct Server
    {
        pid_t pid;
        std::string name; // the server's own name, without JACK's prefix
    };

    // The listed servers; nothing when there is no registry yet, and no value when the
    // registry's layout is not the one known here.
    static std::optional<std::vector<Server>> servers()
    {
        const int fd = ::shm_open("/jack-shm-registry", O_RDONLY, 0);
        if (fd < 0)
            return std::vector<Server>{};
        struct stat info
        {
        };
        std::optional<std::vector<Server>> result;
        if (::fstat(fd, &info) == 0 && std::size_t(info.st_size) >= kHeaderSize) {
            void* map = ::mmap(nullptr, kHeaderSize, PROT_READ, MAP_SHARED, fd, 0);
            if (map != MAP_FAILED) {
                result = read(static_cast<const unsigned char*>(map), std::size_t(info.st_size));
                ::munmap(map, kHeaderSize);
            }
        }
        ::close(fd);
        return result;
    }

private:
    static constexpr std::uint32_t kMagic = 0x4a41434b; // "JACK"
    static constexpr std::size_t kServers = 8;
    static constexpr std::size_t kNameSize = 257;
    static constexpr std::size_t kSlotSize = 264; // pid, name, padding
    static constexpr std::size_t kSlotsAt = 24;   // after magic, protocol, type and 3 sizes
    static constexpr std::size_t kHeaderSize = kSlotsAt + kServers * kSlotSize;

    template <typename T> static T at(const unsigned char* bytes, std::size_t offset)
    {
        T value;
        std::memcpy(&value, bytes + offset, sizeof value);
        return value;
    }

    static std::optional<std::vector<Server>> read(const unsigned char* bytes,
                                                   std::size_t segmentSize)
    {
        const auto size = at<std::uint32_t>(bytes, 12);
        const auto headerSize = at<std::uint32_t>(bytes, 16);
        const auto entrySize = at<std::uint32_t>(bytes, 20);
        if (at<std::uint32_t>(bytes, 0) != kMagic || headerSize != kHeaderSize ||
            size != segmentSize || entrySize == 0 || (size - headerSize) % entrySize != 0)
            return std::nullopt;
        std::vector<Server> servers;
        for (std::size_t i = 0; i < kServers; ++i) {
            const std::size_t slot = kSlotsAt + i * kSlotSize;
            const auto pid = at<pid_t>(bytes, slot);
            if (pid == 0)
                continue;
            const char* name = reinterpret_cast<const char*>(bytes + slot + sizeof(pid_t));
            std::string full(name, ::strnlen(name, kNameSize));
            // "jack-<uid>:<server>:"
            const std::size_t first = full.find(':');
            const std::size_t last = full.rfind(':');
            if (first == std::string::npos || last <= first)
                return std::nullopt;
            servers.push_back({pid, full.substr(first + 1, last - first - 1)});
        }
        return servers;
    }
};
