/*
 * Streams interleaved 32-bit float stereo frames into a temporary file beside the target and
 * renames it over the target only in Finish. Open writes a placeholder header with zero frames,
 * Write appends frames and counts them, and Finish seeks back to rewrite the header with the real
 * counts. Every failure, and destruction before Finish, goes through Discard or removes the
 * temporary file directly, so the target path is never left half-written. The calls must come in
 * the order Open, any number of Write calls, then Finish.
 */
#include "tools/korvo-render/WavWriter.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "samples are written in host order");

namespace {

// 12 bytes of RIFF header, 8 plus 18 for the fmt chunk, 8 plus 4 for the fact chunk and 8 for the
// data chunk header: 58 bytes before the first sample.
constexpr uint32_t kHeaderBytes = 12 + 8 + 18 + 8 + 4 + 8; // RIFF, fmt (18), fact, data
// Bounds the data so the RIFF size field, which is the header minus 8 plus the data, still fits in
// 32 bits.
constexpr uint32_t kMaxDataBytes = 0xFFFFFFFFu - kHeaderBytes;

void put16(unsigned char*& p, uint16_t v)
{
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>(v >> 8);
    p += 2;
}

void put32(unsigned char*& p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
    p += 4;
}

void putTag(unsigned char*& p, const char* tag)
{
    std::memcpy(p, tag, 4);
    p += 4;
}

// IEEE-float format tag with the extension size field and a fact chunk, as non-PCM data
// requires.
void makeHeader(unsigned char* h, int sampleRate, uint32_t frames)
{
    // Each frame is two 4-byte floats, so 1000 frames take 8000 data bytes. The byte rate below is
    // the sample rate times 8, which gives 352800 at 44100 Hz, and the block alignment is 8.
    const uint32_t dataBytes = frames * 8u;
    unsigned char* p = h;
    putTag(p, "RIFF");
    put32(p, kHeaderBytes - 8 + dataBytes);
    putTag(p, "WAVE");
    putTag(p, "fmt ");
    put32(p, 18);
    put16(p, 3); // IEEE float
    put16(p, 2);
    put32(p, static_cast<uint32_t>(sampleRate));
    put32(p, static_cast<uint32_t>(sampleRate) * 8u);
    put16(p, 8);
    put16(p, 32);
    put16(p, 0);
    putTag(p, "fact");
    put32(p, 4);
    put32(p, frames);
    putTag(p, "data");
    put32(p, dataBytes);
}

// Must be called right after the failing call, before anything else can change errno. Each error
// path builds its message before Discard or remove runs.
std::string reason()
{
    return std::strerror(errno);
}

} // namespace

WavWriter::~WavWriter()
{
    Discard();
}

// Leaves the target path untouched; only the temporary file is deleted.
void WavWriter::Discard()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
        std::remove(m_tempPath.c_str());
    }
}

bool WavWriter::Open(const std::string& path, int sampleRate, std::string& error)
{
    // Discarding first lets a writer be reopened without leaking its previous file.
    Discard();
    m_path = path;
    m_sampleRate = sampleRate;
    m_frames = 0;
    std::vector<char> name(path.begin(), path.end());
    const char suffix[] = ".tmp-XXXXXX";
    // sizeof(suffix) includes the terminating null, so the vector ends as a C string that mkstemp
    // can fill in place.
    name.insert(name.end(), suffix, suffix + sizeof(suffix));
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        error = "cannot write " + path + ": " + reason();
        return false;
    }
    m_tempPath = name.data();
    // mkstemp makes the file private; give it the permissions a new file would get.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    m_file = fdopen(fd, "wb");
    if (m_file == nullptr) {
        error = "cannot write " + path + ": " + reason();
        close(fd);
        std::remove(m_tempPath.c_str());
        return false;
    }
    unsigned char header[kHeaderBytes];
    // A zero-frame header reserves the 58 bytes so the samples start at their final offset. Finish
    // overwrites it.
    makeHeader(header, m_sampleRate, 0);
    if (std::fwrite(header, 1, sizeof(header), m_file) != sizeof(header)) {
        error = "cannot write " + path + ": " + reason();
        Discard();
        return false;
    }
    return true;
}

bool WavWriter::Write(const float* left, const float* right, int n, std::string& error)
{
    if (m_file == nullptr) {
        error = "no open output file";
        return false;
    }
    // Checked in 64 bits before writing, so the counted frames never exceed what the 32-bit size
    // fields can hold and the cast in Finish cannot truncate.
    if ((m_frames + static_cast<uint64_t>(n)) * 8u > kMaxDataBytes) {
        error = "cannot write " + m_path + ": output too long for a WAV file";
        Discard();
        return false;
    }
    // Interleaves the samples in L R L R order, the layout of a stereo WAV frame.
    std::vector<float> frames(static_cast<size_t>(n) * 2);
    for (int i = 0; i < n; ++i) {
        frames[2 * static_cast<size_t>(i)] = left[i];
        frames[2 * static_cast<size_t>(i) + 1] = right[i];
    }
    // Little-endian host: the float bytes go out as they are.
    if (std::fwrite(frames.data(), sizeof(float), frames.size(), m_file) != frames.size()) {
        error = "cannot write " + m_path + ": " + reason();
        Discard();
        return false;
    }
    m_frames += static_cast<uint64_t>(n);
    return true;
}

bool WavWriter::Finish(std::string& error)
{
    if (m_file == nullptr) {
        error = "no open output file";
        return false;
    }
    unsigned char header[kHeaderBytes];
    makeHeader(header, m_sampleRate, static_cast<uint32_t>(m_frames));
    const bool ok = std::fseek(m_file, 0, SEEK_SET) == 0 &&
                    std::fwrite(header, 1, sizeof(header), m_file) == sizeof(header) &&
                    std::fflush(m_file) == 0;
    if (!ok) {
        error = "cannot write " + m_path + ": " + reason();
        Discard();
        return false;
    }
    // m_file is cleared even when fclose fails, because the stream must not be used after fclose
    // and Discard would otherwise close it again.
    if (std::fclose(m_file) != 0) {
        m_file = nullptr;
        error = "cannot write " + m_path + ": " + reason();
        std::remove(m_tempPath.c_str());
        return false;
    }
    m_file = nullptr;
    // On POSIX systems rename replaces an existing target in one step, so readers see either the
    // old file or the complete new one.
    if (std::rename(m_tempPath.c_str(), m_path.c_str()) != 0) {
        error = "cannot write " + m_path + ": " + reason();
        std::remove(m_tempPath.c_str());
        return false;
    }
    return true;
}
