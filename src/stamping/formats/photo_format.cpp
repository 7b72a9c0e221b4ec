#include "stamping/formats/photo_format.h"

#include <array>

#include "stamping/formats/jpeg_format.h"

namespace stampora {

const PhotoFormat& FormatOf(std::span<const uint8_t> file) {
    static const JpegFormat jpeg;
    // Each format is asked in turn; a new one is one more entry here.
    static const std::array<const PhotoFormat*, 1> formats{&jpeg};
    for (const PhotoFormat* format : formats) {
        if (format->CanRead(file)) {
            return *format;
        }
    }
    return jpeg;
}

}  // namespace stampora
