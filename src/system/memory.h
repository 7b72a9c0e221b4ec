#pragma once

#include <cstddef>

namespace stampora {

// Blocks of a few to a few tens of megabytes come from the heap and stay with it when freed,
// rather than being mapped and unmapped one by one (where the allocator allows it).
void KeepLargeBlocksInTheHeap();

// A block aligned to 2 MiB, in whole huge pages where the system has them, so that a large
// buffer is not filled one 4 KiB page fault at a time. Nothing when memory runs out.
void* AllocateHugePageBlock(size_t size);
void FreeHugePageBlock(void* block);

}  // namespace stampora
