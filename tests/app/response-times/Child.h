#pragma once

#include <cstdio>
#include <string>
#include <sys/types.h>
#include <vector>

namespace response_times {

// Seconds of the monotonic clock, the same in every process of the machine.
double Now();

// A program started with pipes to its standard input and output.
class Child {
  public:
    explicit Child(const std::vector<std::string>& args);
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child();

    bool Started() const { return m_pid > 0; }
    // The next line it wrote, without its line end; false at its end.
    bool ReadLine(std::string& line);
    // The raw bytes it writes, for a recorder; 0 at its end.
    size_t Read(void* into, size_t bytes);
    void WriteLine(const std::string& line);
    // Waits for it to end; its exit code, or -1.
    int Wait();
    void Terminate();

  private:
    pid_t m_pid = -1;
    int m_in = -1;
    FILE* m_out = nullptr;
};

} // namespace response_times
