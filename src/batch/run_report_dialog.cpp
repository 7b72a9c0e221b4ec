#include "batch/run_report_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace stampora {

namespace {

QTableWidget* NoteList(const std::vector<PhotoNote>& notes, QWidget* parent) {
    auto* list = new QTableWidget(static_cast<int>(notes.size()), 2, parent);
    list->setHorizontalHeaderLabels({QStringLiteral("عکس"), QStringLiteral("دلیل")});
    list->verticalHeader()->hide();
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setWordWrap(true);
    list->horizontalHeader()->resizeSection(0, 260);
    list->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < static_cast<int>(notes.size()); ++row) {
        const auto& note = notes[static_cast<size_t>(row)];
        list->setItem(row, 0, new QTableWidgetItem(note.Path));
        list->setItem(row, 1, new QTableWidgetItem(note.Reason));
    }
    return list;
}

// A heading and its list, shown only when the list has anything in it.
void AddSection(QVBoxLayout* layout, QLabel* heading, QTableWidget* list, bool shown) {
    layout->addWidget(heading);
    layout->addWidget(list, 1);
    heading->setVisible(shown);
    list->setVisible(shown);
}

}  // namespace

RunReportDialog::RunReportDialog(const RunReport& report, QWidget* parent)
    : QDialog(parent),
      FailedHeading(new QLabel(
          QStringLiteral("این عکس‌ها مهر نخوردند و خودشان دست نخوردند:"), this)),
      FailedList(NoteList(report.Failed, this)),
      WarnedHeading(new QLabel(
          QStringLiteral("این عکس‌ها مهر خوردند، اما با هشدار:"), this)),
      WarnedList(NoteList(report.Warned, this)),
      PassedOverLine(new QLabel(this)) {
    setWindowTitle(QStringLiteral("گزارش پایان کار"));
    setLayoutDirection(Qt::RightToLeft);
    resize(640, report.Failed.empty() || report.Warned.empty() ? 320 : 480);

    PassedOverLine->setText(
        QString::number(report.PassedOver) +
        QStringLiteral(" رونوشت مهرخورده (با نامی که به ") + QChar(0x200E) +
        QStringLiteral(".Marked.jpg") + QChar(0x200E) +
        QStringLiteral(" پایان می‌یابد) در پوشه‌ها بود و دوباره مهر نخورد."));
    PassedOverLine->setWordWrap(true);
    PassedOverLine->setVisible(report.PassedOver > 0);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("بستن"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    AddSection(layout, FailedHeading, FailedList, !report.Failed.empty());
    AddSection(layout, WarnedHeading, WarnedList, !report.Warned.empty());
    layout->addWidget(PassedOverLine);
    layout->addWidget(buttons);
}

// Each row as tall as its wrapped text, once the columns have their widths.
void RunReportDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FailedList->resizeRowsToContents();
    WarnedList->resizeRowsToContents();
}

}  // namespace stampora
