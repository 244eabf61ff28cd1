#include "Child.h"

#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace response_times {

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Child::Child(const std::vector<std::string>& args) {
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0)
        return;
    if (pipe(fromChild) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    if (posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    close(fromChild[1]);
    m_in = toChild[1];
    m_out = fdopen(fromChild[0], "r");
}

Child::~Child() {
    if (m_in >= 0)
        close(m_in);
    if (m_out != nullptr)
        fclose(m_out);
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}

bool Child::ReadLine(std::string& line) {
    line.clear();
    if (m_out == nullptr)
        return false;
    for (int c = std::fgetc(m_out); c != EOF; c = std::fgetc(m_out)) {
        if (c == '\n')
            return true;
        line += static_cast<char>(c);
    }
    return !line.empty();
}

size_t Child::Read(void* into, size_t bytes) {
    if (m_out == nullptr)
        return 0;
    const ssize_t got = read(fileno(m_out), into, bytes);
    return got > 0 ? static_cast<size_t>(got) : 0;
}

void Child::WriteLine(const std::string& line) {
    if (m_in < 0)
        return;
    const std::string text = line + "\n";
    if (write(m_in, text.data(), text.size()) < 0) {
        close(m_in);
        m_in = -1;
    }
}

int Child::Wait() {
    if (m_in >= 0) {
        close(m_in);
        m_in = -1;
    }
    if (m_pid <= 0)
        return -1;
    int status = 0;
    const pid_t ended = waitpid(m_pid, &status, 0);
    m_pid = -1;
    return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Child::Terminate() {
    if (m_pid > 0)
        kill(m_pid, SIGTERM);
}

} // namespace response_times
