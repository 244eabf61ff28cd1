#pragma once

#include "platform/system/Registry.h"

// Writes one 32-bit value into an open key of the settings.
LONG HostWriteRegistryDword(HKEY key, const char* name, DWORD value);
