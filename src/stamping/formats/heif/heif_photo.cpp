/*
 * Opens a HEIF file held in memory with libheif and gives either its header's facts and metadata
 * or its primary image as 8-bit RGB rows. ReadHeifHeader and DecodeHeif do not depend on each
 * other: both start with OpenPrimaryImage, which checks the claimed size and caps what libheif may
 * allocate before any pixel is decoded. The objects libheif hands out are held by unique_ptr, so
 * each early return frees them. The file's bytes are not copied and must stay in place for the
 * whole call.
 */
#include "stamping/formats/heif/heif_photo.h"

#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "stamping/formats/heif/exif_tiff_bytes.h"

namespace stampora {

namespace {

struct ContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleRelease {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageRelease {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct OptionsFree {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};
struct NclxFree {
    void operator()(heif_color_profile_nclx* nclx) const { heif_nclx_color_profile_free(nclx); }
};

using Context = std::unique_ptr<heif_context, ContextFree>;
using Handle = std::unique_ptr<heif_image_handle, HandleRelease>;

// libheif's words, without the line break some of its messages end in.
Error NotHeif(const heif_error& error) {
    // The message may be null, hence the fallback. The loop strips line breaks and spaces from the
    // end only, so the words can stand inside a longer sentence.
    std::string words = error.message ? error.message : "unknown libheif error";
    while (!words.empty() && (words.back() == '\n' || words.back() == ' ')) {
        words.pop_back();
    }
    return Error{.Kind = ErrorKind::NotHeif, .Detail = std::move(words)};
}

// The file's context and its primary image; the file's bytes must outlive both.
struct PrimaryImage {
    // Declared before Image on purpose: members are destroyed in reverse order, so the handle is
    // released before the context it came from.
    Context File;
    Handle Image;
};

Result<PrimaryImage> OpenPrimaryImage(std::span<const uint8_t> file, const HeifLimits& limits) {
    // Once for the process, never undone: workers on other threads may be decoding.
    static const heif_error started = heif_init(nullptr);
    (void)started;
    Context context(heif_context_alloc());
    if (!context) {
        return Error{.Kind = ErrorKind::OutOfMemory};
    }
    // A negative count leaves libheif's own default; 0 makes it decode the tiles in the calling
    // thread.
    if (limits.TileThreads >= 0) {
        heif_context_set_max_decoding_threads(context.get(), limits.TileThreads);
    }
    heif_error error = heif_context_read_from_memory_without_copy(context.get(), file.data(),
                                                                  file.size(), nullptr);
    if (error.code != heif_error_Ok) {
        return NotHeif(error);
    }
    heif_image_handle* handle = nullptr;
    error = heif_context_get_primary_image_handle(context.get(), &handle);
    // Both objects get their owner before the error is looked at, so the return below frees the
    // context too. The raw handle stays usable while primary lives; if the call failed and left it
    // null, the deleter is not run.
    PrimaryImage primary{std::move(context), Handle(handle)};
    if (error.code != heif_error_Ok) {
        return NotHeif(error);
    }
    // Taken as 64-bit so that the product below cannot overflow: 50000 x 50000 is 2,500,000,000,
    // more than a 32-bit int holds.
    const int64_t width = heif_image_handle_get_width(handle);
    const int64_t height = heif_image_handle_get_height(handle);
    if (width <= 0 || height <= 0) {
        return Error{.Kind = ErrorKind::NotHeif, .Detail = "the primary image has no size"};
    }
    if (width * height > limits.MaxPixels) {
        return Error{.Kind = ErrorKind::TooManyPixels,
                     .Width = static_cast<uint64_t>(width),
                     .Height = static_cast<uint64_t>(height)};
    }
    // A grid must be the size the file gives its image (before its crop), but its own box may
    // claim far more: a few hundred bytes asked for 18296 x 26982 pixels, gigabytes libheif would
    // fill before the size is seen. libheif refuses a grid wider or taller than this (a tile's
    // edge of slack).
    constexpr int64_t Slack = 512;
    // The limit is one number for both directions, so the longest side counts, of the shown size
    // and of the size before the crop. A 4000 x 3000 image cropped from 4032 x 3024 gives 4032,
    // and a limit of 4544.
    const int64_t uncropped =
        std::max({width, height, int64_t{heif_image_handle_get_ispe_width(handle)},
                  int64_t{heif_image_handle_get_ispe_height(handle)}});
    heif_context_set_maximum_image_size_limit(primary.File.get(),
                                              static_cast<int>(uncropped + Slack));
    return primary;
}

// HDR means a PQ or HLG transfer curve. An image without a readable nclx profile counts as not
// HDR, whatever its bit depth.
bool IsHdr(const heif_image_handle* handle) {
    heif_color_profile_nclx* raw = nullptr;
    const heif_error error = heif_image_handle_get_nclx_color_profile(handle, &raw);
    // libheif hands over the profile even with the error of values it does not know.
    const std::unique_ptr<heif_color_profile_nclx, NclxFree> nclx(raw);
    if (error.code != heif_error_Ok || !nclx) {
        return false;
    }
    return nclx->transfer_characteristics == heif_transfer_characteristic_ITU_R_BT_2100_0_PQ ||
           nclx->transfer_characteristics == heif_transfer_characteristic_ITU_R_BT_2100_0_HLG;
}

// Only the types prof and rICC hold ICC bytes; an nclx profile is a set of numbers. The profile
// lies in the file, so a size above the file's is refused before memory is asked for. Each failure
// gives an empty vector and does not stop the header from being read.
std::vector<uint8_t> IccProfile(const heif_image_handle* handle, size_t fileSize) {
    const auto type = heif_image_handle_get_color_profile_type(handle);
    if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC) {
        return {};
    }
    const size_t size = heif_image_handle_get_raw_color_profile_size(handle);
    if (size == 0 || size > fileSize) {
        return {};
    }
    std::vector<uint8_t> icc(size);
    if (heif_image_handle_get_raw_color_profile(handle, icc.data()).code != heif_error_Ok) {
        return {};
    }
    return icc;
}

// One metadata block's bytes, or nothing when it cannot be read. A block cannot be larger than
// the file it is in; the check keeps a lying item location from asking for gigabytes.
std::vector<uint8_t> MetadataBlock(const heif_image_handle* handle, heif_item_id id,
                                   size_t fileSize) {
    const size_t size = heif_image_handle_get_metadata_size(handle, id);
    if (size == 0 || size > fileSize) {
        return {};
    }
    std::vector<uint8_t> block(size);
    if (heif_image_handle_get_metadata(handle, id, block.data()).code != heif_error_Ok) {
        return {};
    }
    return block;
}

// XMP has no item type of its own: it is a "mime" item told apart by its content type. Either text
// may be null, so both are tested before strcmp.
bool IsXmp(const heif_image_handle* handle, heif_item_id id) {
    const char* type = heif_image_handle_get_metadata_type(handle, id);
    const char* content = heif_image_handle_get_metadata_content_type(handle, id);
    return type && content && std::strcmp(type, "mime") == 0 &&
           std::strcmp(content, "application/rdf+xml") == 0;
}

void ReadMetadata(const heif_image_handle* handle, size_t fileSize, HeifHeader& header) {
    const int count = heif_image_handle_get_number_of_metadata_blocks(handle, nullptr);
    if (count <= 0) {
        return;
    }
    std::vector<heif_item_id> ids(static_cast<size_t>(count));
    const int listed =
        heif_image_handle_get_list_of_metadata_block_IDs(handle, nullptr, ids.data(), count);
    // Fewer ids may be listed than were counted; the rest would be zeros, not items.
    ids.resize(static_cast<size_t>(std::max(listed, 0)));
    for (const heif_item_id id : ids) {
        const char* type = heif_image_handle_get_metadata_type(handle, id);
        if (header.Exif.empty() && type && std::strcmp(type, "Exif") == 0) {
            const std::vector<uint8_t> block = MetadataBlock(handle, id, fileSize);
            const auto tiff = ExifTiffBytes(block);
            // The span points into block, which ends with this branch, so the bytes are copied.
            header.Exif.assign(tiff.begin(), tiff.end());
        } else if (header.Xmp.empty() && IsXmp(handle, id)) {
            header.Xmp = MetadataBlock(handle, id, fileSize);
        }
    }
}

// Three bytes a pixel, rounded up to a multiple of 4: width 1001 needs 3003 bytes and gets 3004,
// width 4 needs 12 and keeps 12.
size_t RgbStride(int32_t width) {
    return (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
}

}  // namespace

Result<HeifHeader> ReadHeifHeader(std::span<const uint8_t> file, const HeifLimits& limits) {
    auto primary = OpenPrimaryImage(file, limits);
    if (!primary) {
        return primary.Failure();
    }
    const heif_image_handle* handle = primary->Image.get();
    HeifHeader header;
    header.Width = heif_image_handle_get_width(handle);
    header.Height = heif_image_handle_get_height(handle);
    header.BitDepth = heif_image_handle_get_luma_bits_per_pixel(handle);
    header.HasAlpha = heif_image_handle_has_alpha_channel(handle) != 0;
    header.IsHdr = IsHdr(handle);
    header.Icc = IccProfile(handle, file.size());
    ReadMetadata(handle, file.size(), header);
    return header;
}

// The caller's room is asked for memory once, after the decoded picture has passed its checks, for
// Stride times Height bytes. Data points into that memory, which is not freed here; a null answer
// becomes OutOfMemory.
Result<HeifPixels> DecodeHeif(std::span<const uint8_t> file, const PixelRoom& room,
                              const HeifLimits& limits) {
    auto primary = OpenPrimaryImage(file, limits);
    if (!primary) {
        return primary.Failure();
    }
    const std::unique_ptr<heif_decoding_options, OptionsFree> options(
        heif_decoding_options_alloc());
    if (!options) {
        return Error{.Kind = ErrorKind::OutOfMemory};
    }
    // Photos of more than 8 bits a channel are brought down to 8, the only depth the check further
    // down accepts.
    options->convert_hdr_to_8bit = 1;
    heif_image* decoded = nullptr;
    const heif_error error = heif_decode_image(primary->Image.get(), &decoded, heif_colorspace_RGB,
                                               heif_chroma_interleaved_RGB, options.get());
    const std::unique_ptr<heif_image, ImageRelease> image(decoded);
    // libheif reports a crossed security limit under the same code as a failed allocation. Only
    // the latter is a lack of memory; the former falls through and is reported as NotHeif with
    // libheif's words.
    if (error.code == heif_error_Memory_allocation_error &&
        error.subcode != heif_suberror_Security_limit_exceeded) {
        return Error{.Kind = ErrorKind::OutOfMemory};
    }
    if (error.code != heif_error_Ok) {
        return NotHeif(error);
    }
    const int32_t width = heif_image_get_primary_width(image.get());
    const int32_t height = heif_image_get_primary_height(image.get());
    int sourceStride = 0;
    const uint8_t* source =
        heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &sourceStride);
    // The coded picture need not be the size its header gave.
    if (int64_t{width} * height > limits.MaxPixels) {
        return Error{.Kind = ErrorKind::TooManyPixels,
                     .Width = static_cast<uint64_t>(width),
                     .Height = static_cast<uint64_t>(height)};
    }
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    // The copy below relies on this: a source row shorter than rowBytes would be read past its
    // end. A width of 0 or less makes rowBytes meaningless, but it is not used after this return.
    if (!source || width <= 0 || height <= 0 || static_cast<size_t>(sourceStride) < rowBytes ||
        heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved) != 8) {
        return Error{.Kind = ErrorKind::NotHeif,
                     .Detail = "libheif gave no 8-bit RGB picture for the primary image"};
    }
    HeifPixels pixels{.Width = width, .Height = height, .Stride = RgbStride(width)};
    pixels.Data = room(pixels.Stride * static_cast<size_t>(height));
    if (!pixels.Data) {
        return Error{.Kind = ErrorKind::OutOfMemory};
    }
    // Row by row, since libheif chooses its own stride. At width 1001 each row copies 3003 bytes
    // and moves on by 3004 in the target; the padding byte is left as room gave it.
    for (int32_t y = 0; y < height; ++y) {
        std::memcpy(pixels.Data + static_cast<size_t>(y) * pixels.Stride,
                    source + static_cast<size_t>(y) * static_cast<size_t>(sourceStride), rowBytes);
    }
    return pixels;
}

}  // namespace stampora
