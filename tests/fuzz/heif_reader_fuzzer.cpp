// Any bytes through the reading of a HEIF photo: its header and metadata, the TIFF bytes of its
// EXIF block, and its pixels decoded upright by libheif into memory of our own.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "fuzz_pixel_limit.h"
#include "stamping/formats/heif/exif_tiff_bytes.h"
#include "stamping/formats/heif/heif_photo.h"

namespace {

bool StartsWithTiffHeader(const std::vector<uint8_t>& exif) {
    return exif.size() >= 8 && ((exif[0] == 'I' && exif[1] == 'I' && exif[2] == 0x2A) ||
                                (exif[0] == 'M' && exif[1] == 'M' && exif[3] == 0x2A));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    const stampora::HeifLimits limits{.MaxPixels = stampora::fuzzing::MaxFuzzedPixels,
                                      .TileThreads = 0};
    const auto tiff = stampora::ExifTiffBytes(file);
    if (!tiff.empty() &&
        (tiff.data() < file.data() || tiff.data() + tiff.size() != file.data() + size)) {
        std::abort();
    }
    const auto header = stampora::ReadHeifHeader(file, limits);
    if (header) {
        if (header->Width <= 0 || header->Height <= 0 ||
            int64_t{header->Width} * header->Height > limits.MaxPixels ||
            (!header->Exif.empty() && !StartsWithTiffHeader(header->Exif))) {
            std::abort();
        }
    }
    // One buffer for every input, as a worker keeps one from photo to photo.
    static std::vector<uint8_t> memory;
    const auto pixels = stampora::DecodeHeif(
        file,
        [](size_t bytes) {
            memory.resize(bytes);
            return memory.data();
        },
        limits);
    if (pixels) {
        if (pixels->Width <= 0 || pixels->Height <= 0 ||
            int64_t{pixels->Width} * pixels->Height > limits.MaxPixels ||
            pixels->Stride < static_cast<size_t>(pixels->Width) * 3 ||
            pixels->Stride * static_cast<size_t>(pixels->Height) > memory.size()) {
            std::abort();
        }
    }
    return 0;
}
