/*
 * Undoes a lossless stamp's band by working on the photo's coefficients. The record gives the
 * band's side and thickness, which are checked against the layout just read and then turned into
 * the size and the iMCU offset of the cut. The segments are put right before the cut is written,
 * since they go out with it.
 */
#include "stamping/lossless/strip_removal.h"

#include "stamping/codec/data_after_picture.h"
#include "stamping/codec/jpeg_coefficients.h"
#include "stamping/output/exif_dimensions.h"

namespace stampora {

namespace {

bool Across(StoredSide side) {
    return side == StoredSide::Right || side == StoredSide::Left;
}

}  // namespace

Result<std::unique_ptr<JpegCoefficients>> ReadToUndo(std::span<const uint8_t> file) {
    auto photo = JpegCoefficients::Read(file);
    if (!photo && photo.Failure().Kind == ErrorKind::Unserved) {
        return Error{.Kind = ErrorKind::CannotEncode, .Detail = EnglishText(photo.Failure().Why)};
    }
    return photo;
}

Result<> TakeStripOff(std::span<const uint8_t> file, const StampRecord& record,
                      std::vector<uint8_t>& output) {
    if (record.StripThickness <= 0) {
        return Error{.Kind = ErrorKind::StripNotUndone};
    }
    auto photo = ReadToUndo(file);
    if (!photo) {
        return photo.Failure();
    }
    const JpegLayout& layout = (*photo)->Layout();
    const bool across = Across(record.StripSide);
    const int unit = across ? layout.McuWidth : layout.McuHeight;
    const int grown = across ? layout.Width : layout.Height;
    // With 16-pixel iMCUs a band of 64 passes as four of them, while 40 leaves 8 over and is
    // refused. A band as thick as the picture would leave no rows or columns.
    if (record.StripThickness % unit != 0 || record.StripThickness >= grown) {
        return Error{.Kind = ErrorKind::DamagedStampRecord,
                     .Detail = "its band is not whole iMCUs of the photo"};
    }
    const int width = across ? layout.Width - record.StripThickness : layout.Width;
    const int height = across ? layout.Height : layout.Height - record.StripThickness;
    // Only a band on the left or top shifts where the kept picture starts: 64 pixels at 16 give 4.
    // For right or bottom the smaller size alone drops it.
    const int mcuLeft = record.StripSide == StoredSide::Left ? record.StripThickness / unit : 0;
    const int mcuTop = record.StripSide == StoredSide::Top ? record.StripThickness / unit : 0;
    std::vector<JpegSegment> segments = WithoutRecord((*photo)->Segments());
    RestoreExifDimensions(segments, record.SourceExifDimensions);
    if (auto written = (*photo)->WriteCut(width, height, mcuLeft, mcuTop, segments, output);
        !written) {
        return written;
    }
    CarryDataAfterPicture(file, (*photo)->PictureEnd(), output);
    return {};
}

}  // namespace stampora
