// Portable basic types shared by the core and the platform interfaces.
// Nothing here may depend on <windows.h>; the Win32 backend checks the
// layouts against the SDK's own types.
#pragma once

#include <cstdint>

namespace velmorastine {

// Milliseconds of the multimedia clock; wraps after about 49.7 days, so
// elapsed times are always taken as unsigned differences.
using Tick = std::uint32_t;

// HRESULT-style status: 0 success, negative failure.
using HResult = std::int32_t;
constexpr HResult StatusOk = 0;
constexpr HResult StatusFail = static_cast<HResult>(0x80004005u);  // E_FAIL

// Opaque platform handles (HINSTANCE, HWND, an event's HANDLE on Windows).
using InstanceHandle = void*;
using WindowHandle = void*;
using EventHandle = void*;

// POINT: signed 32-bit x, then y.
struct Point {
  std::int32_t x;
  std::int32_t y;
};

// DirectInput's buffered data record (DIDEVICEOBJECTDATA on 32-bit
// Windows): five 32-bit fields, 20 bytes.
struct BufferedInputRecord {
  std::uint32_t dwOfs;
  std::uint32_t dwData;
  std::uint32_t dwTimeStamp;
  std::uint32_t dwSequence;
  std::uint32_t uAppData;
};
static_assert(sizeof(BufferedInputRecord) == 20, "a record is 20 bytes");

// Records in the input manager's one buffer, the buffer size set on every
// device and the count asked of every read.
constexpr std::uint32_t RecordCapacity = 4096;

}  // namespace velmorastine
