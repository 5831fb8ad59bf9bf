// Closing JACK clients without ever waiting on the JACK library for good.
//
// The distribution's JACK library cancels a closing client's notification thread at any
// instant; one cancelled while it holds the library's process-wide lock (handling another
// client coming or going) leaves it held, and that close, every later close and every open in
// the process block for good. Any close also holds back every open until it ends, and a busy
// server can take many seconds over one. So a close runs on a thread of its own and its caller
// waits a few seconds at most; an open first waits as long for the closes still under way and
// is not made while one is (JACK stays off, the windows stay live, and it comes back once the
// close ends).
#pragma once

#include <chrono>
#include <functional>

namespace korvo::jack {

constexpr std::chrono::milliseconds kCloseLimit{5000};

// Runs `close` (a jack_client_close, or deleting an object that makes one) on a thread of its
// own; true when it ended within `limit`. What `close` uses must outlive it either way.
bool closeWithin(std::function<void()> close, std::chrono::milliseconds limit = kCloseLimit);

// True once no close is under way, waiting up to `limit`: a JACK client may then be opened.
bool readyToOpen(std::chrono::milliseconds limit = kCloseLimit);

// The closes still under way.
int closesUnderWay();

} // namespace korvo::jack
