// Writes a 32-bit float stereo WAV file block by block: into a temporary file beside the
// target, renamed over it only when everything was written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class WavWriter
{
public:
    WavWriter() = default;
    ~WavWriter(); // discards an unfinished file
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // False with a message when the temporary file cannot be created.
    bool Open(const std::string& path, int sampleRate, std::string& error);
    // Appends n frames of the two channels, interleaved.
    bool Write(const float* left, const float* right, int n, std::string& error);
    // Completes the header and renames the file into place.
    bool Finish(std::string& error);

private:
    void Discard();

    std::string m_path;
    std::string m_tempPath;
    std::FILE* m_file = nullptr;
    int m_sampleRate = 0;
    uint64_t m_frames = 0;
};
