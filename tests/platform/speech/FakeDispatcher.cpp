/*
 * Runs a real speech-dispatcher process on a throwaway configuration whose generic module executes
 * a shell command in place of a synthesizer. The constructor writes the configuration, spawns the
 * daemon, waits for its socket, publishes the address and opens a probe connection before it
 * returns. A failed step leaves its reason in m_problem and m_pid at 0, which Running turns into
 * false. The shell command and Said share one file in the temporary folder, so tests read what the
 * voice got without asking the daemon.
 */
#include "tests/platform/speech/FakeDispatcher.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <libspeechd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace test {

namespace {

constexpr const char* kModuleFolder = SPEECHD_MODULE_DIR;
constexpr auto kStartLimit = std::chrono::seconds(10);

// WNOHANG makes waitpid return 0 while the child runs and its pid once it has ended. That success
// also reaps the child, so a later call for the same pid gives false.
bool Exited(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

} // namespace

FakeDispatcher::FakeDispatcher(Voice voice) {
    const std::string conf = m_dir.File("conf");
    const std::string home = m_dir.File("home");
    const std::string socket = m_dir.File("socket");
    std::filesystem::create_directories(conf + "/modules");
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(m_dir.File("log"));
    WriteFile(conf + "/speechd.conf", "AddModule \"fake\" \"sd_generic\" \"fake.conf\"\n"
                                      "DefaultModule fake\n"
                                      "DefaultLanguage \"en\"\n"
                                      "AudioOutputMethod \"libao\"\n");
    // The module opens an audio output even though its voice never uses it: libao's null driver.
    WriteFile(home + "/.libao", "default_driver=null\n");
    const std::string speaking =
        voice == Voice::Speaks
            ? "sleep " + std::to_string(kSpeakingSeconds) + "; echo end >> " + m_dir.File("said")
            : std::string("exec sleep 60");
    // The text is appended before the wait, so Said shows it even when the voice never ends.
    WriteFile(conf + "/modules/fake.conf",
              "GenericExecuteSynth \"printf '%s\\\\n' \\'$DATA\\' >> " + m_dir.File("said") + "; " +
                  speaking +
                  "\"\n"
                  "AddVoice \"en\" \"MALE1\" \"fake\"\n"
                  "GenericLanguage \"en\" \"en\" \"iso-8859-1\"\n");
    WriteFile(m_dir.File("said"), "");

    std::vector<std::string> args = {
        "speech-dispatcher", "--run-single", "--config-dir", conf, "--module-dir", kModuleFolder,
        "--communication-method", "unix_socket", "--socket-path", socket, "--pid-file",
        m_dir.File("pid"), "--log-dir", m_dir.File("log"), "--log-level", "1",
        // Ends by itself should a test die without stopping it.
        "--timeout", "30"};
    // These pointers reach into the strings of args, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The inherited HOME is left out below, so the daemon sees only the one that holds .libao.
    std::vector<std::string> env = {"HOME=" + home};
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string(*e).rfind("HOME=", 0) != 0)
            env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    if (posix_spawnp(&pid, "speech-dispatcher", nullptr, nullptr, argv.data(), envp.data()) != 0) {
        m_problem = "speech-dispatcher is not installed";
        return;
    }
    m_pid = pid;
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (!std::filesystem::exists(socket)) {
        if (Exited(m_pid) || std::chrono::steady_clock::now() > deadline) {
            m_problem = "speech-dispatcher did not start: " +
                        ReadFile(m_dir.File("log") + "/speech-dispatcher.log");
            Kill();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Set in the test's own process, because the probe below and the speech layer connect from
    // there.
    setenv("SPEECHD_ADDRESS", ("unix_socket:" + socket).c_str(), 1);
    // Ready once it answers a client of its own, so that the layer's first call finds it at once.
    char* error = nullptr;
    SPDConnection* probe = spd_open2("test", "probe", nullptr, SPD_MODE_SINGLE, nullptr, 0, &error);
    std::free(error);
    if (probe == nullptr) {
        m_problem = "speech-dispatcher does not answer";
        Kill();
        return;
    }
    spd_close(probe);
}

FakeDispatcher::~FakeDispatcher() {
    if (m_pid <= 0)
        return;
    // The daemon gets 3 s to leave by itself before SIGKILL. This body runs before m_dir is
    // destroyed, so the process is stopped before its folder goes.
    kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!Exited(m_pid)) {
        if (std::chrono::steady_clock::now() > deadline) {
            Kill();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void FakeDispatcher::Kill() {
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    // Running is now false and the destructor has nothing left to stop, but the folder stays, so
    // Said still works.
    m_pid = 0;
}

std::string FakeDispatcher::Said() const {
    return ReadFile(m_dir.File("said"));
}

} // namespace test
