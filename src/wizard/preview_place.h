#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace stampora {

// Where the preview window opens: beside the wizard, on the side of the screen with room, so
// that it never covers the wizard's list. Narrowed down to its smallest width when a side is
// short of room; where neither side has that much, the wizard moves over to make it; only a
// screen too small for both lets them overlap, and the preview then keeps its size.
struct PreviewPlace {
    QRect Preview;
    QPoint Wizard;  // the wizard's frame's top left, moved or not
};

PreviewPlace PlaceBesideWizard(const QRect& wizardFrame, const QSize& wanted, int smallestWidth,
                               const QRect& screen);

}  // namespace stampora
