#include "platform/speech/Dispatcher.h"

#include <libspeechd.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>

namespace platform::speech::dispatcher {

namespace {

using Clock = std::chrono::steady_clock;

// How long the first prompt may wait for a connection (the daemon may be starting up); after that
// it is spoken by the embedded voice, and the connection is used once it is open.
constexpr auto kOpenWait = std::chrono::milliseconds(200);
// How often a wait for the end of speech looks whether the daemon is still there.
constexpr auto kAliveCheck = std::chrono::milliseconds(100);

// The longest a text may take in the daemon: generous for any voice at any rate, yet bounded, so
// that a voice module that never reports the end cannot hold the game for ever.
constexpr auto kSpeakingBase = std::chrono::seconds(10);
constexpr auto kSpeakingPerCharacter = std::chrono::milliseconds(100);

Clock::duration SpeakingLimit(const std::string& utf8) {
    const auto characters = std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80; // not a continuation byte
    });
    return kSpeakingBase + characters * kSpeakingPerCharacter;
}

enum class Link { Closed, Opening, Open, Failed };

struct State {
    std::mutex lock;
    std::condition_variable changed;
    Link link = Link::Closed;
    SPDConnection* connection = nullptr;
    int watch = -1; // our own copy of the connection's socket, to see the daemon go away
    Clock::time_point openStarted;
    std::set<size_t> finished; // messages whose speech has ended or was cancelled
};

// Never destroyed: a daemon that does not answer may keep the opening thread waiting until the
// process ends, and the connection lives as long as the process.
State& S() {
    static State* state = new State;
    return *state;
}

// Called on libspeechd's own thread.
void OnFinished(size_t message, size_t, SPDNotificationType) {
    State& s = S();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.finished.insert(message);
    }
    s.changed.notify_all();
}

// Blocks SIGPIPE on this thread while it writes to the daemon, so that a daemon that has just gone
// away makes the write fail instead of ending the game; a SIGPIPE raised meanwhile is taken.
class NoBrokenPipeSignal {
  public:
    NoBrokenPipeSignal() {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_previous);
    }
    ~NoBrokenPipeSignal() {
        const timespec none{0, 0};
        while (sigtimedwait(&m_pipe, nullptr, &none) == SIGPIPE) {
        }
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    NoBrokenPipeSignal(const NoBrokenPipeSignal&) = delete;
    NoBrokenPipeSignal& operator=(const NoBrokenPipeSignal&) = delete;

  private:
    sigset_t m_pipe;
    sigset_t m_previous;
};

SPDConnection* Connect() {
#if defined(__SANITIZE_ADDRESS__)
    // libspeechd loses a message string of its own whenever it cannot connect.
    __lsan::ScopedDisabler knownLeak;
#endif
    NoBrokenPipeSignal noSignal;
    char* error = nullptr;
    // The address comes from SPEECHD_ADDRESS or the default; the daemon is started if need be.
    SPDConnection* connection =
        spd_open2("zindrel", "speech", nullptr, SPD_MODE_THREADED, nullptr, 1, &error);
    std::free(error);
    return connection;
}

void Open() {
    SPDConnection* connection = Connect();
    if (connection != nullptr) {
        NoBrokenPipeSignal noSignal;
        connection->callback_end = OnFinished;
        connection->callback_cancel = OnFinished;
        if (spd_set_notification_on(connection, SPD_END) != 0 ||
            spd_set_notification_on(connection, SPD_CANCEL) != 0) {
            spd_close(connection);
            connection = nullptr;
        }
    }
    State& s = S();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.connection = connection;
        s.watch = connection != nullptr ? dup(connection->socket) : -1;
        s.link = connection != nullptr ? Link::Open : Link::Failed;
    }
    s.changed.notify_all();
}

// The daemon has gone away when its end of the socket is closed. libspeechd closes its own
// descriptor when it notices, so the copy is watched.
bool Alive(int watch) {
    pollfd p{watch, POLLRDHUP, 0};
    return watch >= 0 &&
           (poll(&p, 1, 0) == 0 || (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) == 0);
}

// Takes the connection out of the state, which is left with the link given.
SPDConnection* TakeConnection(State& s, Link link) {
    SPDConnection* connection = s.connection;
    s.connection = nullptr;
    if (s.watch >= 0)
        close(s.watch);
    s.watch = -1;
    s.link = link;
    return connection;
}

// Closes a connection that was lost; the next call opens another.
void Drop(State& s, std::unique_lock<std::mutex>& guard) {
    SPDConnection* connection = TakeConnection(s, Link::Closed);
    guard.unlock();
    spd_close(connection);
    guard.lock();
}

// Gives the connection up for good: its text is cancelled and every later one goes to the
// embedded voice. A daemon that does not end its speech may not answer the cancel either, so that
// and the close run on a thread of their own.
void Abandon(State& s) {
    std::thread([connection = TakeConnection(s, Link::Failed)] {
        NoBrokenPipeSignal noSignal;
        spd_cancel(connection);
        spd_close(connection);
    }).detach();
}

} // namespace

bool Say(const std::string& utf8) {
    State& s = S();
    std::unique_lock<std::mutex> guard(s.lock);
    if (s.link == Link::Closed) {
        s.link = Link::Opening;
        s.openStarted = Clock::now();
        std::thread(Open).detach();
    }
    s.changed.wait_until(guard, s.openStarted + kOpenWait,
                         [&s] { return s.link != Link::Opening; });
    if (s.link != Link::Open)
        return false;
    if (!Alive(s.watch)) {
        Drop(s, guard);
        return false;
    }

    SPDConnection* connection = s.connection;
    guard.unlock();
    int message = -1;
    {
        NoBrokenPipeSignal noSignal;
        message = spd_say(connection, SPD_TEXT, utf8.c_str());
    }
    guard.lock();
    if (message < 0) {
        Drop(s, guard);
        return false;
    }
    const auto id = static_cast<size_t>(message);
    const Clock::time_point giveUp = Clock::now() + SpeakingLimit(utf8);
    while (!s.changed.wait_for(guard, kAliveCheck, [&] { return s.finished.count(id) != 0; })) {
        if (!Alive(s.watch)) {
            Drop(s, guard);
            return true;
        }
        if (Clock::now() >= giveUp) {
            Abandon(s);
            return false;
        }
    }
    s.finished.erase(s.finished.begin(), s.finished.upper_bound(id));
    return true;
}

} // namespace platform::speech::dispatcher
