#pragma once

#include <cstddef>

#include "platform/system/Result.h"

// Finds a media file for loading: the name as given, then its file name alone, both relative to
// the working directory. Writes the path found into `path` (capacity characters with the
// terminating NUL). Returns S_OK, E_FILENOTFOUND when neither exists, or E_INVALIDARG when the
// path would not fit or an argument is missing.
HRESULT HostFindMediaFile(char* path, size_t capacity, const char* name);
