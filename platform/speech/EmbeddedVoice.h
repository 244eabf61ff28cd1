#pragma once

#include <functional>
#include <string>

// The embedded espeak-ng engine with its default voice, in synchronous output mode: synthesis runs
// on the calling thread and hands its samples (mono, 16-bit) to the caller block by block.
namespace platform::speech::embedded {

// Receives each block of samples as soon as it has been made.
using Sink = std::function<void(const short* samples, int count)>;

// Synthesises the UTF-8 text. The engine is initialised at the first call and kept; when it cannot
// be (no voice data), nothing is synthesised, false is returned and the next call tries again.
bool Synthesize(const std::string& utf8, const Sink& sink);

// Samples per second of what Synthesize hands over (valid once it has succeeded).
int SampleRate();

} // namespace platform::speech::embedded
