/*
 * Reads a JPEG into libjpeg's arrays of quantized DCT coefficients and writes coefficients out
 * again without going through pixels, so blocks nobody changes keep their exact values. ReadFile
 * fills a State, from which Copy and CutRegion take rectangles of whole MCUs and into which Paste
 * puts them back. Write, WriteGrown and WriteCut code those arrays again as a picture of the same,
 * a larger or a smaller size. WriteRegion and EncodeLikeThis need just the header's parameters and
 * make separate small JPEGs from a region's blocks or from pixels. CodeLike gives each of these
 * outputs the source's tables and sampling.
 */
#include "stamping/codec/jpeg_coefficients.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>

#include "stamping/codec/jpeg_errors.h"
#include "stamping/codec/jpeg_reused_arrays.h"
#include "stamping/codec/jpeg_segments.h"
#include "stamping/codec/jpeg_vector_destination.h"

namespace stampora {

namespace {

// Counted in coefficients, not bytes: it scales indexes into Plane::Coefficients, while the memcpy
// sizes use sizeof(JBLOCK).
constexpr size_t BlockSize = DCTSIZE2;

Error Unserved(UnservedReason why) {
    return Error{.Kind = ErrorKind::Unserved, .Why = why};
}

// Why the coefficients of this file cannot be stamped in place, if they cannot.
std::optional<UnservedReason> WhyUnserved(const jpeg_decompress_struct& info) {
    if (info.arith_code) {
        return UnservedReason::ArithmeticCoding;
    }
    if (info.data_precision != 8) {
        return UnservedReason::NotEightBit;
    }
    // Tested ahead of the component count below, so that a four-component file gets this reason
    // and not the general one.
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        return UnservedReason::Cmyk;
    }
    // Slots the file defines no table for are null and are passed over.
    for (const JQUANT_TBL* table : info.quant_tbl_ptrs) {
        // Every block is divided by these: a damaged table with a zero would stop the encoder.
        if (table != nullptr && std::any_of(std::begin(table->quantval), std::end(table->quantval),
                                            [](UINT16 value) { return value == 0; })) {
            return UnservedReason::ZeroInQuantizationTable;
        }
    }
    // The component count and the colour space must agree; three components in a colour space
    // other than these two are turned away as well.
    const bool grey = info.num_components == 1 && info.jpeg_color_space == JCS_GRAYSCALE;
    const bool colour = info.num_components == 3 &&
                        (info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_RGB);
    if (!grey && !colour) {
        return UnservedReason::OtherComponents;
    }
    return std::nullopt;
}

// No more pixels than a decode may hold, and no more memory for the coefficients than a decode
// takes for its pixels.
bool TooLargeToHold(const jpeg_decompress_struct& info) {
    // Summed in 64 bits, as the header's sizes are not yet checked and their product can pass 32
    // bits.
    uint64_t bytes = 0;
    for (int c = 0; c < info.num_components; ++c) {
        bytes += uint64_t{info.comp_info[c].width_in_blocks} * info.comp_info[c].height_in_blocks *
                 sizeof(JBLOCK);
    }
    // A coefficient takes two bytes. With 4:2:0 sampling a pixel has 1.5 samples, so about 3
    // bytes, and both limits are met at about the same size; with 4:4:4 it has 3 samples and 6
    // bytes, so the memory limit is reached at half as many pixels.
    return uint64_t{info.image_width} * info.image_height > MaxPixels || bytes > 3 * MaxPixels;
}

JpegLayout LayoutOf(const jpeg_decompress_struct& info) {
    JpegLayout layout;
    layout.Width = static_cast<int>(info.image_width);
    layout.Height = static_cast<int>(info.image_height);
    // With 4:2:0 sampling the largest factors are 2 and 2, so an MCU covers 16 by 16 pixels; with
    // every factor 1 it covers 8 by 8.
    layout.McuWidth = info.max_h_samp_factor * DCTSIZE;
    layout.McuHeight = info.max_v_samp_factor * DCTSIZE;
    layout.Grey = info.num_components == 1;
    layout.Rgb = info.jpeg_color_space == JCS_RGB;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        // The block counts here are those that hold picture, not rounded up to whole MCUs: 17
        // pixels at 4:2:0 give 3 luma columns, though the two MCUs they touch span 4.
        layout.Components.push_back({component.h_samp_factor, component.v_samp_factor,
                                     static_cast<int>(component.width_in_blocks),
                                     static_cast<int>(component.height_in_blocks)});
    }
    return layout;
}

