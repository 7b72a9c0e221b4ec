/*
 * Shows the given photos in a read-only, right-to-left table, one row each, filled once in the
 * constructor and fitted to its wrapped text when shown.
 */
#include "batch/failed_photos_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace stampora {

// The table's row count comes from photos, so the loop below fills each row once; the texts are
// copied into items, and the vector may go away afterwards.
FailedPhotosDialog::FailedPhotosDialog(const std::vector<NotStamped>& photos, QWidget* parent)
    : QDialog(parent), PhotoList(new QTableWidget(static_cast<int>(photos.size()), 2, this)) {
    setWindowTitle(QStringLiteral("عکس‌هایی که مهر نخوردند"));
    setLayoutDirection(Qt::RightToLeft);
    resize(640, 320);

    auto* heading = new QLabel(
        QStringLiteral(
            "این عکس‌ها مهر نخوردند و خودشان دست نخوردند:"),
        this);
    PhotoList->setHorizontalHeaderLabels({QStringLiteral("عکس"), QStringLiteral("دلیل")});
    PhotoList->verticalHeader()->hide();
    PhotoList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PhotoList->setSelectionBehavior(QAbstractItemView::SelectRows);
    PhotoList->setWordWrap(true);
    PhotoList->horizontalHeader()->resizeSection(0, 260);
    // The photo column starts at 260 pixels and the last column, the reason, takes the rest of the
    // width.
    PhotoList->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < static_cast<int>(photos.size()); ++row) {
        const auto& photo = photos[static_cast<size_t>(row)];
        PhotoList->setItem(row, 0, new QTableWidgetItem(photo.Path));
        PhotoList->setItem(row, 1, new QTableWidgetItem(photo.Reason));
    }

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("بستن"), QDialogButtonBox::AcceptRole);
    // The single button has the accept role, so closing with it ends the dialog as accepted.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(PhotoList);
    layout->addWidget(buttons);
}

// Each row as tall as its wrapped text, once the columns have their widths.
void FailedPhotosDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    PhotoList->resizeRowsToContents();
}

}  // namespace stampora
