#pragma once

#include <cstddef>
#include <cstdint>

namespace stampora {

// A block of memory of its own, mapped in whole huge pages where the system gives them: a fresh
// block of tens of megabytes costs more in page faults than the decoding it holds, so blocks
// are kept from photo to photo by their owners. Throws std::bad_alloc when it cannot be mapped.
class HugePageBlock {
  public:
    explicit HugePageBlock(size_t size);
    ~HugePageBlock();
    HugePageBlock(const HugePageBlock&) = delete;
    HugePageBlock& operator=(const HugePageBlock&) = delete;

    uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }

  private:
    size_t size_;
    uint8_t* data_ = nullptr;
};

}  // namespace stampora
