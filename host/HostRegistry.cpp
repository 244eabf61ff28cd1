#include "host/HostRegistry.h"

LONG HostWriteRegistryDword(HKEY key, const char* name, DWORD value) {
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const uint8_t*>(&value),
                          sizeof value);
}
