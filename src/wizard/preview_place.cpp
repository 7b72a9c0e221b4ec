#include "wizard/preview_place.h"

#include <algorithm>

namespace stampora {

namespace {

constexpr int Gap = 8;

// The room right and left of the wizard, on the screen.
int RoomRight(const QRect& wizard, const QRect& screen) {
    return screen.right() - wizard.right() - Gap;
}

int RoomLeft(const QRect& wizard, const QRect& screen) {
    return wizard.left() - screen.left() - Gap;
}

}  // namespace

PreviewPlace PlaceBesideWizard(const QRect& wizardFrame, const QSize& wanted, int smallestWidth,
                               const QRect& screen) {
    QRect wizard = wizardFrame;
    if (std::max(RoomRight(wizard, screen), RoomLeft(wizard, screen)) < smallestWidth &&
        screen.width() >= wizard.width() + Gap + smallestWidth) {
        // Over to the side with less room, so that the other has enough.
        wizard.moveLeft(RoomRight(wizard, screen) >= RoomLeft(wizard, screen)
                            ? screen.left()
                            : screen.right() - wizard.width() + 1);
    }
    const int right = RoomRight(wizard, screen), left = RoomLeft(wizard, screen);
    const bool onTheRight = right >= wanted.width() || (left < wanted.width() && right >= left);
    // Narrowed only where that keeps it off the wizard; covering it anyway, it keeps its size.
    const int room = onTheRight ? right : left;
    const int width = std::min(
        room >= smallestWidth ? std::min(room, wanted.width()) : wanted.width(), screen.width());
    const int height = std::min(wanted.height(), screen.height());
    QRect preview(0, 0, width, height);
    preview.moveTop(std::clamp(wizard.top(), screen.top(), screen.bottom() - height + 1));
    preview.moveLeft(onTheRight ? std::min(wizard.right() + 1 + Gap, screen.right() - width + 1)
                                : std::max(wizard.left() - Gap - width, screen.left()));
    return {preview, wizard.topLeft()};
}

}  // namespace stampora
