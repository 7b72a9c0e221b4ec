#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "stamping/codec/huge_page_block.h"

namespace stampora {

// Memory for decoded pixels, kept from photo to photo: a fresh buffer of tens of megabytes
// costs more in page faults than decoding into one already mapped.
class PixelBuffer {
  public:
    // Makes room for at least size bytes; the contents are not kept.
    uint8_t* Reserve(size_t size);
    uint8_t* Data() const { return block_ ? block_->Data() : nullptr; }
    size_t Size() const { return block_ ? block_->Size() : 0; }

  private:
    std::unique_ptr<HugePageBlock> block_;
};

}  // namespace stampora
