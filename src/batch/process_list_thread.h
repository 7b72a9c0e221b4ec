#pragma once

#include "batch/run.h"

namespace stampora {

// The batch worker: walks the run's items in list order and stamps each photo on one thread per
// job. Before each photo it tests the cancel flag, and only then; after a cancel the photos in
// hand are finished and written whole. Each photo's display requests are issued in list order
// as the photos finish: the processed count rises by one for each, and the bar is the count
// times 100 over the published total (0 while there is none). Photos sharing a target are
// written in list order, the later one last. It ends with FinishRun.
void ProcessListThread(Run& run);

}  // namespace stampora
