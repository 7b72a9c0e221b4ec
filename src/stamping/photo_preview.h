#pragma once

#include <QImage>
#include <QRectF>

#include <cstdint>
#include <optional>

#include "stamping/codec/decoded_photo.h"
#include "stamping/drawing/draw_stamp.h"
#include "stamping/process_photo.h"

namespace stampora {

// One photo with its stamp as the run would draw it, seen as a viewer shows it, at a size for the
// screen; nothing is written.
struct PhotoPreview {
    PhotoOutcome Outcome;  // the date and where it came from, the text, the warnings
    QImage Picture;        // turned by the photo's EXIF Orientation
    int32_t FullWidth = 0;  // the photo's own size, as shown
    int32_t FullHeight = 0;
    // Where the stamp's box stands in the picture, past its edges too; nothing when nothing is
    // drawn.
    std::optional<QRectF> StampBox;
};

// The drawn, reduced pixels turned as a viewer shows them (by the EXIF orientation, 1 to 8), with
// the longer side at most the one given.
QImage ShownPicture(DecodedPhoto& reduced, int exifOrientation, int32_t longerSide);

// The stamp's box, from the picture the layout was made in, to the picture ShownPicture gives.
QRectF BoxInShownPicture(const QRectF& box, const StampPlacement& placement, int exifOrientation,
                         const QImage& picture);

}  // namespace stampora
