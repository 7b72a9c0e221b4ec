/*
 * Encodes a photo's pixels as a three-component JPEG that carries the given segments.
 * CompressIntoVector owns the libjpeg object, the output and the error handling, while the
 * callback runs the steps in the order libjpeg needs: settings, start, segments, rows.
 */
#include "stamping/codec/jpeg_encoder.h"

#include <vector>

#include "stamping/codec/jpeg_segments.h"
#include "stamping/codec/jpeg_vector_destination.h"

namespace stampora {

namespace {

constexpr int Quality = 90;

void Configure(jpeg_compress_struct& info, const DecodedPhoto& photo) {
    info.image_width = static_cast<JDIMENSION>(photo.Width);
    info.image_height = static_cast<JDIMENSION>(photo.Height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Picks its defaults from in_color_space, so that is set first. It also resets the quality and
    // the header flags, so those are set after it.
    jpeg_set_defaults(&info);
    // TRUE keeps the quantization steps within 255, as baseline JPEG requires.
    jpeg_set_quality(&info, Quality, TRUE);
    info.dct_method = JDCT_ISLOW;
    // The source's own APP0 and APP14 segments decide what the file says about itself.
    info.write_JFIF_header = FALSE;
    info.write_Adobe_marker = FALSE;
}

void WriteRows(jpeg_compress_struct& info, const DecodedPhoto& photo) {
    if (photo.Layout == PixelLayout::Rgb) {
        while (info.next_scanline < info.image_height) {
            JSAMPROW row = photo.Row(static_cast<int32_t>(info.next_scanline));
            jpeg_write_scanlines(&info, &row, 1);
        }
        return;
    }
    // A grey photo is written as colour, like every stamped photo: each level repeated thrice.
    std::vector<uint8_t> rgb(static_cast<size_t>(photo.Width) * 3);
    // One buffer serves every row, since libjpeg has taken the samples in when
    // jpeg_write_scanlines returns.
    JSAMPROW row = rgb.data();
    while (info.next_scanline < info.image_height) {
        const uint8_t* grey = photo.Row(static_cast<int32_t>(info.next_scanline));
        for (int32_t x = 0; x < photo.Width; ++x) {
            rgb[3 * x] = rgb[3 * x + 1] = rgb[3 * x + 2] = grey[x];
        }
        jpeg_write_scanlines(&info, &row, 1);
    }
}

}  // namespace

Result<> EncodeJpeg(const DecodedPhoto& photo, std::span<const JpegSegment> segments,
                    std::vector<uint8_t>& output) {
    return CompressIntoVector(output, [&](jpeg_compress_struct& info) {
        Configure(info, photo);
        jpeg_start_compress(&info, TRUE);
        WriteSegments(info, segments);
        WriteRows(info, photo);
    });
}

}  // namespace stampora
