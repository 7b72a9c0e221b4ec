#include "stamping/lossless/lossless_strip.h"

#include "stamping/codec/data_after_picture.h"
#include "stamping/codec/jpeg_coefficients.h"
#include "stamping/drawing/stamp_strip.h"
#include "stamping/lossless/stamp_record.h"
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

Result<> StampStripLosslessly(std::span<const uint8_t> file, const std::u16string& text,
                              StampPlacement placement, const StampFont& font, DecodedPhoto& band,
                              std::vector<uint8_t>& output, std::vector<std::string>& damage) {
    auto photo = JpegCoefficients::Read(file);
    if (!photo) {
        return photo.Failure();
    }
    const JpegLayout& layout = (*photo)->Layout();
    if (auto checked = CheckBandStartsAtBoundary(placement.Strip, layout); !checked) {
        return checked;
    }
    RoundStrip(placement, Across(placement.Strip.Side) ? layout.McuWidth : layout.McuHeight);
    auto blocks = BandBlocks(**photo, text, placement, font, band);
    if (!blocks) {
        return blocks.Failure();
    }
    const StripBand& strip = placement.Strip;
    std::vector<JpegSegment> segments = WithoutRecord((*photo)->Segments());
    for (auto& segment : RecordSegments(StripRecord(strip, segments))) {
        segments.push_back(std::move(segment));
    }
    SetExifDimensions(segments, static_cast<uint32_t>(placement.StoredWidth),
                      static_cast<uint32_t>(placement.StoredHeight));
    const int mcuLeft = strip.Side == StoredSide::Left ? strip.Thickness / layout.McuWidth : 0;
    const int mcuTop = strip.Side == StoredSide::Top ? strip.Thickness / layout.McuHeight : 0;
    if (auto written = (*photo)->WriteGrown(placement.StoredWidth, placement.StoredHeight, mcuLeft,
                                            mcuTop, *blocks, segments, output);
        !written) {
        return written;
    }
    damage = (*photo)->Warnings();
    CarryDataAfterPicture(file, (*photo)->PictureEnd(), output);
    return {};
}

}  // namespace stampora
