#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "stamping/codec/decoded_photo.h"
#include "stamping/result.h"

namespace stampora {

// How one component of a JPEG is sampled and quantized, in 8 x 8 blocks.
struct JpegComponent {
    int HorizontalSampling = 1;
    int VerticalSampling = 1;
    int WidthInBlocks = 0;
    int HeightInBlocks = 0;
};

// What a JPEG's coefficients are laid out in, as far as stamping them needs to know.
struct JpegLayout {
    int Width = 0;
    int Height = 0;
    int McuWidth = 8;  // pixels of one iMCU: the unit a region of blocks is cut in
    int McuHeight = 8;
    std::vector<JpegComponent> Components;
    bool Grey = false;  // one component; otherwise three, YCbCr or RGB
    bool Rgb = false;

    int McuColumns() const { return (Width + McuWidth - 1) / McuWidth; }
    int McuRows() const { return (Height + McuHeight - 1) / McuHeight; }
};

// The coefficients of a rectangle of whole iMCUs, component by component: each block's 64
// coefficients in natural order, rows of blocks one after another.
struct BlockRegion {
    int McuX = 0;
    int McuY = 0;
    int McuColumns = 0;
    int McuRows = 0;
    struct Plane {
        int Columns = 0;  // blocks
        int Rows = 0;
        std::vector<int16_t> Coefficients;
    };
    std::vector<Plane> Planes;
};

// A JPEG's DCT coefficients, read once, changed in places, and written again with the file's own
// quantization tables, sampling, mode (baseline or progressive) and restart interval. Only what
// can be served this way is read: 8-bit Huffman-coded grey, YCbCr or RGB.
class JpegCoefficients {
  public:
    // Where the coefficient arrays live: a whole photo's in memory its thread reuses for the
    // next photo; a small region's in memory of its own.
    enum class Arrays { Reused, Own };

    // The reason a file cannot be served, as a failure of kind Unserved, or one of reading it.
    static Result<std::unique_ptr<JpegCoefficients>> Read(std::span<const uint8_t> file,
                                                          Arrays arrays = Arrays::Reused);
    // Only the header, checked as Read checks it: enough to code regions like the file
    // (WriteRegion, EncodeLikeThis) but not to copy, paste or write the file's own blocks; its
    // segments are not kept.
    static Result<std::unique_ptr<JpegCoefficients>> ReadCoding(std::span<const uint8_t> file);
    ~JpegCoefficients();
    JpegCoefficients(const JpegCoefficients&) = delete;
    JpegCoefficients& operator=(const JpegCoefficients&) = delete;

    const JpegLayout& Layout() const;
    // The APPn and COM segments, in their order.
    const std::vector<JpegSegment>& Segments() const;
    const std::vector<std::string>& Warnings() const;
    // Just after the picture's end marker in the file read.
    size_t PictureEnd() const;

    BlockRegion Copy(int mcuX, int mcuY, int mcuColumns, int mcuRows) const;
    // Puts the region's blocks in place of the file's, in the iMCUs the mask marks (row by row
    // over the region; an empty mask marks them all).
    void Paste(const BlockRegion& region, const std::vector<bool>& mask = {});

    // The whole picture, with the segments after SOI in their order.
    Result<> Write(std::span<const JpegSegment> segments, std::vector<uint8_t>& output) const;
    // The whole picture grown to the size given, in whole iMCUs past its own: its blocks moved
    // by the offset given in iMCUs, the band's blocks where the band says, which with them must
    // cover every iMCU; segments as Write.
    Result<> WriteGrown(int width, int height, int mcuLeft, int mcuTop, const BlockRegion& band,
                        std::span<const JpegSegment> segments, std::vector<uint8_t>& output) const;
    // The picture cut to the size given: from the iMCU given on, its blocks as they are, in whole
    // iMCUs that it must hold; segments as Write.
    Result<> WriteCut(int width, int height, int mcuLeft, int mcuTop,
                      std::span<const JpegSegment> segments, std::vector<uint8_t>& output) const;
    // A small JPEG of just the region's blocks, coded like this one, with no segments.
    Result<> WriteRegion(const BlockRegion& region, std::vector<uint8_t>& output) const;
    // Pixels (RGB, or grey for a grey file) encoded with this file's quantization and sampling.
    Result<> EncodeLikeThis(const DecodedPhoto& pixels, std::vector<uint8_t>& output) const;

  private:
    enum class Extent { Header, Blocks };
    static Result<std::unique_ptr<JpegCoefficients>> ReadFile(std::span<const uint8_t> file,
                                                              Arrays arrays, Extent extent);
    JpegCoefficients();
    struct State;
    std::unique_ptr<State> state_;
};

// The part of a region that covers the rectangle given in the photo's iMCUs, which it must hold.
BlockRegion CutRegion(const BlockRegion& region, const JpegLayout& layout, int mcuX, int mcuY,
                      int mcuColumns, int mcuRows);

}  // namespace stampora
