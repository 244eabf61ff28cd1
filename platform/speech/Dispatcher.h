#pragma once

#include <string>

// The player's speech-dispatcher: their own voice, rate and synthesiser.
namespace platform::speech::dispatcher {

// Says the UTF-8 text through speech-dispatcher and returns once it reports the end of its speech
// (or that it was cancelled). Returns false, having said nothing, when no connection is open: the
// first call starts opening one and waits only briefly for it; a connection that is lost is opened
// again at the next call. Attempts that fail are not repeated. Returns false too when the end does
// not come within 10 s and 1 s for every 10 characters: the voice hangs, so the text is cancelled
// and the daemon is not used again.
bool Say(const std::string& utf8);

} // namespace platform::speech::dispatcher
