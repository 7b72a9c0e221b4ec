/*
 * Turns a reduced, stamped photo into the picture a viewer shows, and carries the stamp's box from
 * layout coordinates into that picture, both by the same EXIF turn.
 */
#include "stamping/photo_preview.h"

#include <QTransform>

namespace stampora {

namespace {

QTransform StoredToShown(int orientation, qreal storedWidth, qreal storedHeight) {
    return ShownToStored(orientation, storedWidth, storedHeight).inverted();
}

}  // namespace

QImage ShownPicture(DecodedPhoto& reduced, int exifOrientation, int32_t longerSide) {
    const QImage stored = PixelsAsImage(reduced);
    // Orientations outside 2 to 8 leave the pixels unturned; copy() still gives the result pixels
    // of its own.
    QImage shown = exifOrientation >= 2 && exifOrientation <= 8
                       ? stored.transformed(
                             StoredToShown(exifOrientation, reduced.Width, reduced.Height))
                       : stored.copy();
    // Only shrinks: 1600x1200 with a limit of 800 becomes 800x600, while a smaller picture keeps
    // its size.
    if (std::max(shown.width(), shown.height()) > longerSide) {
        shown = shown.scaled(longerSide, longerSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return shown;
}

QRectF BoxInShownPicture(const QRectF& box, const StampPlacement& placement, int exifOrientation,
                         const QImage& picture) {
    const int shownOrientation = exifOrientation >= 2 && exifOrientation <= 8 ? exifOrientation : 1;
    const auto [fullWidth, fullHeight] =
        ShownSize(shownOrientation, placement.StoredWidth, placement.StoredHeight);
    // Qt applies the left factor first: layout to stored pixels, stored to shown, then full size
    // to picture size. The two orientations can differ, as the layout's is 1 when the stamp isn't
    // set upright.
    const QTransform toPicture =
        ShownToStored(placement.Orientation, placement.StoredWidth, placement.StoredHeight) *
        StoredToShown(shownOrientation, placement.StoredWidth, placement.StoredHeight) *
        QTransform::fromScale(qreal(picture.width()) / fullWidth,
                              qreal(picture.height()) / fullHeight);
    return toPicture.mapRect(box);
}

}  // namespace stampora
