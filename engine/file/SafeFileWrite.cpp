/*
 * Writes a file by filling a hidden temporary file in the same folder, syncing it and renaming it
 * over the target, and reads a regular file whole under a size cap. Keeping the temporary beside
 * the target keeps the rename on one file system, where POSIX rename swaps the name in a single
 * step.
 */
#include "engine/file/SafeFileWrite.h"

#include "engine/file/TextConversion.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvo::file {

namespace {

mode_t newFileMode()
{
    // The umask can only be read by setting it, so it is set to 0 and restored at once; with umask
    // 022 this gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool writeAll(int fd, std::string_view bytes)
{
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // write may accept fewer bytes than asked, so the pointer advances and the rest is
        // retried; EINTR restarts the call.
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool writeFileReplacing(const std::string& path, std::string_view bytes)
{
    struct stat st
    {
    };
    // Masking with 07777 keeps an existing file's setuid, setgid and sticky bits along with its
    // permissions.
    const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : newFileMode();

    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // For "/a/kit.txt" the template is "/a/.kit.txt.XXXXXX"; mkstemp replaces the X's and creates
    // the file as 0600, which is why fchmod follows.
    std::string temp = appendPathComponent(parentFolder(path), "." + name + ".XXXXXX");
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    // close runs even after an earlier failure so the descriptor is released, and a failing close
    // also fails the write.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

bool readWholeFile(const std::string& path, std::size_t maxBytes, std::string& out)
{
    // O_NONBLOCK keeps open from waiting on a FIFO, which S_ISREG then rejects.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              static_cast<unsigned long long>(st.st_size) <= maxBytes;
    std::string data;
    if (ok) {
        data.reserve(static_cast<std::size_t>(st.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                ok = false;
                break;
            }
            if (n == 0)
                break;
            // The size is checked again while reading, so a file that grows past maxBytes after
            // fstat still fails and out stays untouched.
            if (data.size() + static_cast<std::size_t>(n) > maxBytes) {
                ok = false; // grew while being read
                break;
            }
            data.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    if (ok)
        out = std::move(data);
    return ok;
}

} // namespace korvo::file
