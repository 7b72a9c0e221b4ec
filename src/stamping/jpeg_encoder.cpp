/*
 * Compresses a decoded photo into a JPEG held in the caller's vector, with the given metadata
 * segments ahead of the picture. EncodeJpeg sets up the destination and the error handler, then
 * configures, starts, writes segments, writes rows and finishes, in the order libjpeg demands.
 * During that run libjpeg calls the three output functions, which lend it the vector's storage,
 * enlarge it and trim it at the end. Errors arrive as exceptions and leave as a Result.
 */
#include "stamping/jpeg_encoder.h"

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>

#include "stamping/jpeg_errors.h"

namespace stampora {

namespace {

constexpr int Quality = 90;
// Also keeps the buffer from starting empty, which GrowOutput could not double.
constexpr size_t InitialOutputSize = size_t{1} << 20;

// A libjpeg destination that grows a vector, so that its capacity serves the next photo.
// The manager comes first, so libjpeg's pointer to it is a pointer to the whole.
struct VectorDestination {
    jpeg_destination_mgr Manager{};
    std::vector<uint8_t>* Output = nullptr;

    static VectorDestination& Of(j_compress_ptr info) {
        return *reinterpret_cast<VectorDestination*>(info->dest);
    }
};
static_assert(std::is_standard_layout_v<VectorDestination>);

void StartOutput(j_compress_ptr info) {
    auto& output = *VectorDestination::Of(info).Output;
    // Sizing the vector to its whole capacity gives libjpeg all the storage already allocated: a
    // vector that kept 3 MiB from an earlier photo starts with 3 MiB.
    output.resize(std::max(output.capacity(), InitialOutputSize));
    info->dest->next_output_byte = output.data();
    info->dest->free_in_buffer = output.size();
}

boolean GrowOutput(j_compress_ptr info) {
    auto& output = *VectorDestination::Of(info).Output;
    // libjpeg calls this with the buffer full, so the old size is the number of bytes written. At
    // 1 MiB the vector grows to 2 MiB and writing resumes at offset 1 MiB. The pointer is taken
    // after the resize, which may move the storage.
    const size_t used = output.size();
    output.resize(used * 2);
    info->dest->next_output_byte = output.data() + used;
    info->dest->free_in_buffer = output.size() - used;
    return TRUE;
}

void FinishOutput(j_compress_ptr info) {
    auto& output = *VectorDestination::Of(info).Output;
    // Cuts the unwritten tail: 2097152 bytes with 500000 free leave 1597152.
    output.resize(output.size() - info->dest->free_in_buffer);
}

struct CompressDeleter {
    void operator()(jpeg_compress_struct* info) const { jpeg_destroy_compress(info); }
};

void Configure(jpeg_compress_struct& info, const DecodedPhoto& photo) {
    info.image_width = static_cast<JDIMENSION>(photo.Width);
    info.image_height = static_cast<JDIMENSION>(photo.Height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs the input colour space set first, and overwrites the other parameters, so the quality
    // and the marker flags must follow it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, Quality, TRUE);
    info.dct_method = JDCT_ISLOW;
    // The source's own APP0 and APP14 segments decide what the file says about itself.
    info.write_JFIF_header = FALSE;
    info.write_Adobe_marker = FALSE;
}

// libjpeg takes markers only between jpeg_start_compress and the first row.
void WriteSegments(jpeg_compress_struct& info, std::span<const JpegSegment> segments) {
    for (const auto& segment : segments) {
        jpeg_write_marker(&info, segment.Marker, segment.Data.data(),
                          static_cast<unsigned int>(segment.Data.size()));
    }
}

void WriteRows(jpeg_compress_struct& info, const DecodedPhoto& photo) {
    if (photo.Layout == PixelLayout::Rgb) {
        // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
        while (info.next_scanline < info.image_height) {
            JSAMPROW row = photo.Row(static_cast<int32_t>(info.next_scanline));
            jpeg_write_scanlines(&info, &row, 1);
        }
        return;
    }
    // A grey photo is written as colour, like every stamped photo: each level repeated thrice.
    std::vector<uint8_t> rgb(static_cast<size_t>(photo.Width) * 3);
    // One buffer serves every row; it is refilled before each write.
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
    VectorDestination destination;
    destination.Output = &output;
    destination.Manager.init_destination = StartOutput;
    destination.Manager.empty_output_buffer = GrowOutput;
    destination.Manager.term_destination = FinishOutput;

    JpegErrorHandler errors;
    jpeg_compress_struct info{};
    InstallJpegErrorHandler(info, errors);
    try {
        jpeg_create_compress(&info);
        // Declared after info, so that the compressor is destroyed while info still exists, on an
        // exception too.
        std::unique_ptr<jpeg_compress_struct, CompressDeleter> owner(&info);
        // Set after jpeg_create_compress, which clears the structure, and before
        // jpeg_start_compress, which calls StartOutput.
        info.dest = &destination.Manager;
        Configure(info, photo);
        jpeg_start_compress(&info, TRUE);
        WriteSegments(info, segments);
        WriteRows(info, photo);
        jpeg_finish_compress(&info);
    } catch (const JpegError& error) {
        // After a failure the output may still have the enlarged size, since FinishOutput has not
        // trimmed it.
        return Error{.Kind = ErrorKind::CannotEncode, .Detail = error.what()};
    } catch (const std::bad_alloc&) {
        return Error{.Kind = ErrorKind::OutOfMemory};
    }
    return {};
}

}  // namespace stampora
