#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace test {

// Writes a fuzzer's input to the named file in a folder of the fuzzer's own and returns its
// path. The folder lies in memory where the system has such a place, since saves flush to the
// disk; it is made at the first call and removed when the process ends normally.
std::string WriteFuzzFile(const std::string& name, const uint8_t* data, size_t size);

} // namespace test
