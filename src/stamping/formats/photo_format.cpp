#include "stamping/formats/photo_format.h"

#include <array>

#include "stamping/formats/heif_format.h"
#include "stamping/formats/jpeg_format.h"

namespace stampora {

const PhotoFormat& FormatOf(std::span<const uint8_t> file) {
    static const JpegFormat jpeg;
    static const HeifFormat heif;
    // Each format is asked in turn; a new one is one more entry here.
    static const std::array<const PhotoFormat*, 2> formats{&jpeg, &heif};
    for (const PhotoFormat* format : formats) {
        if (format->CanRead(file)) {
            return *format;
        }
    }
    return jpeg;
}

}  // namespace stampora
