#include "stamping/photo_memory.h"

#include <malloc.h>

namespace stampora {

void KeepFreedMemoryForTheNextPhoto() {
    // A photo's buffers are a few to a few tens of megabytes: from the heap, not mapped one by
    // one, and the heap not trimmed after each.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

}  // namespace stampora
