#pragma once

#include <windows.h>

#include "system/system_failure.h"

namespace stampora {

// What GetLastError's code means to the user, with the system's own English words.
SystemFailure FailureOfCode(DWORD code);

inline SystemFailure LastFailure() {
    return FailureOfCode(GetLastError());
}

// 100-nanosecond steps since 1601 and moments since 1970, both ways.
FILETIME FileTimeOf(int64_t seconds, int64_t nanoseconds);
int64_t TicksOf(const FILETIME& time);

}  // namespace stampora
