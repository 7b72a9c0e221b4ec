#include "stamping/memory_reuse.h"

#include <malloc.h>

namespace stampora {

void KeepFreedMemoryForReuse() {
    constexpr int Gigabyte = 1 << 30;
    mallopt(M_MMAP_THRESHOLD, Gigabyte);  // large blocks from the heap, where they can be reused
    mallopt(M_TRIM_THRESHOLD, Gigabyte);  // and freed memory stays there for the next photo
}

}  // namespace stampora
