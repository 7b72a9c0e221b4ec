#include "stamping/codec/pixel_buffer.h"

namespace stampora {

uint8_t* PixelBuffer::Reserve(size_t size) {
    if (!block_ || block_->Size() < size) {
        block_.reset();  // the old block goes before the new one is mapped
        block_ = std::make_unique<HugePageBlock>(size);
    }
    return block_->Data();
}

}  // namespace stampora
