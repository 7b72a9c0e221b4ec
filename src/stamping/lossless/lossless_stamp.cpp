#include "stamping/lossless/lossless_stamp.h"

#include <algorithm>
#include <cstring>

#include "stamping/codec/data_after_picture.h"
#include "stamping/codec/jpeg_decoder.h"
#include "stamping/lossless/stamp_area.h"
#include "stamping/lossless/stamp_record.h"

namespace stampora {

namespace {

Error Damaged(const char* why) {
    return Error{.Kind = ErrorKind::DamagedStampRecord, .Detail = why};
}

// The record's rectangle must lie in the photo, and its blocks must be coded like the photo's.
Result<> CheckRecordFits(const StampRecord& record, const JpegLayout& photo,
                         const JpegLayout& blocks) {
    if (record.McuX + record.McuColumns > photo.McuColumns() ||
        record.McuY + record.McuRows > photo.McuRows()) {
        return Damaged("its rectangle lies outside the photo");
    }
    const bool sameCoding =
        blocks.Components.size() == photo.Components.size() && blocks.McuWidth == photo.McuWidth &&
        blocks.McuHeight == photo.McuHeight && blocks.McuColumns() == record.McuColumns &&
        blocks.McuRows() == record.McuRows;
    if (!sameCoding) {
        return Damaged("its blocks are not coded like the photo");
    }
    for (size_t c = 0; c < photo.Components.size(); ++c) {
        if (blocks.Components[c].HorizontalSampling != photo.Components[c].HorizontalSampling ||
            blocks.Components[c].VerticalSampling != photo.Components[c].VerticalSampling) {
            return Damaged("its blocks are not sampled like the photo");
        }
    }
    return {};
}

std::vector<JpegSegment> WithRecord(std::span<const JpegSegment> segments,
                                    const StampRecord& record) {
    std::vector<JpegSegment> all = WithoutRecord(segments);
    for (auto& segment : RecordSegments(record)) {
        all.push_back(std::move(segment));
    }
    return all;
}

// Draws on the pixels of the region the stamp may touch, keeps the original blocks of the iMCUs
// it changed in the record, and puts new blocks in their place.
Result<> DrawInRegion(JpegCoefficients& photo, const std::u16string& text, StampPlacement placement,
                      const StampFont& font, DecodedPhoto& pixels, StampRecord& record) {
    const JpegLayout& layout = photo.Layout();
    const StampRecord region = record;
    std::vector<uint8_t> regionJpeg;
    if (auto written = photo.WriteRegion(
            photo.Copy(region.McuX, region.McuY, region.McuColumns, region.McuRows), regionJpeg);
        !written) {
        return written;
    }
    if (auto decoded = DecodeJpeg(regionJpeg, DecodeExtent::FullImage, pixels); !decoded) {
        return decoded;
    }
    const std::vector<uint8_t> before(
        pixels.Pixels.Data(),
        pixels.Pixels.Data() + pixels.Stride * static_cast<size_t>(pixels.Height));
    placement.OriginX = region.McuX * layout.McuWidth;
    placement.OriginY = region.McuY * layout.McuHeight;
    DrawStamp(pixels, text, placement, font);
    const std::vector<bool> changed = ChangedMcus(before, pixels, region, layout);

    record = MarkedRectangle(changed, region);
    if (record.McuColumns == 0) {
        return {};
    }
    if (auto written = photo.WriteRegion(
            photo.Copy(record.McuX, record.McuY, record.McuColumns, record.McuRows),
            record.OriginalBlocks);
        !written) {
        return written;
    }
    std::vector<uint8_t> encoded;
    if (auto written = photo.EncodeLikeThis(pixels, encoded); !written) {
        return written;
    }
    auto stamped = JpegCoefficients::Read(encoded, JpegCoefficients::Arrays::Own);
    if (!stamped) {
        return stamped.Failure();
    }
    BlockRegion blocks = (*stamped)->Copy(0, 0, region.McuColumns, region.McuRows);
    blocks.McuX = region.McuX;
    blocks.McuY = region.McuY;
    photo.Paste(blocks, changed);
    return {};
}

}  // namespace

Result<> StampInPlace(JpegCoefficients& photo, const std::u16string& text, StampPlacement placement,
                      const StampFont& font, DecodedPhoto& region, std::vector<uint8_t>& output) {
    const JpegLayout& layout = photo.Layout();
    placement.StoredWidth = layout.Width;
    placement.StoredHeight = layout.Height;
    StampRecord record = RectangleOf(StampArea(text, placement, font), layout);
    if (record.McuColumns > 0) {
        if (auto drawn = DrawInRegion(photo, text, placement, font, region, record); !drawn) {
            return drawn;
        }
    }
    return photo.Write(WithRecord(photo.Segments(), record), output);
}

Result<> TakeStampOff(std::span<const uint8_t> file, std::vector<uint8_t>& output) {
    DecodedPhoto header;
    if (auto decoded = DecodeJpeg(file, DecodeExtent::HeaderOnly, header); !decoded) {
        return decoded;
    }
    auto found = FindRecord(header.Segments);
    if (!found) {
        return found.Failure();
    }
    if (!found->has_value()) {
        return Error{.Kind = ErrorKind::NotStamped};
    }
    auto photo = JpegCoefficients::Read(file);
    if (!photo) {
        if (photo.Failure().Kind == ErrorKind::Unserved) {
            return Error{.Kind = ErrorKind::CannotEncode, .Detail = EnglishText(photo.Failure().Why)};
        }
        return photo.Failure();
    }
    const StampRecord& record = **found;
    if (record.McuColumns > 0 && record.McuRows > 0) {
        auto original =
            JpegCoefficients::Read(record.OriginalBlocks, JpegCoefficients::Arrays::Own);
        if (!original || !(*original)->Warnings().empty()) {
            return Damaged("its blocks cannot be read whole");
        }
        if (auto fits = CheckRecordFits(record, (*photo)->Layout(), (*original)->Layout()); !fits) {
            return fits;
        }
        BlockRegion blocks = (*original)->Copy(0, 0, record.McuColumns, record.McuRows);
        blocks.McuX = record.McuX;
        blocks.McuY = record.McuY;
        (*photo)->Paste(blocks);
    }
    if (auto written = (*photo)->Write(WithoutRecord((*photo)->Segments()), output); !written) {
        return written;
    }
    CarryDataAfterPicture(file, (*photo)->PictureEnd(), output);
    return {};
}

}  // namespace stampora