// Coded like the source: its quantization tables, sampling and colour space; the whole picture
// also keeps its mode and restart interval. The Huffman tables are libjpeg's standard ones.
enum class Coded { Picture, Region };

void CodeLike(jpeg_decompress_struct& source, jpeg_compress_struct& output, Coded coded) {
    // Must come first: it resets the output to libjpeg's defaults, which would undo the settings
    // made below. It also copies the source's width and height, so a caller with another size sets
    // it after this call.
    jpeg_copy_critical_parameters(&source, &output);
    output.dct_method = JDCT_ISLOW;
    if (coded == Coded::Picture) {
        output.restart_interval = source.restart_interval;
        if (source.progressive_mode) {
            // Gives libjpeg's usual progressive scans, not the source's own scan script. It builds
            // them from the components, which the copy above has set.
            jpeg_simple_progression(&output);
        }
    }
}

// Whether every coefficient can be written again with 8-bit Huffman coding: AC values of at most
// 10 bits, and DC values whose differences take at most 11. A damaged file can decode to larger
// ones, which libjpeg would write as garbage. A row's blocks lie side by side, so the common case
// is one pass of minimum and maximum that the compiler vectorizes; only a row reaching -1024,
// which a DC value may hold, is looked at block by block.
bool FitsEightBitCoding(JBLOCKROW blocks, JDIMENSION count) {
    const JCOEF* coefficients = blocks[0];
    const size_t total = static_cast<size_t>(count) * DCTSIZE2;
    JCOEF lowest = 0;
    JCOEF highest = 0;
    for (size_t i = 0; i < total; ++i) {
        lowest = std::min(lowest, coefficients[i]);
        highest = std::max(highest, coefficients[i]);
    }
    // DC values from -1024 to 1023 differ by at most 2047, which fits in 11 bits; AC values up to
    // 1023 either way fit in 10.
    if (highest > 1023 || lowest < -1024) {
        return false;
    }
    if (lowest > -1024) {
        return true;
    }
    for (JDIMENSION b = 0; b < count; ++b) {
        // The search starts past the block's first coefficient, the DC, where -1024 is allowed; as
        // an AC value it would need 11 bits.
        if (std::find(blocks[b] + 1, blocks[b] + DCTSIZE2, JCOEF{-1024}) != blocks[b] + DCTSIZE2) {
            return false;
        }
    }
    return true;
}

// Turns a region's MCU position into block positions for each component and calls
// blocks(component, row in the file, first column in the file, row in the region). At McuX 3 the
// first column is 6 for a component sampled twice across and 3 for one sampled once. Copy and
// Paste share it, so both see the same mapping. The region must have been made for this layout and
// lie within the picture's MCUs, as nothing here clips it.
template <typename Blocks>
void ForEachBlockRow(const BlockRegion& region, const JpegLayout& layout, Blocks blocks) {
    for (size_t c = 0; c < region.Planes.size(); ++c) {
        const JpegComponent& component = layout.Components[c];
        const int firstColumn = region.McuX * component.HorizontalSampling;
        const int firstRow = region.McuY * component.VerticalSampling;
        for (int row = 0; row < region.Planes[c].Rows; ++row) {
            blocks(c, firstRow + row, firstColumn, row);
        }
    }
}

