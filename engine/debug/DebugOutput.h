// Diagnostic lines of the file readers and the breakpoint lists. Only the wide-string form
// writes (to the system log, as UTF-8); the narrow and the formatted forms stay silent.
#pragma once

// Writes `text` to the system log. Each wchar_t is one Unicode code point; the line goes out
// as UTF-8. Extra arguments are accepted for call-site compatibility and ignored.
// Callers pass wide literals: OutputDebugString(L"Partial Parameter Error!!\n").
void OutputDebugString(const wchar_t* text, ...);

// The narrow form writes nothing. Note that a narrow literal binds here, not to the wide form.
void OutputDebugString(const char* text, ...);

// The formatted form writes nothing (the stack-size traces of the breakpoint lists go here).
void OutputDebugStringf(const wchar_t* format, ...);
