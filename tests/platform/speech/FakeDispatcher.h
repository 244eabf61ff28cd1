#pragma once

#include "tests/support/TempDir.h"

#include <string>
#include <sys/types.h>

namespace test {

// A private speech-dispatcher daemon on a socket of its own, whose one voice needs no sound card:
// it writes each text it is given to a file, waits 0.3 s as if speaking, and then writes "end".
// Sets SPEECHD_ADDRESS so that the speech layer finds it. Stopped at the end of scope.
class FakeDispatcher {
  public:
    static constexpr double kSpeakingSeconds = 0.3;

    enum class Voice {
        Speaks, // as above
        Hangs,  // writes the text, then never ends (for a minute) unless cancelled
    };

    explicit FakeDispatcher(Voice voice = Voice::Speaks);
    ~FakeDispatcher();

    // False when the daemon could not be started (the reason is in Problem()).
    bool Running() const { return m_pid > 0; }
    const std::string& Problem() const { return m_problem; }

    // What the voice was given so far, one line per text, each followed by "end".
    std::string Said() const;

    // Ends the daemon at once, as if it had crashed.
    void Kill();

  private:
    TempDir m_dir;
    pid_t m_pid = 0;
    std::string m_problem;
};

} // namespace test