// Starts writing the photo's whole picture at another size, in the photo's coding and with a
// block array a component, whole MCUs; the arrays must live until the compression finishes.
void StartResizedPicture(jpeg_decompress_struct& source, const JpegLayout& layout, int width,
                         int height, jpeg_compress_struct& info,
                         std::vector<jvirt_barray_ptr>& arrays) {
    // Rounded up, so a partly covered MCU counts whole: 100 pixels with 16-pixel MCUs give (100 +
    // 15) / 16 = 7 columns.
    const int columns = (width + layout.McuWidth - 1) / layout.McuWidth;
    const int rows = (height + layout.McuHeight - 1) / layout.McuHeight;
    // Before the arrays are requested, since it is this compressor's memory manager that hands
    // them out.
    UseReusedArrays(info);
    CodeLike(source, info, Coded::Picture);
    // Replaces the source's size that CodeLike has just copied.
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    // The callers write the segments themselves. With these flags on, libjpeg would put its own
    // markers straight after the start of the image, ahead of them.
    info.write_JFIF_header = FALSE;
    info.write_Adobe_marker = FALSE;
    for (const JpegComponent& component : layout.Components) {
        // The arrays are asked for without clearing (FALSE), so the caller has to fill every
        // block. The last argument is the number of rows reachable in one access; libjpeg takes a
        // component's rows for a whole MCU at a time when it codes them, so it cannot be less than
        // the vertical sampling.
        arrays.push_back(info.mem->request_virt_barray(
            reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, FALSE,
            static_cast<JDIMENSION>(columns * component.HorizontalSampling),
            static_cast<JDIMENSION>(rows * component.VerticalSampling),
            static_cast<JDIMENSION>(component.VerticalSampling)));
    }
    // Makes the requested arrays real and writes the start of the file, but codes no block yet.
    // That is why the arrays are requested before it and filled after it, and why segments can
    // still be written then.
    jpeg_write_coefficients(&info, arrays.data());
}

}  // namespace

// What one read leaves behind. Info has to outlive every use of Arrays, because the arrays belong
// to its memory; jpeg_finish_decompress would release them, so the reading code leaves it out and
// the destructor frees all at once.
struct JpegCoefficients::State {
    ~State() {
        if (Created) {
            jpeg_destroy_decompress(&Info);
        }
    }

    // Looks at the blocks that hold picture, a row at a time, and stops at the first row that does
    // not fit.
    bool AllCoefficientsFit() {
        for (int c = 0; c < Info.num_components; ++c) {
            const jpeg_component_info& component = Info.comp_info[c];
            for (JDIMENSION row = 0; row < component.height_in_blocks; ++row) {
                if (!FitsEightBitCoding(
                        BlockRow(static_cast<size_t>(c), static_cast<int>(row), false),
                        component.width_in_blocks)) {
                    return false;
                }
            }
        }
        return true;
    }

    // One row of a component's blocks, lying side by side in memory. Ask again for each row and do
    // not keep the pointer: libjpeg promises it only until the next access to the same array. Pass
    // true for writable whenever the blocks will be changed.
    JBLOCKROW BlockRow(size_t component, int row, bool writable) {
        return *Info.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&Info),
                                             Arrays[component], static_cast<JDIMENSION>(row), 1,
                                             writable ? TRUE : FALSE);
    }

    JpegErrorHandler Errors;
    jpeg_decompress_struct Info{};
    // Set once jpeg_create_decompress has returned, so that the destructor does not destroy a
    // struct whose creation failed.
    bool Created = false;
    bool ReusedArrays = false;
    // Null after ReadCoding, which reads no blocks.
    jvirt_barray_ptr* Arrays = nullptr;
    JpegLayout Layout;
    std::vector<JpegSegment> Segments;
    size_t PictureEnd = 0;
};

JpegCoefficients::JpegCoefficients() : state_(std::make_unique<State>()) {}
// Defined here, where State is complete, as the unique_ptr needs to delete it.
JpegCoefficients::~JpegCoefficients() = default;

Result<std::unique_ptr<JpegCoefficients>> JpegCoefficients::Read(std::span<const uint8_t> file,
                                                                 Arrays arrays) {
    return ReadFile(file, arrays, Extent::Blocks);
}

// Enough for Layout, WriteRegion and EncodeLikeThis. Copy, Paste, Write, WriteGrown and WriteCut
// must not be called on the result, as they reach into the arrays; its segments are empty and its
// picture end is 0.
Result<std::unique_ptr<JpegCoefficients>> JpegCoefficients::ReadCoding(
    std::span<const uint8_t> file) {
    return ReadFile(file, Arrays::Own, Extent::Header);
}

