/*
 * Owns one mapped block, its size rounded up to whole 2 MiB units.
 */
#include "stamping/codec/huge_page_block.h"

#include <algorithm>
#include <new>

#include "system/memory.h"

namespace stampora {

namespace {
constexpr size_t HugePage = size_t{2} << 20;
}

// A size of 0 still takes one unit; 2 MiB and a byte take two.
HugePageBlock::HugePageBlock(size_t size)
    : size_((std::max<size_t>(size, 1) + HugePage - 1) / HugePage * HugePage),
      data_(static_cast<uint8_t*>(AllocateHugePageBlock(size_))) {
    if (data_ == nullptr) {
        throw std::bad_alloc();
    }
}

HugePageBlock::~HugePageBlock() {
    FreeHugePageBlock(data_);
}

}  // namespace stampora
