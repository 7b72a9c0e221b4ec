#include "stamping/photo_memory.h"

#include "system/memory.h"

namespace stampora {

void KeepFreedMemoryForTheNextPhoto() {
    // A photo's buffers are a few to a few tens of megabytes.
    KeepLargeBlocksInTheHeap();
}

}  // namespace stampora
