#include "engine/debug/DebugOutput.h"

#include "engine/file/TextConversion.h"
#include "platform/api/SystemLog.h"

#include <string>

void OutputDebugString(const wchar_t* text, ...)
{
    if (text == nullptr)
        return;
    // wchar_t is UTF-32 here; anything that is not a Unicode scalar value becomes U+FFFD,
    // so the log always receives valid UTF-8.
    korvo::systemLog().write(korvo::file::toUtf8(text));
}

void OutputDebugString(const char*, ...) {}

void OutputDebugStringf(const wchar_t*, ...) {}
