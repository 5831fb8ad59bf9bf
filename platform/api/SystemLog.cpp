/*
 * Sends diagnostic text to one process-wide sink. systemLog() returns the sink setSystemLog last
 * installed, or a stderr sink built on first use when none is set. The capturing sink collects
 * messages under a mutex so tests can read them back.
 */
#include "platform/api/SystemLog.h"

#include <atomic>
#include <cstdio>

namespace korvo {

void StderrLogSink::write(const std::string& text)
{
    // Like a system log, every message is a line of its own.
    std::fwrite(text.data(), 1, text.size(), stderr);
    // A message that already ends in a newline gets no second one, and an empty message still
    // becomes an empty line.
    if (text.empty() || text.back() != '\n')
        std::fputc('\n', stderr);
    std::fflush(stderr);
}

void CapturingLogSink::write(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.push_back(text);
}

std::vector<std::string> CapturingLogSink::messages() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
}

std::string CapturingLogSink::text() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string all;
    for (const auto& m : m_messages)
        all += m;
    return all;
}

void CapturingLogSink::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.clear();
}

namespace {
StderrLogSink& stderrSink()
{
    static StderrLogSink sink;
    return sink;
}
std::atomic<LogSink*> gCurrentSink{nullptr};
} // namespace

LogSink& systemLog()
{
    LogSink* sink = gCurrentSink.load(std::memory_order_acquire);
    // The sink is not owned here, so an installed sink must outlive its installation.
    return sink ? *sink : stderrSink();
}

void setSystemLog(LogSink* sink)
{
    gCurrentSink.store(sink, std::memory_order_release);
}

} // namespace korvo
