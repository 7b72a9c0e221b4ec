#pragma once

#include "batch/run.h"

namespace stampora {

// The photo counter: counts the photos of the run's walk, which the worker reads too, and
// publishes the total once, at its end. It is not stopped by a cancel; a run that has ended
// takes no total from it, so it stops counting then.
void CountPhotosThread(Run& run);

}  // namespace stampora
