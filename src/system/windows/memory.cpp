#include "system/memory.h"

#include <malloc.h>

#include <algorithm>

namespace stampora {

// Windows' heap keeps large blocks for itself already.
void KeepLargeBlocksInTheHeap() {}

// Huge pages need a privilege that ordinary users lack; page-aligned is what matters here.
void* AllocateHugePageBlock(size_t size) {
    return _aligned_malloc(std::max<size_t>(size, 1), 4096);
}

void FreeHugePageBlock(void* block) {
    _aligned_free(block);
}

}  // namespace stampora
