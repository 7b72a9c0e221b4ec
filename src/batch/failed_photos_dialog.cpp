#include "batch/failed_photos_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace stampora {

FailedPhotosDialog::FailedPhotosDialog(const std::vector<NotStamped>& photos, QWidget* parent)
    : QDialog(parent), PhotoList(new QTreeWidget(this)) {
    setWindowTitle(QStringLiteral("عکس‌هایی که مهر نخوردند"));
    setLayoutDirection(Qt::RightToLeft);
    resize(640, 320);

    auto* heading = new QLabel(
        QStringLiteral(
            "این عکس‌ها مهر نخوردند و خودشان دست نخوردند:"),
        this);
    PhotoList->setColumnCount(2);
    PhotoList->setHeaderLabels({QStringLiteral("عکس"), QStringLiteral("دلیل")});
    PhotoList->setRootIsDecorated(false);
    PhotoList->setWordWrap(true);
    PhotoList->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    PhotoList->header()->setStretchLastSection(true);
    for (const auto& photo : photos) {
        auto* row = new QTreeWidgetItem(PhotoList, {photo.Path, photo.Reason});
        row->setToolTip(0, photo.Path);
        row->setToolTip(1, photo.Reason);
    }
    PhotoList->header()->resizeSection(0, 280);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("بستن"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(PhotoList);
    layout->addWidget(buttons);
}

}  // namespace stampora