// Each early return drops the unique_ptr, and State's destructor then releases whatever libjpeg
// held by that point.
Result<std::unique_ptr<JpegCoefficients>> JpegCoefficients::ReadFile(std::span<const uint8_t> file,
                                                                     Arrays arrays, Extent extent) {
    std::unique_ptr<JpegCoefficients> coefficients(new JpegCoefficients());
    State& state = *coefficients->state_;
    // Before the struct is created, since creating it can already raise an error.
    InstallJpegErrorHandler(state.Info, state.Errors);
    try {
        jpeg_create_decompress(&state.Info);
        state.Created = true;
        if (arrays == Arrays::Reused) {
            UseReusedArrays(state.Info);
            state.ReusedArrays = true;
        }
        // libjpeg reads from the caller's bytes without copying them, so they must stay in place
        // while this function runs.
        jpeg_mem_src(&state.Info, file.data(), static_cast<unsigned long>(file.size()));
        if (extent == Extent::Blocks) {  // a header read only codes like the file
            // Has to come before the header is read: libjpeg drops the contents of markers it was
            // not told to keep.
            KeepAllSegments(state.Info);
        }
        jpeg_read_header(&state.Info, TRUE);
        // The size and the kind of file are checked from the header alone, before
        // jpeg_read_coefficients allocates memory for the blocks. Size comes first, so an
        // oversized file of an unserved kind is reported as too large.
        if (TooLargeToHold(state.Info)) {
            return Error{.Kind = ErrorKind::TooManyPixels,
                         .Width = state.Info.image_width,
                         .Height = state.Info.image_height};
        }
        if (const auto why = WhyUnserved(state.Info)) {
            return Unserved(*why);
        }
        if (extent == Extent::Blocks) {
            // Decodes the whole file, all the scans of a progressive one included, so the values
            // are final when they are checked below.
            state.Arrays = jpeg_read_coefficients(&state.Info);
            // Meaningful only once the coefficients are read, when the source has moved past the
            // picture's data.
            state.PictureEnd = BytesRead(state.Info, file.size());
            if (!state.AllCoefficientsFit()) {
                return Unserved(UnservedReason::CoefficientsOutOfRange);
            }
        }
        state.Layout = LayoutOf(state.Info);
        if (extent == Extent::Blocks) {
            CopySegments(state.Info, state.Segments);
        }
    } catch (const JpegError& error) {
        // libjpeg's fatal errors arrive here as exceptions. Damage it can read past does not:
        // those messages are kept for Warnings, and the read succeeds.
        return Error{.Kind = ErrorKind::NotJpeg, .Detail = error.what()};
    } catch (const std::bad_alloc&) {
        return Error{.Kind = ErrorKind::OutOfMemory};
    }
    return coefficients;
}

const JpegLayout& JpegCoefficients::Layout() const {
    return state_->Layout;
}

const std::vector<JpegSegment>& JpegCoefficients::Segments() const {
    return state_->Segments;
}

const std::vector<std::string>& JpegCoefficients::Warnings() const {
    return state_->Errors.Warnings;
}

size_t JpegCoefficients::PictureEnd() const {
    return state_->PictureEnd;
}

// Position and size are in MCUs. Two MCUs by one at 4:2:0 give a luma plane of 4 by 2 blocks, 512
// coefficients, and chroma planes of 2 by 1. The decoder's arrays are rounded up to whole MCUs, so
// a region may include the last MCU of a row even where the picture ends inside it.
BlockRegion JpegCoefficients::Copy(int mcuX, int mcuY, int mcuColumns, int mcuRows) const {
    BlockRegion region{mcuX, mcuY, mcuColumns, mcuRows, {}};
    for (const JpegComponent& component : state_->Layout.Components) {
        BlockRegion::Plane plane{
            mcuColumns * component.HorizontalSampling, mcuRows * component.VerticalSampling, {}};
        plane.Coefficients.resize(static_cast<size_t>(plane.Columns) *
                                  static_cast<size_t>(plane.Rows) * BlockSize);
        region.Planes.push_back(std::move(plane));
    }
    ForEachBlockRow(region, state_->Layout, [&](size_t c, int fileRow, int firstColumn, int row) {
        BlockRegion::Plane& plane = region.Planes[c];
        const JBLOCKROW blocks = state_->BlockRow(c, fileRow, false);
        std::memcpy(&plane.Coefficients[static_cast<size_t>(row * plane.Columns) * BlockSize],
                    blocks[firstColumn], static_cast<size_t>(plane.Columns) * sizeof(JBLOCK));
    });
    return region;
}

