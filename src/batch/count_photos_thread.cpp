/*
 * Draws steps as the walk's Counter until none are left; problems and passed-over items add
 * nothing, and an early stop publishes no total.
 */
#include "batch/count_photos_thread.h"

namespace stampora {

void CountPhotosThread(Run& run) {
    int64_t total = 0;
    while (!run.Stopping && !run.Requests.Ended()) {
        const auto step = run.Walk.Next(SharedWalk::Counter);
        if (!step) {
            run.Requests.PublishTotal(total);
            break;
        }
        total += step->Problem || step->PassedOver ? 0 : 1;
    }
    run.Walk.Leave(SharedWalk::Counter);
}

}  // namespace stampora
