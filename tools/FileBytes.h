#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The bytes of the files that the generators write.
namespace tools {

// Appends a number little-endian, as RIFF and BMP headers hold them.
void Put16(std::string& out, uint16_t v);
void Put32(std::string& out, uint32_t v);

// Writes the bytes as the whole of the file; throws when it cannot.
void WriteFile(const std::string& path, std::string_view bytes);

} // namespace tools