// Changes the arrays themselves, so a later Copy or Write sees the new blocks. The mask has one
// flag for each MCU of the region, row by row; an empty mask pastes everything.
void JpegCoefficients::Paste(const BlockRegion& region, const std::vector<bool>& mask) {
    ForEachBlockRow(region, state_->Layout, [&](size_t c, int fileRow, int firstColumn, int row) {
        const BlockRegion::Plane& plane = region.Planes[c];
        const JpegComponent& component = state_->Layout.Components[c];
        const JBLOCKROW blocks = state_->BlockRow(c, fileRow, true);
        const int mcuRow = row / component.VerticalSampling;
        for (int column = 0; column < plane.Columns; ++column) {
            // All blocks of an MCU, in every component, come to the same flag. At 4:2:0 in a
            // region 4 MCUs wide, the luma block at row 3, column 5 gives 1 * 4 + 2 = 6, and so
            // does the chroma block at row 1, column 2.
            const int mcu = mcuRow * region.McuColumns + column / component.HorizontalSampling;
            if (mask.empty() || mask[static_cast<size_t>(mcu)]) {
                std::memcpy(blocks[firstColumn + column],
                            &plane.Coefficients[static_cast<size_t>(row * plane.Columns + column) *
                                                BlockSize],
                            sizeof(JBLOCK));
            }
        }
    });
}

Result<> JpegCoefficients::Write(std::span<const JpegSegment> segments,
                                 std::vector<uint8_t>& output) const {
    return CompressIntoVector(output, [&](jpeg_compress_struct& info) {
        // libjpeg reads the source's arrays through the compressor's memory manager, so arrays
        // that came from UseReusedArrays need the matching call on this side.
        if (state_->ReusedArrays) {
            ReadReusedArrays(info);
        }
        CodeLike(state_->Info, info, Coded::Picture);
        info.write_JFIF_header = FALSE;
        info.write_Adobe_marker = FALSE;
        jpeg_write_coefficients(&info, state_->Arrays);
        // Segments go after jpeg_write_coefficients, which has written the start of the image, and
        // before the blocks are coded at the end of the compression.
        WriteSegments(info, segments);
    });
}

// Places the photo's blocks in a picture of the new size with its corner at mcuLeft, mcuTop, and
// the band at its own McuX, McuY, which count from the new picture's corner. Photo and band
// together must cover every MCU of the new picture, as the arrays do not start out cleared.
Result<> JpegCoefficients::WriteGrown(int width, int height, int mcuLeft, int mcuTop,
                                      const BlockRegion& band,
                                      std::span<const JpegSegment> segments,
                                      std::vector<uint8_t>& output) const {
    const JpegLayout& layout = state_->Layout;
    const int rows = (height + layout.McuHeight - 1) / layout.McuHeight;
    std::vector<jvirt_barray_ptr> arrays;  // read by libjpeg until the compression finishes
    return CompressIntoVector(output, [&](jpeg_compress_struct& info) {
        StartResizedPicture(state_->Info, layout, width, height, info, arrays);
        // libjpeg takes the rows of an array written in their order only.
        for (size_t c = 0; c < layout.Components.size(); ++c) {
            const JpegComponent& component = layout.Components[c];
            const int ownColumns = layout.McuColumns() * component.HorizontalSampling;
            const int ownRows = layout.McuRows() * component.VerticalSampling;
            const int left = mcuLeft * component.HorizontalSampling;
            const int top = mcuTop * component.VerticalSampling;
            const BlockRegion::Plane& plane = band.Planes[c];
            const int bandLeft = band.McuX * component.HorizontalSampling;
            const int bandTop = band.McuY * component.VerticalSampling;
            // Goes through every row from 0, whichever source fills it. With a photo of 10 MCU
            // rows at the top and a band at McuY 10, luma rows 0 to 19 at 4:2:0 come from the
            // photo and those from 20 on from the band.
            for (int at = 0; at < rows * component.VerticalSampling; ++at) {
                const JBLOCKROW blocks =
                    *info.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&info), arrays[c],
                                                  static_cast<JDIMENSION>(at), 1, TRUE);
                if (at >= top && at < top + ownRows) {
                    std::memcpy(blocks[left], state_->BlockRow(c, at - top, false)[0],
                                static_cast<size_t>(ownColumns) * sizeof(JBLOCK));
                }
                // Copied after the photo's blocks, so the band wins where the two overlap.
                if (at >= bandTop && at < bandTop + plane.Rows) {
                    std::memcpy(
                        blocks[bandLeft],
                        &plane.Coefficients[static_cast<size_t>((at - bandTop) * plane.Columns) *
                                            BlockSize],
                        static_cast<size_t>(plane.Columns) * sizeof(JBLOCK));
                }
            }
        }
        WriteSegments(info, segments);
    });
}

