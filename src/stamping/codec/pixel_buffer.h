#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace stampora {

// Memory for decoded pixels, kept from photo to photo: a fresh buffer of tens of megabytes
// costs more in page faults than decoding into one already mapped.
class PixelBuffer {
  public:
    // Makes room for at least size bytes; the contents are not kept.
    uint8_t* Reserve(size_t size);
    uint8_t* Data() const { return data_.get(); }

  private:
    struct Free {
        void operator()(uint8_t* p) const;
    };
    std::unique_ptr<uint8_t, Free> data_;
    size_t capacity_ = 0;
};

}  // namespace stampora
