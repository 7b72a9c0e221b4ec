#pragma once

#include <windows.h>

#include "system/system_failure.h"

namespace stampora {

// What GetLastError's code means to the user, with the system's own English words.
SystemFailure FailureOfCode(DWORD code);

inline SystemFailure LastFailure() {
    return FailureOfCode(GetLastError());
}

// Windows counts 100-nanosecond ticks from 1601; 1970 is 11644473600 seconds later.
constexpr int64_t TicksTo1970 = 116444736000000000;

// Moments since 1970 as Windows' times, and Windows' times as ticks since 1970.
FILETIME FileTimeOf(int64_t seconds, int64_t nanoseconds);
int64_t TicksSince1970(const FILETIME& time);

}  // namespace stampora