// The cut starts on an MCU edge but may end inside an MCU: the last one is stored whole, and the
// width and height in the header hide the rest.
Result<> JpegCoefficients::WriteCut(int width, int height, int mcuLeft, int mcuTop,
                                    std::span<const JpegSegment> segments,
                                    std::vector<uint8_t>& output) const {
    const JpegLayout& layout = state_->Layout;
    const int columns = (width + layout.McuWidth - 1) / layout.McuWidth;
    const int rows = (height + layout.McuHeight - 1) / layout.McuHeight;
    // Checked before any output is made. In a picture 40 MCUs wide, a cut of 7 columns fits from
    // column 33, since 33 + 7 = 40, but not from 34.
    if (mcuLeft < 0 || mcuTop < 0 || mcuLeft + columns > layout.McuColumns() ||
        mcuTop + rows > layout.McuRows()) {
        return Error{.Kind = ErrorKind::Unexpected, .Detail = "a cut past the picture's blocks"};
    }
    std::vector<jvirt_barray_ptr> arrays;  // read by libjpeg until the compression finishes
    return CompressIntoVector(output, [&](jpeg_compress_struct& info) {
        StartResizedPicture(state_->Info, layout, width, height, info, arrays);
        for (size_t c = 0; c < layout.Components.size(); ++c) {
            const JpegComponent& component = layout.Components[c];
            const int left = mcuLeft * component.HorizontalSampling;
            const int top = mcuTop * component.VerticalSampling;
            for (int at = 0; at < rows * component.VerticalSampling; ++at) {
                const JBLOCKROW blocks =
                    *info.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&info), arrays[c],
                                                  static_cast<JDIMENSION>(at), 1, TRUE);
                std::memcpy(
                    blocks[0], state_->BlockRow(c, at + top, false)[left],
                    static_cast<size_t>(columns * component.HorizontalSampling) * sizeof(JBLOCK));
            }
        }
        WriteSegments(info, segments);
    });
}

