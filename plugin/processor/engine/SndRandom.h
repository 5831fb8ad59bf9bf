// The C library's random sequence (the one rand() gives after srand(0)), kept per engine so
// that two plug-in instances in one host neither share nor race on one generator.
#pragma once

#include <cstdlib>

namespace korvo::plg {

class SndRandom
{
public:
    SndRandom();
    SndRandom(const SndRandom&) = delete;
    SndRandom& operator=(const SndRandom&) = delete;

    // 0 .. 2^31 - 1, like rand().
    int Next();

private:
    char m_state[128]; // the size rand() itself uses
    random_data m_data;
};

} // namespace korvo::plg
