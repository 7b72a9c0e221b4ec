#include "stamping/lossless/lossless_strip.h"

#include "stamping/codec/data_after_picture.h"
#include "stamping/codec/jpeg_coefficients.h"
#include "stamping/drawing/stamp_strip.h"
#include "stamping/lossless/stamp_record.h"
#include "stamping/lossless/strip_splice.h"
#include "stamping/output/exif_dimensions.h"

namespace stampora {

namespace {

bool Across(StoredSide side) {
    return side == StoredSide::Right || side == StoredSide::Left;
}

// A band past the picture's bottom or right edge starts at the iMCU boundary: the picture must
// end on one there.
Result<> CheckBandStartsAtBoundary(const StripBand& strip, const JpegLayout& layout) {
    const bool partial = strip.Side == StoredSide::Bottom  ? layout.Height % layout.McuHeight != 0
                         : strip.Side == StoredSide::Right ? layout.Width % layout.McuWidth != 0
                                                           : false;
    if (partial) {
        return Error{
            .Kind = ErrorKind::StripNotLossless,
            .Detail = std::to_string(layout.McuWidth) + "x" + std::to_string(layout.McuHeight),
            .Width = static_cast<uint64_t>(layout.Width),
            .Height = static_cast<uint64_t>(layout.Height)};
    }
    return {};
}

// The band drawn on and coded like the photo, its blocks where they go in the grown picture.
Result<BlockRegion> BandBlocks(const JpegCoefficients& photo, const std::u16string& text,
                               StampPlacement placement, const StampFont& font,
                               DecodedPhoto& band) {
    const JpegLayout& layout = photo.Layout();
    const PixelRect rect = BandRect(placement.Strip, layout.Width, layout.Height);
    band.Layout = layout.Grey ? PixelLayout::Grey : PixelLayout::Rgb;
    band.Width = rect.Right - rect.Left;
    band.Height = rect.Bottom - rect.Top;
    band.Stride = (static_cast<size_t>(band.Width) * band.BytesPerPixel() + 3) / 4 * 4;
    band.Pixels.Reserve(band.Stride * static_cast<size_t>(band.Height));
    FillBand(band, placement.Strip.ColorRgb);
    placement.OriginX = rect.Left;
    placement.OriginY = rect.Top;
    DrawStamp(band, text, placement, font);
    std::vector<uint8_t> encoded;
    if (auto written = photo.EncodeLikeThis(band, encoded); !written) {
        return written.Failure();
    }
    auto coded = JpegCoefficients::Read(encoded, JpegCoefficients::Arrays::Own);
    if (!coded) {
        return coded.Failure();
    }
    const JpegLayout& own = (*coded)->Layout();
    BlockRegion blocks = (*coded)->Copy(0, 0, own.McuColumns(), own.McuRows());
    blocks.McuX = rect.Left / layout.McuWidth;
    blocks.McuY = rect.Top / layout.McuHeight;
    return blocks;
}

}  // namespace

StampRecord StripRecord(const StripBand& strip, std::span<const JpegSegment> segments) {
    return {.OnStrip = true,
            .StripSide = strip.Side,
            .StripThickness = strip.Thickness,
            .SourceExifDimensions = ReadExifDimensions(segments)};
}

namespace {

// The photo's segments for the grown picture: the record of the band in place of any older one,
// and the EXIF dimensions the new size.
std::vector<JpegSegment> GrownSegments(std::span<const JpegSegment> source,
                                       const StampPlacement& placement) {
    std::vector<JpegSegment> segments = WithoutRecord(source);
    for (auto& segment : RecordSegments(StripRecord(placement.Strip, segments))) {
        segments.push_back(std::move(segment));
    }
    SetExifDimensions(segments, static_cast<uint32_t>(placement.StoredWidth),
                      static_cast<uint32_t>(placement.StoredHeight));
    return segments;
}

// A band on the stored bottom continues the scan; a failure of kind Unserved where the splice
// cannot serve the photo. A band on another side stays with the transcode: rows before the
// picture's change its first block's DC prediction and every restart marker's number, and
// columns interleave with every MCU row.
Result<> StripBySplice(std::span<const uint8_t> file, const StampPlacement& placement,
                       const BlockRegion& band, std::vector<uint8_t>& output) {
    if (placement.Strip.Side != StoredSide::Bottom) {
        return Error{.Kind = ErrorKind::Unserved, .Detail = "the band is not on the stored bottom"};
    }
    auto scan = ReadBaselineScan(file);
    if (!scan) {
        return scan.Failure();
    }
    if (auto written = AppendRowsBySplice(*scan, band, placement.StoredHeight,
                                          GrownSegments(scan->Segments, placement), output);
        !written) {
        return written;
    }
    CarryDataAfterPicture(file, scan->PictureEnd(), output);
    return {};
}

Result<> StripByTranscode(std::span<const uint8_t> file, const StampPlacement& placement,
                          const BlockRegion& band, std::vector<uint8_t>& output,
                          std::vector<std::string>& damage) {
    auto photo = JpegCoefficients::Read(file);
    if (!photo) {
        return photo.Failure();
    }
    const JpegLayout& layout = (*photo)->Layout();
    const StripBand& strip = placement.Strip;
    const int mcuLeft = strip.Side == StoredSide::Left ? strip.Thickness / layout.McuWidth : 0;
    const int mcuTop = strip.Side == StoredSide::Top ? strip.Thickness / layout.McuHeight : 0;
    if (auto written =
            (*photo)->WriteGrown(placement.StoredWidth, placement.StoredHeight, mcuLeft, mcuTop,
                                 band, GrownSegments((*photo)->Segments(), placement), output);
        !written) {
        return written;
    }
    damage = (*photo)->Warnings();
    CarryDataAfterPicture(file, (*photo)->PictureEnd(), output);
    return {};
}

}  // namespace

Result<LosslessPath> StampStripLosslessly(std::span<const uint8_t> file, const std::u16string& text,
                                          StampPlacement placement, const StampFont& font,
                                          LosslessPaths paths, DecodedPhoto& band,
                                          std::vector<uint8_t>& output,
                                          std::vector<std::string>& damage) {
    auto coding = JpegCoefficients::ReadCoding(file);
    if (!coding) {
        return coding.Failure();
    }
    const JpegLayout& layout = (*coding)->Layout();
    if (auto checked = CheckBandStartsAtBoundary(placement.Strip, layout); !checked) {
        return checked.Failure();
    }
    RoundStrip(placement, Across(placement.Strip.Side) ? layout.McuWidth : layout.McuHeight);
    auto blocks = BandBlocks(**coding, text, placement, font, band);
    if (!blocks) {
        return blocks.Failure();
    }
    // libjpeg's reading of the header coded the band, and must have found nothing amiss in it.
    if (paths == LosslessPaths::SpliceWherePossible && (*coding)->Warnings().empty()) {
        auto spliced = StripBySplice(file, placement, *blocks, output);
        if (spliced) {
            return LosslessPath::Splice;
        }
        if (spliced.Failure().Kind != ErrorKind::Unserved) {
            return spliced.Failure();
        }
    }
    if (auto done = StripByTranscode(file, placement, *blocks, output, damage); !done) {
        return done.Failure();
    }
    return LosslessPath::Transcode;
}

}  // namespace stampora
