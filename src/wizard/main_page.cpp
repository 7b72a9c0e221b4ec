#include "wizard/main_page.h"

namespace stampora {

TMainPage::TMainPage(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Stampora"));
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(686, 468);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);
}

}  // namespace stampora
