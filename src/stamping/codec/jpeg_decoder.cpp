/*
 * Decodes a JPEG held in memory into a DecodedPhoto through libjpeg. Both entry points run Decode,
 * which reads the header and segments, refuses a picture over MaxPixels and then, if pixels are
 * wanted, has ReadPixels choose the output format and the row reader. Grey stays grey, CMYK
 * becomes RGB a row at a time here, and other colours are converted by libjpeg. libjpeg's errors
 * arrive as exceptions and leave as an Error.
 */
#include "stamping/codec/jpeg_decoder.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "stamping/codec/jpeg_errors.h"
#include "stamping/codec/jpeg_segments.h"

namespace stampora {

namespace {

// libjpeg turns YCCK into CMYK but neither of them into RGB, so both stop at CMYK and CmykRowToRgb
// does the rest.
J_COLOR_SPACE OutputColorSpace(J_COLOR_SPACE source) {
    switch (source) {
        case JCS_GRAYSCALE: return JCS_GRAYSCALE;
        case JCS_CMYK:
        case JCS_YCCK: return JCS_CMYK;
        default: return JCS_RGB;
    }
}

// Adobe writes CMYK inverted (0 is full ink); others write 255 for full ink.
void CmykRowToRgb(const uint8_t* cmyk, uint8_t* rgb, int32_t width, bool inverted) {
    for (int32_t x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        // Either way round, k and ink end up as the light let through: 255 is no ink and 0 is full
        // ink.
        const int k = inverted ? cmyk[3] : 255 - cmyk[3];
        for (int c = 0; c < 3; ++c) {
            const int ink = inverted ? cmyk[c] : 255 - cmyk[c];
            // Adding 127 rounds to the nearest level: ink 200 and k 130 give 26127 / 255 = 102,
            // where plain division would give 101.
            rgb[c] = static_cast<uint8_t>((ink * k + 127) / 255);
        }
    }
}

// Has libjpeg write straight into the photo's rows, so Stride and Pixels must be set up before.
void ReadDirect(jpeg_decompress_struct& info, DecodedPhoto& photo) {
    std::vector<JSAMPROW> rows(info.output_height);
    for (JDIMENSION y = 0; y < info.output_height; ++y) {
        rows[y] = photo.Row(static_cast<int32_t>(y));
    }
    // One call may return fewer rows than asked for, so each call goes on from output_scanline.
    while (info.output_scanline < info.output_height) {
        jpeg_read_scanlines(&info, rows.data() + info.output_scanline,
                            info.output_height - info.output_scanline);
    }
}

void ReadCmyk(jpeg_decompress_struct& info, DecodedPhoto& photo) {
    std::vector<uint8_t> cmyk(static_cast<size_t>(info.output_width) * 4);
    JSAMPROW row = cmyk.data();
    const bool inverted = info.saw_Adobe_marker;
    while (info.output_scanline < info.output_height) {
        const auto y = static_cast<int32_t>(info.output_scanline);
        jpeg_read_scanlines(&info, &row, 1);
        CmykRowToRgb(cmyk.data(), photo.Row(y), photo.Width, inverted);
    }
}

// The eighths of the full size that still give the longer side asked for; 8 when none smaller does.
unsigned int ScaleInEighths(const jpeg_decompress_struct& info, int32_t longerSide) {
    const uint64_t longest = std::max(info.image_width, info.image_height);
    for (unsigned int eighths = 1; eighths < 8; ++eighths) {
        // Rounds up, as libjpeg does for its output size. For a longest side of 4000 and 1000
        // asked for, 1/8 gives 500 and 2/8 gives 1000, so the answer is 2. Zero or a negative
        // request counts as 1 and gives 1/8.
        if ((longest * eighths + 7) / 8 >= static_cast<uint64_t>(std::max(longerSide, 1))) {
            return eighths;
        }
    }
    return 8;
}

// These settings must come after jpeg_read_header, which fills in defaults, and before
// jpeg_start_decompress, which fixes the output size from them.
Result<> ReadPixels(jpeg_decompress_struct& info, DecodedPhoto& photo, unsigned int eighths) {
    info.out_color_space = OutputColorSpace(info.jpeg_color_space);
    info.dct_method = JDCT_ISLOW;
    info.do_block_smoothing = TRUE;
    info.do_fancy_upsampling = TRUE;
    info.scale_num = eighths;
    info.scale_denom = 8;
    jpeg_start_decompress(&info);

    // Replaces the header's size, set by Decode, with the size after scaling.
    photo.Width = static_cast<int32_t>(info.output_width);
    photo.Height = static_cast<int32_t>(info.output_height);
    photo.SourceWasCmyk = info.out_color_space == JCS_CMYK;
    photo.Layout = info.out_color_space == JCS_GRAYSCALE ? PixelLayout::Grey : PixelLayout::Rgb;
    // Rows are padded to a multiple of 4 bytes: 5 RGB pixels take 15 bytes and get a stride of 16.
    photo.Stride = (static_cast<size_t>(photo.Width) * photo.BytesPerPixel() + 3) / 4 * 4;
    photo.Pixels.Reserve(photo.Stride * static_cast<size_t>(photo.Height));

    if (photo.SourceWasCmyk) {
        ReadCmyk(info, photo);
    } else {
        ReadDirect(info, photo);
    }
    // Reads on to the end marker, which BytesRead in Decode depends on.
    jpeg_finish_decompress(&info);
    return {};
}

// The header, and with pixels the whole picture: at full size, or reduced to a longer side.
Result<> Decode(std::span<const uint8_t> file, std::optional<int32_t> reducedTo,
                bool pixels, DecodedPhoto& photo) {
    JpegErrorHandler errors;
    jpeg_decompress_struct info{};
    InstallJpegErrorHandler(info, errors);
    // The photo may still hold the last file's results, and a failure below must not leave them
    // standing.
    photo.Warnings.clear();
    photo.Segments.clear();
    photo.PictureEnd.reset();
    try {
        jpeg_create_decompress(&info);
        // Destroys the libjpeg object on every way out of the try block, before a catch runs.
        std::unique_ptr<jpeg_decompress_struct, DecompressDeleter> owner(&info);
        jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
        KeepAllSegments(info);
        jpeg_read_header(&info, TRUE);
        CopySegments(info, photo.Segments);
        photo.Width = static_cast<int32_t>(info.image_width);
        photo.Height = static_cast<int32_t>(info.image_height);
        // Checked before any pixel memory is reserved, and for header-only reads too. The size and
        // segments are already in the photo when this fails.
        if (uint64_t{info.image_width} * info.image_height > MaxPixels) {
            return Error{.Kind = ErrorKind::TooManyPixels,
                         .Width = info.image_width,
                         .Height = info.image_height};
        }
        if (pixels) {
            const unsigned int eighths = reducedTo ? ScaleInEighths(info, *reducedTo) : 8;
            if (auto read = ReadPixels(info, photo, eighths); !read) {
                return read;
            }
            photo.PictureEnd = BytesRead(info, file.size());
        }
    } catch (const JpegError& error) {
        return Error{.Kind = ErrorKind::NotJpeg, .Detail = error.what()};
    } catch (const std::bad_alloc&) {
        return Error{.Kind = ErrorKind::OutOfMemory};
    }
    photo.Warnings = std::move(errors.Warnings);
    return {};
}

}  // namespace

Result<> DecodeJpeg(std::span<const uint8_t> file, DecodeExtent extent, DecodedPhoto& photo) {
    return Decode(file, std::nullopt, extent == DecodeExtent::FullImage, photo);
}

Result<> DecodeJpegReduced(std::span<const uint8_t> file, int32_t longerSide,
                           DecodedPhoto& photo) {
    return Decode(file, longerSide, true, photo);
}

}  // namespace stampora
