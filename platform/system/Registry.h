#pragma once

#include <cstdint>

#include "platform/system/Result.h"

// The settings the program keeps between runs, as keys of named 32-bit values under the
// player's own root. A key is a small text file of "name=value" lines: the key
// "Software\Brellwick\Zindrel" of the player's root is $XDG_CONFIG_HOME/Brellwick/Zindrel.conf
// (~/.config when XDG_CONFIG_HOME is unset or empty); the "Software" level is dropped.

struct RegistryKey;
using HKEY = RegistryKey*;
using LONG = int32_t;
using REGSAM = uint32_t;

// The player's own settings.
extern const HKEY HKEY_CURRENT_USER;

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_PARAMETER = 87;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;
constexpr DWORD REG_DWORD = 4;

// Opens the key, making its folder (and the key) when missing; the values it already holds are
// kept. A folder that cannot be made or written means the key cannot be opened: a failure is
// returned and *result is left alone. `keyClass` and `security` must be null.
LONG RegCreateKeyExA(HKEY root, const char* subKey, DWORD reserved, char* keyClass, DWORD options,
                     REGSAM access, const void* security, HKEY* result, DWORD* disposition);
// Sets one value (only REG_DWORD, 4 bytes) and writes the key's file at once: into a temporary
// file beside it that then replaces it, so the file is never left half written.
LONG RegSetValueExA(HKEY key, const char* name, DWORD reserved, DWORD type, const uint8_t* data,
                    DWORD size);
// Reads a REG_DWORD value; ERROR_FILE_NOT_FOUND when the key holds none of that name.
LONG RegQueryDwordValue(HKEY key, const char* name, DWORD* value);
LONG RegCloseKey(HKEY key);

// The file that holds a key of the player's root, for tests and messages.
const char* RegistryKeyFile(HKEY key);
