#include "stamping/codec/huge_page_block.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace stampora {

namespace {
constexpr size_t HugePage = size_t{2} << 20;
}

// From the allocator rather than mapped by hand, so that the address sanitizer watches its edges.
HugePageBlock::HugePageBlock(size_t size)
    : size_((std::max<size_t>(size, 1) + HugePage - 1) / HugePage * HugePage),
      data_(static_cast<uint8_t*>(std::aligned_alloc(HugePage, size_))) {
    if (data_ == nullptr) {
        throw std::bad_alloc();
    }
    madvise(data_, size_, MADV_HUGEPAGE);
}

HugePageBlock::~HugePageBlock() {
    std::free(data_);
}

}  // namespace stampora
