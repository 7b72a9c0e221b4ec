#include "stamping/codec/pixel_buffer.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace stampora {

namespace {
constexpr size_t HugePageSize = size_t{2} << 20;
}

void PixelBuffer::Free::operator()(uint8_t* p) const {
    std::free(p);
}

uint8_t* PixelBuffer::Reserve(size_t size) {
    if (size <= capacity_) {
        return data_.get();
    }
    const size_t rounded = (size + HugePageSize - 1) / HugePageSize * HugePageSize;
    data_.reset();
    auto* memory = static_cast<uint8_t*>(std::aligned_alloc(HugePageSize, rounded));
    if (memory == nullptr) {
        capacity_ = 0;
        throw std::bad_alloc();
    }
    madvise(memory, rounded, MADV_HUGEPAGE);
    data_.reset(memory);
    capacity_ = rounded;
    return memory;
}

}  // namespace stampora
