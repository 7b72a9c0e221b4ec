#pragma once

#include "batch/thread_params.h"

namespace stampora {

// Starts a run: its worker and then its counter, each on a thread of its own, at once. Nobody
// waits for them; they report only through the display requests.
void StartRunThreads(ThreadParams params);

// Before the program ends: every run still going starts no new photo, finishes and writes the
// photos in hand, and its threads end; this returns when they have.
void StopRunThreads();

}  // namespace stampora
