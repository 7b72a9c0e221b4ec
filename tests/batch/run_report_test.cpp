// The end-of-run list: one row a photo, reasons that say what happened in Persian, paths that
// keep their left-to-right order inside the right-to-left sentences, and no reason cut short.

#include "batch/run_report_dialog.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "support/drawn_text.h"
#include "window_kit/path_text.h"
#include "window_kit/persian_text.h"

namespace stampora {
namespace {

QString Cell(const QTableView* list, int row, int column, int role = Qt::DisplayRole) {
    return list->model()->index(row, column).data(role).toString();
}

// The left-to-right reading of a name survives its Persian sentence: of two of its characters
// (by their places in the name, past its first, where a cursor stands between two runs), the
// first stands left of the second.
void ExpectReadsLeftToRight(const QString& shown, const QString& name, qsizetype first,
                            qsizetype second) {
    const qsizetype at = shown.indexOf(LeftToRightRun(name));
    ASSERT_GE(at, 0) << "not an isolated run: " << shown.toStdString();
    EXPECT_LT(testing::RightToLeftX(shown, at + 1 + first), testing::RightToLeftX(shown, at + 1 + second))
        << shown.toStdString() << " " << name.toStdString();
}

TEST(RunReport, APhotoWithManyWarningsIsOneRowWithEachReasonOnceAndEveryDetailInItsTooltip) {
    RunReport report;
    std::vector<Warning> warnings;
    for (int i = 0; i < 8; ++i) {
        warnings.push_back(
            {.Kind = WarningKind::DamagedData,
             .Detail = "Corrupt JPEG data: " + std::to_string(i) + " extraneous bytes"});
    }
    warnings.push_back(
        {.Kind = WarningKind::DamagedData, .Detail = "Corrupt JPEG data: 0 extraneous bytes"});
    warnings.push_back({.Kind = WarningKind::StampOutside, .Pixels = 12});
    report.AddWarned(QStringLiteral("/photos/damaged.jpg"), warnings);
    report.AddWarned(QStringLiteral("/photos/other.jpg"), {{.Kind = WarningKind::NothingDrawn}});

    RunReportDialog dialog(report, nullptr);
    ASSERT_EQ(dialog.WarnedList->model()->rowCount(), 2);
    const QString reasons = Cell(dialog.WarnedList, 0, 1);
    EXPECT_EQ(reasons.split('\n').size(), 2) << reasons.toStdString();
    EXPECT_EQ(reasons.count(PersianText(Warning{.Kind = WarningKind::DamagedData})), 1);
    EXPECT_TRUE(reasons.contains(PersianText(warnings.back())));
    const QString tooltip = Cell(dialog.WarnedList, 0, 1, Qt::ToolTipRole);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(tooltip.count(QStringLiteral("Corrupt JPEG data: %1 extraneous").arg(i)), 1);
    }
    EXPECT_EQ(Cell(dialog.WarnedList, 0, 0), LeftToRightRun(QStringLiteral("/photos/damaged.jpg")));
}

// What the system said, worded for the photographer.
TEST(RunReport, AVanishedPhotoAndAReadOnlyFolderSaySo) {
    struct Case {
        Error error;
        QString says;
    };
    const QString readOnly = QStringLiteral("فقط‌خواندنی");
    const Case cases[] = {
        {{.Kind = ErrorKind::CannotRead, .System = SystemCause::NotFound},
         QStringLiteral("عکس دیگر آنجا نیست")},
        {{.Kind = ErrorKind::CannotRead, .System = SystemCause::AccessDenied},
         QStringLiteral("اجازهٔ خواندن")},
        {{.Kind = ErrorKind::CannotRead, .System = SystemCause::InUse},
         QStringLiteral("برنامهٔ دیگری آن را باز نگه داشته است")},
        {{.Kind = ErrorKind::CannotWrite, .Path = "/out/a", .System = SystemCause::InUse},
         QStringLiteral("برنامهٔ دیگری آن را باز نگه داشته است")},
        {{.Kind = ErrorKind::CannotWrite, .Path = "/out/CON.jpg", .System = SystemCause::NameRefused},
         QStringLiteral("چنین نامی را نمی‌پذیرد")},
        {{.Kind = ErrorKind::CannotWrite, .Path = "/out/a", .System = SystemCause::AccessDenied},
         readOnly},
        {{.Kind = ErrorKind::CannotWrite, .Path = "/out/a", .System = SystemCause::ReadOnlyFileSystem},
         readOnly},
        {{.Kind = ErrorKind::CannotCreateFolder, .Path = "/out/a", .System = SystemCause::ReadOnlyFileSystem},
         readOnly},
        {{.Kind = ErrorKind::CannotCreateFolder, .Path = "/out/a", .System = SystemCause::AccessDenied},
         readOnly},
    };
    for (const auto& c : cases) {
        const QString text = PersianText(c.error);
        EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
    }
    // A disk that is full is not read-only.
    EXPECT_FALSE(PersianText(Error{.Kind = ErrorKind::CannotWrite,
                                   .Path = "/out/a",
                                   .System = SystemCause::NoSpace})
                     .contains(readOnly));
}

// Digits first, a folder's trailing slash, Persian and Latin in one name: each reads left to
// right where the list and its reasons show it.
TEST(RunReport, PathsAndNamesReadLeftToRightInsideTheirSentences) {
    const QString digitsFirst = QStringLiteral("32-lens_data.jpeg");
    const QString folder = QStringLiteral("tmp/ux/ro-out/phone/");
    const QString mixed = QStringLiteral("/photos/نوروز-IMG_0001.jpg");
    RunReport report;
    report.AddFailed(digitsFirst, {.Kind = ErrorKind::NotJpeg});
    report.AddFailed(mixed, {.Kind = ErrorKind::NotFound, .Path = mixed.toStdString()});
    report.AddWarned(digitsFirst, {{.Kind = WarningKind::NameTaken,
                                    .Path = digitsFirst.toStdString(),
                                    .Target = "32-lens_data (2).jpeg"}});
    const qsizetype two = 1, l = digitsFirst.indexOf('l');
    ExpectReadsLeftToRight(report.Failed[0].Path, digitsFirst, two, l);
    ExpectReadsLeftToRight(report.Warned[0].Reason, digitsFirst, two, l);
    ExpectReadsLeftToRight(report.Failed[1].Reason, mixed, mixed.indexOf(QChar(0x0648)),
                           mixed.indexOf('I'));
    const QString folderReason =
        PersianText(Error{.Kind = ErrorKind::CannotCreateFolder, .Path = folder.toStdString()});
    ExpectReadsLeftToRight(folderReason, folder, folder.indexOf('e'), folder.size() - 1);
    // No older mark that a sentence's direction can still move.
    EXPECT_FALSE(folderReason.contains(QChar(0x200E)));
}

// A list of a few rows shows each whole; one of thousands shows the chosen row whole under it,
// as the arrow keys move through it.
TEST(RunReport, NoReasonIsCutShort) {
    const std::string longFolder = "/photos/" + std::string(120, 'x') + "/2023";
    for (const int rows : {3, 600}) {
        SCOPED_TRACE(rows);
        RunReport report;
        for (int row = 0; row < rows; ++row) {
            report.AddFailed(QStringLiteral("/photos/%1.jpg").arg(row),
                             {.Kind = ErrorKind::NotFound, .Path = longFolder});
        }
        RunReportDialog dialog(report, nullptr);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTableView* list = dialog.FailedList;
        if (rows <= 500) {
            for (int row = 0; row < rows; ++row) {
                const int width = list->columnWidth(1) - 8;
                const QRect needed = list->fontMetrics().boundingRect(
                    QRect(0, 0, width, 100000), Qt::TextWordWrap | Qt::TextWrapAnywhere,
                    Cell(list, row, 1));
                EXPECT_GE(list->rowHeight(row), needed.height()) << row;
            }
            // A narrower window wraps the reasons again.
            const int before = list->rowHeight(0);
            const int widthBefore = list->columnWidth(1);
            dialog.resize(dialog.width() - 200, dialog.height());
            QTest::qWait(100);
            EXPECT_GT(list->rowHeight(0), before) << widthBefore << " " << list->columnWidth(1);
        }
        list->setFocus();
        EXPECT_TRUE(dialog.Details->toPlainText().contains(Cell(list, 0, 1)));
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_TRUE(dialog.Details->toPlainText().contains(QStringLiteral("/photos/2.jpg")));
        EXPECT_TRUE(dialog.Details->toPlainText().contains(QString::fromStdString(longFolder)));
        EXPECT_TRUE(dialog.Details->focusPolicy() & Qt::TabFocus);
        EXPECT_LE(dialog.width(), 640);  // the long path wraps, and does not widen the window
    }
}

}  // namespace
}  // namespace stampora
