// The system log: where diagnostic lines of the engine and the file readers end up.
// A process-wide sink that is stderr by default; tests swap in a capturing sink.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace korvo {

class LogSink
{
public:
    virtual ~LogSink() = default;
    // One message, exactly as the caller wrote it (it usually ends with its own newline).
    virtual void write(const std::string& text) = 0;
};

class StderrLogSink : public LogSink
{
public:
    void write(const std::string& text) override;
};

// Keeps every message in memory; safe to write from several threads.
class CapturingLogSink : public LogSink
{
public:
    void write(const std::string& text) override;
    std::vector<std::string> messages() const;
    std::string text() const; // all messages joined
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_messages;
};

// The sink in use. setSystemLog(nullptr) returns to stderr.
LogSink& systemLog();
void setSystemLog(LogSink* sink);

// Installs a sink for the lifetime of a scope (tests).
class ScopedLogSink
{
public:
    explicit ScopedLogSink(LogSink& sink) : m_previous(&systemLog()) { setSystemLog(&sink); }
    ~ScopedLogSink() { setSystemLog(m_previous); }
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

private:
    LogSink* m_previous;
};

} // namespace korvo
