#include "system/memory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>

namespace stampora {

namespace {
constexpr size_t HugePage = size_t{2} << 20;
}

void KeepLargeBlocksInTheHeap() {
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

// From the allocator rather than mapped by hand, so that the address sanitizer watches its edges.
void* AllocateHugePageBlock(size_t size) {
    size = (std::max<size_t>(size, 1) + HugePage - 1) / HugePage * HugePage;
    void* block = std::aligned_alloc(HugePage, size);
    if (block != nullptr) {
        madvise(block, size, MADV_HUGEPAGE);
    }
    return block;
}

void FreeHugePageBlock(void* block) {
    std::free(block);
}

}  // namespace stampora
