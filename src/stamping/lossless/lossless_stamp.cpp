/*
 * Draws a text stamp on the iMCUs of a JPEG that the text reaches and, to undo it, puts back the
 * blocks kept in a record among the photo's segments. Both directions have two roads: a splice
 * working on the coded scan, and a transcode through libjpeg's coefficient arrays. The splice is
 * tried first when the caller's paths allow it, and most of its failures pass on to the transcode.
 * Stamping shares one drawing step between the roads, and the record it makes carries the
 * position, the old blocks and a digest that removal checks before overwriting anything. Stamps on
 * a strip leave for their own functions first.
 */
#include "stamping/lossless/lossless_stamp.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "stamping/codec/data_after_picture.h"
#include "stamping/codec/jpeg_decoder.h"
#include "stamping/lossless/lossless_strip.h"
#include "stamping/lossless/scan_splice.h"
#include "stamping/lossless/stamp_area.h"
#include "stamping/lossless/stamp_record.h"
#include "stamping/lossless/strip_removal.h"

namespace stampora {

namespace {

// The kind matters as much as the words: TranscodeMayServe takes it as final, so a damaged record
// found by the splice is not tried again by the transcode.
Error Damaged(const char* why) {
    return Error{.Kind = ErrorKind::DamagedStampRecord, .Detail = why};
}

// The record's rectangle must lie in the photo, and its blocks must be coded like the photo's.
Result<> CheckRecordFits(const StampRecord& record, const JpegLayout& photo,
                         const JpegLayout& blocks) {
    // A rectangle may end exactly at the photo's edge: in a photo 10 iMCUs wide, McuX 7 with 3
    // columns gives 10 and passes, while McuX 8 gives 11 and is refused.
    if (record.McuX + record.McuColumns > photo.McuColumns() ||
        record.McuY + record.McuRows > photo.McuRows()) {
        return Damaged("its rectangle lies outside the photo");
    }
    // The kept blocks are a small JPEG of their own, which must measure exactly the record's
    // rectangle, since RecordBlocks copies that many iMCUs from its corner. The component count is
    // compared here so that the loop below can index both layouts alike.
    const bool sameCoding =
        blocks.Components.size() == photo.Components.size() && blocks.McuWidth == photo.McuWidth &&
        blocks.McuHeight == photo.McuHeight && blocks.McuColumns() == record.McuColumns &&
        blocks.McuRows() == record.McuRows;
    if (!sameCoding) {
        return Damaged("its blocks are not coded like the photo");
    }
    // Equal iMCU sizes do not settle this: with luma sampled 2x2, the iMCU is 16x16 pixels whether
    // chroma is 1x1 or 2x1, yet the number of chroma blocks differs.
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
    // Record segments already there are dropped before the new ones are added at the end, so that
    // a later search does not meet two records.
    std::vector<JpegSegment> all = WithoutRecord(segments);
    for (auto& segment : RecordSegments(record)) {
        all.push_back(std::move(segment));
    }
    return all;
}

// The stamp drawn on a region's blocks: the record of the iMCUs it changed, with the blocks that
// stood there, and the region's new blocks with a mask of those changed.
struct RegionStamp {
    // Its rectangle may be smaller than the region drawn on; McuColumns is 0 when the drawing
    // changed no iMCU, and Blocks is then left unfilled.
    StampRecord Record;
    // Covers the whole region drawn on, not just the record's rectangle, and is placed in the
    // photo's iMCUs.
    BlockRegion Blocks;
    // One entry per iMCU of the region, row by row. Blocks outside the mask went through decoding
    // and encoding too, so they must not replace the photo's own.
    std::vector<bool> Changed;
};

// Draws on the pixels of the region the stamp may touch, given its blocks as they are; `coding`
// codes regions like the photo.
Result<RegionStamp> DrawOnBlocks(const JpegCoefficients& coding, const BlockRegion& original,
                                 const std::u16string& text, StampPlacement placement,
                                 const StampFont& font, DecodedPhoto& pixels) {
    const JpegLayout& layout = coding.Layout();
    std::vector<uint8_t> regionJpeg;
    // The region is written as a small JPEG so that the ordinary decoder can turn its blocks into
    // pixels; the rest of the photo is never decoded here.
    if (auto written = coding.WriteRegion(original, regionJpeg); !written) {
        return written.Failure();
    }
    if (auto decoded = DecodeJpeg(regionJpeg, DecodeExtent::FullImage, pixels); !decoded) {
        return decoded.Failure();
    }
    // DrawStamp paints over these pixels in place, so the copy must be taken first: comparing with
    // it is what tells the changed iMCUs.
    const std::vector<uint8_t> before(
        pixels.Pixels.Data(),
        pixels.Pixels.Data() + pixels.Stride * static_cast<size_t>(pixels.Height));
    const StampRecord area{original.McuX, original.McuY, original.McuColumns, original.McuRows, {}};
    // The pixel buffer starts at the region's corner while the placement speaks of the whole
    // photo. A region at McuX 5 with iMCUs 16 pixels wide starts at pixel 80.
    placement.OriginX = area.McuX * layout.McuWidth;
    placement.OriginY = area.McuY * layout.McuHeight;
    DrawStamp(pixels, text, placement, font);

    RegionStamp stamp;
    stamp.Changed = ChangedMcus(before, pixels, area, layout);
    // The area was only where the text might land; the record shrinks to the iMCUs really marked,
    // so fewer old blocks need keeping.
    stamp.Record = MarkedRectangle(stamp.Changed, area);
    if (stamp.Record.McuColumns == 0) {
        return stamp;
    }
    // Cut from the blocks read before drawing, not from pixels, so that removal puts back the
    // coefficients themselves without another round of rounding.
    if (auto written =
            coding.WriteRegion(CutRegion(original, layout, stamp.Record.McuX, stamp.Record.McuY,
                                         stamp.Record.McuColumns, stamp.Record.McuRows),
                               stamp.Record.OriginalBlocks);
        !written) {
        return written.Failure();
    }
    std::vector<uint8_t> encoded;
    // The pixels are coded with the photo's own coding and read back as coefficients, because both
    // roads replace blocks, not pixels.
    if (auto written = coding.EncodeLikeThis(pixels, encoded); !written) {
        return written.Failure();
    }
    auto stamped = JpegCoefficients::Read(encoded, JpegCoefficients::Arrays::Own);
    if (!stamped) {
        return stamped.Failure();
    }
    // In the encoded region the iMCUs count from 0,0; the next two lines move the copy to its
    // place in the photo, where the pasting and the splice expect it.
    stamp.Blocks = (*stamped)->Copy(0, 0, area.McuColumns, area.McuRows);
    stamp.Blocks.McuX = area.McuX;
    stamp.Blocks.McuY = area.McuY;
    return stamp;
}

// The placement is changed for the caller: the stored size set here is needed again by
// DrawOnBlocks, so this must run before it. A result with McuColumns 0 means there is nothing to
// draw.
StampRecord StampRectangle(const std::u16string& text, StampPlacement& placement,
                           const StampFont& font, const JpegLayout& layout) {
    placement.StoredWidth = layout.Width;
    placement.StoredHeight = layout.Height;
    return RectangleOf(StampArea(text, placement, font), layout);
}

// A stamp the splice drew and could not fit to the photo's tables, handed to the transcode, which
// would draw the same on the same blocks.
struct DrawnStamp {
    // The blocks as the splice read them, for the transcode to compare with its own reading before
    // it trusts Drawn.
    BlockRegion Original;
    // As drawn, before FitToTables altered any block.
    RegionStamp Drawn;
};

// Position counts as well as content, since the same blocks elsewhere would receive another part
// of the text. Plane counts are compared before the loop indexes both regions.
bool SameBlocks(const BlockRegion& a, const BlockRegion& b) {
    if (a.McuX != b.McuX || a.McuY != b.McuY || a.McuColumns != b.McuColumns ||
        a.McuRows != b.McuRows || a.Planes.size() != b.Planes.size()) {
        return false;
    }
    for (size_t c = 0; c < a.Planes.size(); ++c) {
        if (a.Planes[c].Columns != b.Planes[c].Columns ||
            a.Planes[c].Coefficients != b.Planes[c].Coefficients) {
            return false;
        }
    }
    return true;
}

// The region as the splice leaves it: the new blocks in the iMCUs the mask marks (row by row; an
// empty mask marks them all), the photo's own in the others.
BlockRegion AsLeft(const BlockRegion& original, const BlockRegion& stamp,
                   const std::vector<bool>& mask) {
    BlockRegion left = original;
    for (size_t c = 0; c < left.Planes.size(); ++c) {
        BlockRegion::Plane& plane = left.Planes[c];
        // Blocks per iMCU in this plane: 12 block columns over 6 iMCUs give 2. The inner max
        // avoids dividing by zero when nothing was drawn and the stamp has no iMCUs.
        const int across = std::max(1, plane.Columns / std::max(1, stamp.McuColumns));
        const int down = std::max(1, plane.Rows / std::max(1, stamp.McuRows));
        for (size_t block = 0; block * 64 < plane.Coefficients.size(); ++block) {
            // With 12 block columns, 6 iMCUs across and 2x2 blocks in each, block 27 is in column
            // 3 and row 2, so x is 1, y is 1 and the mask entry is 1 * 6 + 1 = 7.
            const int x = static_cast<int>(block) % plane.Columns / across;
            const int y = static_cast<int>(block) / plane.Columns / down;
            const auto mcu = static_cast<size_t>(y * stamp.McuColumns + x);
            if (mask.empty() || (mcu < mask.size() && mask[mcu])) {
                std::copy_n(stamp.Planes[c].Coefficients.begin() + static_cast<std::ptrdiff_t>(block * 64),
                            64, plane.Coefficients.begin() + static_cast<std::ptrdiff_t>(block * 64));
            }
        }
    }
    return left;
}

// The part of a region of blocks (McuX, McuY where it lies in the photo) that a record's
// rectangle covers.
BlockRegion RecordPart(const BlockRegion& region, const StampRecord& record) {
    // Only the planes are filled in; the caller gives the place to DigestOf separately.
    BlockRegion part;
    for (const BlockRegion::Plane& plane : region.Planes) {
        const int across = std::max(1, plane.Columns / std::max(1, region.McuColumns));
        const int down = std::max(1, plane.Rows / std::max(1, region.McuRows));
        BlockRegion::Plane cut{record.McuColumns * across, record.McuRows * down, {}};
        // Offsets in blocks from the region's corner: a region at McuX 10 and a record at McuX 12,
        // with 2 blocks across per iMCU, give 4. The region's McuX and McuY must therefore be set
        // before the call.
        const int left = (record.McuX - region.McuX) * across;
        const int top = (record.McuY - region.McuY) * down;
        for (int row = top; row < top + cut.Rows && row >= 0 && row < plane.Rows; ++row) {
            // Columns are clipped to the plane, so the iterators below stay inside its
            // coefficients.
            const int from = std::max(0, left);
            const int to = std::min(plane.Columns, left + cut.Columns);
            if (from < to) {
                const auto start = plane.Coefficients.begin() +
                                   static_cast<std::ptrdiff_t>((row * plane.Columns + from) * 64);
                cut.Coefficients.insert(cut.Coefficients.end(), start,
                                        start + static_cast<std::ptrdiff_t>((to - from) * 64));
            }
        }
        part.Planes.push_back(std::move(cut));
    }
    return part;
}

// The stamp's blocks are not as it left them: another program has been at the photo.
Result<> CheckLeftAs(const StampRecord& record, const BlockRegion& blocks,
                     const JpegLayout& layout) {
    // A record without a digest passes unchecked. With one, a mismatch stops the removal, because
    // the old blocks would otherwise be put into a picture they no longer belong to.
    if (record.LeftAs && DigestOf(blocks, layout, record.McuX, record.McuY) != *record.LeftAs) {
        return Damaged("the blocks under the stamp are not as it left them: the photo was turned, "
                       "cut or coded again since");
    }
    return {};
}

Result<> StampBySplice(std::span<const uint8_t> file, const std::u16string& text,
                       StampPlacement placement, const StampFont& font, DecodedPhoto& pixels,
                       std::vector<uint8_t>& output, std::optional<DrawnStamp>& unfitted) {
    auto splice = ScanSplice::Read(file);
    if (!splice) {
        return splice.Failure();
    }
    // libjpeg's reading of the header codes the new blocks, and must find nothing amiss in it.
    auto coding = JpegCoefficients::ReadCoding(file);
    if (!coding) {
        return coding.Failure();
    }
    // Unserved lets StampLosslessly go on to the transcode, which reports libjpeg's warnings to
    // the caller as damage.
    if (!(*coding)->Warnings().empty()) {
        return Error{.Kind = ErrorKind::Unserved, .Detail = "libjpeg finds damage in the header"};
    }
    const StampRecord area = StampRectangle(text, placement, font, (*splice)->Layout());
    RegionStamp stamp;
    // When the text touches no iMCU, the photo is still written, with a record that holds no
    // blocks.
    if (area.McuColumns > 0) {
        auto original = (*splice)->Blocks(area.McuX, area.McuY, area.McuColumns, area.McuRows);
        if (!original) {
            return original.Failure();
        }
        auto drawn = DrawOnBlocks(**coding, *original, text, placement, font, pixels);
        if (!drawn) {
            return drawn.Failure();
        }
        stamp = std::move(*drawn);
        // Fitting is needed only where the photo's Huffman tables may lack a code for a new block.
        if (!(*splice)->TablesCodeEveryBlock()) {
            // The fitting changes the blocks as drawn: the transcode, if it comes to that, takes
            // them as they were.
            RegionStamp asDrawn = stamp;
            const auto planes = (*coding)->Layout().Rgb ? ScanSplice::ColourPlanes::Rgb
                                                        : ScanSplice::ColourPlanes::YCbCr;
            if (auto fitted = (*splice)->FitToTables(stamp.Blocks, stamp.Changed, planes);
                !fitted) {
                // The original is moved out only on this failing path; on success AsLeft still
                // reads it below.
                unfitted = DrawnStamp{std::move(*original), std::move(asDrawn)};
                return fitted;
            }
            // Tells TakeOffBySplice that the tables must lose these codes again when the stamp
            // goes.
            stamp.Record.AddedTables = (*splice)->AddsTables();
        }
        // Must follow the fitting: the digest has to describe the blocks that end up in the file,
        // and fitting may change them.
        BlockRegion left = AsLeft(*original, stamp.Blocks, stamp.Changed);
        left.McuX = area.McuX;
        left.McuY = area.McuY;
        left.McuColumns = stamp.Blocks.McuColumns;
        left.McuRows = stamp.Blocks.McuRows;
        // The digest covers the record's rectangle alone, the same iMCUs that removal reads back.
        // It must be set before WithRecord turns the record into segments.
        stamp.Record.LeftAs = DigestOf(RecordPart(left, stamp.Record), (*splice)->Layout(),
                                       stamp.Record.McuX, stamp.Record.McuY);
    }
    if (auto written = (*splice)->Write(stamp.Blocks, stamp.Changed,
                                        WithRecord((*splice)->Segments(), stamp.Record), output);
        !written) {
        return written;
    }
    // Appended after the picture is written, since it belongs behind the new picture's end.
    CarryDataAfterPicture(file, (*splice)->PictureEnd(), output);
    return {};
}

Result<> StampByTranscode(std::span<const uint8_t> file, const std::u16string& text,
                          StampPlacement placement, const StampFont& font, DecodedPhoto& pixels,
                          std::vector<uint8_t>& output, std::vector<std::string>& damage,
                          std::optional<DrawnStamp> unfitted = std::nullopt) {
    auto photo = JpegCoefficients::Read(file);
    if (!photo) {
        return photo.Failure();
    }
    // At first only the rectangle the text may touch; the narrower record from the drawing
    // replaces it below.
    StampRecord record = StampRectangle(text, placement, font, (*photo)->Layout());
    if (record.McuColumns > 0) {
        BlockRegion original =
            (*photo)->Copy(record.McuX, record.McuY, record.McuColumns, record.McuRows);
        // What the splice drew holds where libjpeg reads the blocks it was drawn on alike.
        const bool same = unfitted && SameBlocks(unfitted->Original, original);
        // Reusing the splice's drawing saves a second decode and encode. Drawn is moved out only
        // if the blocks match; otherwise the stamp is drawn afresh on libjpeg's reading.
        auto drawn = same ? Result<RegionStamp>(std::move(unfitted->Drawn))
                          : DrawOnBlocks(**photo, original, text, placement, font, pixels);
        if (!drawn) {
            return drawn.Failure();
        }
        (*photo)->Paste(drawn->Blocks, drawn->Changed);
        record = std::move(drawn->Record);
        // Copied back after the paste, so the digest describes the mix of new and untouched blocks
        // that is about to be written.
        record.LeftAs =
            DigestOf((*photo)->Copy(record.McuX, record.McuY, record.McuColumns, record.McuRows),
                     (*photo)->Layout(), record.McuX, record.McuY);
    }
    if (auto written = (*photo)->Write(WithRecord((*photo)->Segments(), record), output);
        !written) {
        return written;
    }
    // Only this road reports damage; the splice turns away photos whose header gives warnings.
    damage = (*photo)->Warnings();
    CarryDataAfterPicture(file, (*photo)->PictureEnd(), output);
    return {};
}

// The blocks the record kept, in the photo's iMCUs.
Result<BlockRegion> RecordBlocks(const StampRecord& record, const JpegLayout& photo) {
    auto original = JpegCoefficients::Read(record.OriginalBlocks, JpegCoefficients::Arrays::Own);
    // A warning is enough to refuse: blocks recovered from damaged data would be put into the
    // photo as if they were the old ones.
    if (!original || !(*original)->Warnings().empty()) {
        return Damaged("its blocks cannot be read whole");
    }
    // Checked before the copy, which relies on the kept JPEG being as large as the record says.
    if (auto fits = CheckRecordFits(record, photo, (*original)->Layout()); !fits) {
        return fits.Failure();
    }
    BlockRegion blocks = (*original)->Copy(0, 0, record.McuColumns, record.McuRows);
    blocks.McuX = record.McuX;
    blocks.McuY = record.McuY;
    return blocks;
}

// A stamp that changed no iMCU leaves a record without blocks; removal then has only the record's
// segments to drop.
bool HasBlocks(const StampRecord& record) {
    return record.McuColumns > 0 && record.McuRows > 0;
}

Result<> TakeOffBySplice(std::span<const uint8_t> file, const StampRecord& record,
                         std::vector<uint8_t>& output) {
    // The codes the stamp added are left out with it, and the blocks put back are written with
    // the tables the photo had, which stop the writing where they lack a code. Where something
    // else has been at the photo's tables since, the transcode serves it, with tables of its own.
    const Error tablesChanged{.Kind = ErrorKind::Unserved,
                              .Detail = "the Huffman codes the stamp added are not as it left them"};
    auto splice = ScanSplice::Read(file);
    if (!splice) {
        return splice.Failure();
    }
    BlockRegion blocks;
    if (HasBlocks(record)) {
        auto kept = RecordBlocks(record, (*splice)->Layout());
        if (!kept) {
            return kept.Failure();
        }
        blocks = std::move(*kept);
        // The blocks as they stand now, read to be checked against the digest before the old ones
        // take their place.
        auto read = (*splice)->Blocks(record.McuX, record.McuY, record.McuColumns, record.McuRows);
        if (!read) {
            return read.Failure();
        }
        if (auto left = CheckLeftAs(record, *read, (*splice)->Layout()); !left) {
            return left;
        }
    }
    // Has to come before Write, which uses the tables. A refusal is Unserved, so TakeStampOff
    // turns to the transcode.
    if (record.AddedTables && !(*splice)->LeaveOutAddedTables()) {
        return tablesChanged;
    }
    // The empty mask marks every iMCU of the region, as all the kept blocks go back.
    if (auto written = (*splice)->Write(blocks, {}, WithoutRecord((*splice)->Segments()), output);
        !written) {
        return written;
    }
    CarryDataAfterPicture(file, (*splice)->PictureEnd(), output);
    return {};
}

Result<> TakeOffByTranscode(std::span<const uint8_t> file, const StampRecord& record,
                            std::vector<uint8_t>& output) {
    auto photo = ReadToUndo(file);
    if (!photo) {
        return photo.Failure();
    }
    if (HasBlocks(record)) {
        auto kept = RecordBlocks(record, (*photo)->Layout());
        if (!kept) {
            return kept.Failure();
        }
        // The check must precede the paste, which overwrites the very blocks it looks at.
        if (auto left = CheckLeftAs(record,
                                    (*photo)->Copy(record.McuX, record.McuY, record.McuColumns,
                                                   record.McuRows),
                                    (*photo)->Layout());
            !left) {
            return left;
        }
        (*photo)->Paste(*kept);
    }
    if (auto written = (*photo)->Write(WithoutRecord((*photo)->Segments()), output); !written) {
        return written;
    }
    CarryDataAfterPicture(file, (*photo)->PictureEnd(), output);
    return {};
}

// A failure of the splice that the transcode may not meet: anything but the splice's refusal of
// the photo. A record that does not fit the photo is damaged either way.
bool TranscodeMayServe(const Error& splice) {
    // Running out of memory is not retried, as the transcode holds the whole photo's coefficients.
    return splice.Kind != ErrorKind::DamagedStampRecord && splice.Kind != ErrorKind::OutOfMemory;
}

}  // namespace

Result<LosslessPath> StampLosslessly(std::span<const uint8_t> file, const std::u16string& text,
                                     StampPlacement placement, const StampFont& font,
                                     LosslessPaths paths, DecodedPhoto& region,
                                     std::vector<uint8_t>& output,
                                     std::vector<std::string>& damage) {
    // The splice road adds nothing to this list, so entries from an earlier photo would otherwise
    // remain.
    damage.clear();
    if (placement.Strip.Thickness > 0) {
        return StampStripLosslessly(file, text, placement, font, paths, region, output, damage);
    }
    std::optional<DrawnStamp> unfitted;
    if (paths == LosslessPaths::SpliceWherePossible) {
        // The drawing is left in unfitted only if fitting to the tables failed; after other
        // failures it stays empty and the transcode draws for itself.
        auto spliced = StampBySplice(file, text, placement, font, region, output, unfitted);
        if (spliced) {
            return LosslessPath::Splice;
        }
        if (!TranscodeMayServe(spliced.Failure())) {
            return spliced.Failure();
        }
    }
    // If this fails too, the caller gets this error, and the splice's is dropped.
    if (auto done = StampByTranscode(file, text, placement, font, region, output, damage,
                                     std::move(unfitted));
        !done) {
        return done.Failure();
    }
    return LosslessPath::Transcode;
}

Result<LosslessPath> TakeStampOff(std::span<const uint8_t> file, std::vector<uint8_t>& output,
                                  LosslessPaths paths) {
    DecodedPhoto header;
    // The record lies in the segments, so the header is enough to tell whether there is a stamp to
    // remove.
    if (auto decoded = DecodeJpeg(file, DecodeExtent::HeaderOnly, header); !decoded) {
        return decoded.Failure();
    }
    // Three outcomes are kept apart: a record that cannot be read is a failure, no record at all
    // is NotStamped, and a record goes on below.
    auto found = FindRecord(header.Segments);
    if (!found) {
        return found.Failure();
    }
    if (!found->has_value()) {
        return Error{.Kind = ErrorKind::NotStamped};
    }
    // Refers into found, which has to outlive every use of the record below.
    const StampRecord& record = **found;
    // A strip's removal has a single road, so the caller's paths are not consulted and the answer
    // is Transcode.
    if (record.OnStrip) {
        if (auto done = TakeStripOff(file, record, output); !done) {
            return done.Failure();
        }
        return LosslessPath::Transcode;
    }
    if (paths == LosslessPaths::SpliceWherePossible) {
        auto spliced = TakeOffBySplice(file, record, output);
        if (spliced) {
            return LosslessPath::Splice;
        }
        if (!TranscodeMayServe(spliced.Failure())) {
            return spliced.Failure();
        }
    }
    if (auto done = TakeOffByTranscode(file, record, output); !done) {
        return done.Failure();
    }
    return LosslessPath::Transcode;
}

}  // namespace stampora
