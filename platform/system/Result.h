#pragma once

#include <cstdint>

// Result codes of the host, the render device and the application, with the values the game's
// callers compare against: 0 is success, a set top bit a failure.
using HRESULT = int32_t;
using BOOL = int;
using UINT = uint32_t;
using DWORD = uint32_t;

// Macros, as other C libraries (libjpeg among them) define them too.
#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
// A file that the media search could not find.
constexpr HRESULT E_FILENOTFOUND = static_cast<HRESULT>(0x80070002u);
// A call the render device cannot carry out as asked (an unknown format, a buffer already locked).
constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
// A file that was found but cannot be read as what it claims to be.
constexpr HRESULT D3DXERR_INVALIDDATA = static_cast<HRESULT>(0x88760B59u);

constexpr bool FAILED(HRESULT hr) { return hr < 0; }
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