// Takes the blocks from the region, not from the arrays. The JFIF and Adobe markers stay as
// libjpeg sets them for the colour space, since no segments are written here; for an RGB source
// the Adobe marker is what tells a decoder not to convert from YCbCr.
Result<> JpegCoefficients::WriteRegion(const BlockRegion& region,
                                       std::vector<uint8_t>& output) const {
    const JpegLayout& layout = state_->Layout;
    std::vector<jvirt_barray_ptr> arrays;  // read by libjpeg until the compression finishes
    return CompressIntoVector(output, [&](jpeg_compress_struct& info) {
        CodeLike(state_->Info, info, Coded::Region);
        // A region at the picture's edge is cut to the real pixels: with a width of 1000 and
        // 16-pixel MCUs, 4 columns from McuX 60 span 64 pixels, but 1000 - 960 = 40 are left.
        info.image_width = static_cast<JDIMENSION>(std::min(
            region.McuColumns * layout.McuWidth, layout.Width - region.McuX * layout.McuWidth));
        info.image_height = static_cast<JDIMENSION>(std::min(
            region.McuRows * layout.McuHeight, layout.Height - region.McuY * layout.McuHeight));
        for (size_t c = 0; c < region.Planes.size(); ++c) {
            arrays.push_back(info.mem->request_virt_barray(
                reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, FALSE,
                static_cast<JDIMENSION>(region.Planes[c].Columns),
                static_cast<JDIMENSION>(region.Planes[c].Rows),
                static_cast<JDIMENSION>(layout.Components[c].VerticalSampling)));
        }
        jpeg_write_coefficients(&info, arrays.data());
        for (size_t c = 0; c < region.Planes.size(); ++c) {
            const BlockRegion::Plane& plane = region.Planes[c];
            for (int row = 0; row < plane.Rows; ++row) {
                JBLOCKARRAY blocks =
                    info.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&info), arrays[c],
                                                 static_cast<JDIMENSION>(row), 1, TRUE);
                std::memcpy(
                    blocks[0][0],
                    &plane.Coefficients[static_cast<size_t>(row * plane.Columns) * BlockSize],
                    static_cast<size_t>(plane.Columns) * sizeof(JBLOCK));
            }
        }
    });
}

// Unlike the other writers this one transforms and quantizes pixels, so its blocks are new ones,
// on the source's quantization tables and sampling.
Result<> JpegCoefficients::EncodeLikeThis(const DecodedPhoto& pixels,
                                          std::vector<uint8_t>& output) const {
    return CompressIntoVector(output, [&](jpeg_compress_struct& info) {
        CodeLike(state_->Info, info, Coded::Region);
        const bool grey = pixels.Layout == PixelLayout::Grey;
        // Must follow CodeLike, which sets the input to the file's own colour space: RGB pixels
        // would otherwise be taken for YCbCr. The output's colour space stays the source's, and
        // libjpeg converts between the two.
        info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
        info.input_components = grey ? 1 : 3;
        info.image_width = static_cast<JDIMENSION>(pixels.Width);
        info.image_height = static_cast<JDIMENSION>(pixels.Height);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            JSAMPROW row = pixels.Row(static_cast<int32_t>(info.next_scanline));
            jpeg_write_scanlines(&info, &row, 1);
        }
    });
}

// mcuX and mcuY count from the picture's corner, as region.McuX and region.McuY do, not from the
// region's. The cut has to lie wholly inside the region.
BlockRegion CutRegion(const BlockRegion& region, const JpegLayout& layout, int mcuX, int mcuY,
                      int mcuColumns, int mcuRows) {
    BlockRegion cut{mcuX, mcuY, mcuColumns, mcuRows, {}};
    for (size_t c = 0; c < region.Planes.size(); ++c) {
        const JpegComponent& component = layout.Components[c];
        const BlockRegion::Plane& plane = region.Planes[c];
        BlockRegion::Plane part{
            mcuColumns * component.HorizontalSampling, mcuRows * component.VerticalSampling, {}};
        const int left = (mcuX - region.McuX) * component.HorizontalSampling;
        const int top = (mcuY - region.McuY) * component.VerticalSampling;
        for (int row = 0; row < part.Rows; ++row) {
            // Steps by the region's row width, not the cut's. With a region at McuX 10 whose luma
            // plane is 8 blocks wide and a cut at 12, left is 4, so the cut's second row starts at
            // block 8 + 4 = 12, coefficient 768, when both start at the same MCU row.
            const auto from = plane.Coefficients.begin() +
                              static_cast<std::ptrdiff_t>(((top + row) * plane.Columns + left) *
                                                          static_cast<int>(BlockSize));
            part.Coefficients.insert(part.Coefficients.end(), from,
                                     from + static_cast<std::ptrdiff_t>(part.Columns * BlockSize));
        }
        cut.Planes.push_back(std::move(part));
    }
    return cut;
}

}  // namespace stampora
