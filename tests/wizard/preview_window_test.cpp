// The preview window beside the real wizard: the list's photos in the run's order, the date's
// source, every setting followed, an empty list, a photo picked by hand, a stamp past the edges.

#include "wizard/preview_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "support/drawn_text.h"
#include "support/fake_wizard.h"
#include "support/test_support.h"
#include "window_kit/path_text.h"
#include "window_kit/persian_text.h"
#include "wizard/main_page.h"
#include "wizard/preview_picture.h"
#include "wizard/preview_place.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;
using testing::SharedPhoto;
using testing::SyntheticKind;
using testing::TempFolder;
using testing::WaitUntil;
using testing::WriteFlatJpeg;

class PreviewWindowTest : public ::testing::Test {
  protected:
    PreviewWindowTest() : page_(nullptr) {}

    // Acts, then waits for the drawing that follows.
    void AndWait(const std::function<void()>& action) {
        QSignalSpy drawn(page_.Preview, &PreviewWindow::Drawn);
        action();
        ASSERT_TRUE(WaitUntil([&] { return drawn.count() > 0; }));
    }

    QString Name() const { return page_.Preview->PhotoName->text(); }
    QString DateFrom() const { return page_.Preview->DateFrom->text(); }
    QImage Picture() const { return page_.Preview->Picture->Picture(); }

    TempFolder temp_;
    TMainPage page_;
};

TEST_F(PreviewWindowTest, StepsThroughTheListInTheRunsOrderAndSaysWhereEachDateCameFrom) {
    fs::copy_file(SharedPhoto("drewnoakes/Canon EOS 450D.jpg"), temp_ / "Canon.jpg");
    WriteFlatJpeg(temp_ / "b.Marked.jpg", 64, 48, SyntheticKind::Rgb);  // passed over by a run
    WriteFlatJpeg(temp_ / "IMG_20240131_235959.jpg", 640, 480, SyntheticKind::Rgb);
    page_.WMDropFiles({temp_.Path()});
    page_.DateFromName->setChecked(true);
    AndWait([&] { page_.OpenPreview(); });

    EXPECT_TRUE(Name().contains(QStringLiteral("Canon.jpg")));
    EXPECT_TRUE(DateFrom().endsWith(PersianDateSource(DateSource::DateTimeOriginal)));
    EXPECT_NEAR(Picture().width() * 2848.0 / 4272, Picture().height(), 1);
    EXPECT_FALSE(page_.Preview->PreviousButton->isEnabled());
    AndWait([&] { page_.Preview->NextButton->click(); });
    EXPECT_TRUE(Name().contains(QStringLiteral("IMG_20240131_235959.jpg")));
    EXPECT_TRUE(DateFrom().endsWith(PersianDateSource(DateSource::FileName)));
    EXPECT_FALSE(page_.Preview->NextButton->isEnabled());
    AndWait([&] { page_.Preview->PreviousButton->click(); });
    EXPECT_TRUE(Name().contains(QStringLiteral("Canon.jpg")));

    // A list that changes starts again from its first photo.
    AndWait([&] { page_.ClearListClick(); });
    EXPECT_TRUE(Picture().isNull());
    EXPECT_FALSE(page_.Preview->NextButton->isEnabled());
    EXPECT_TRUE(page_.Preview->ChooseButton->isEnabled());
}

TEST_F(PreviewWindowTest, DrawsAgainOnEveryChangeOfEveryPage) {
    fs::copy_file(SharedPhoto("drewnoakes/Canon EOS 450D.jpg"), temp_ / "a.jpg");
    page_.WMDropFiles({temp_ / "a.jpg"});
    AndWait([&] { page_.OpenPreview(); });
    // Each change is drawn; each but the last two shows on this photo.
    const struct {
        const char* Name;
        std::function<void()> Change;
        bool Shows = true;
    } changes[] = {
        {"style", [&] { page_.StampStyleList->setCurrentIndex(3); }},
        {"size ratio", [&] { page_.AutoSizeAmount->setText(QStringLiteral("3")); }},
        {"top edge", [&] { page_.LTopLeft->click(); }},
        {"vertical margin", [&] { page_.FromTopMarg->setText(QStringLiteral("30")); }},
        {"right alignment", [&] { page_.AlignRight->click(); }},
        {"horizontal margin", [&] { page_.FromLeftMarg->setText(QStringLiteral("20")); }},
        {"template", [&] {
             page_.PreDefinedTextList->setCurrentIndex(4);
             emit page_.PreDefinedTextList->activated(4);
         }},
        {"Persian digits", [&] { page_.PersianDigits->click(); }},
        {"clock shift", [&] { page_.ShiftDays->setValue(400); }},
        {"exact calendar", [&] { page_.ExactCalendar->click(); }, false},
        {"size from the longer side, the width here", [&] { page_.SizeFromLongSide->click(); },
         false},
    };
    QImage before = Picture();
    for (const auto& change : changes) {
        SCOPED_TRACE(change.Name);
        AndWait(change.Change);
        const QImage after = Picture();
        EXPECT_EQ(after != before, change.Shows);
        before = after;
    }
}

TEST_F(PreviewWindowTest, AnEmptyListAsksForAPhotoAndThePickedOneStaysWhileTheListChanges) {
    AndWait([&] { page_.OpenPreview(); });
    EXPECT_TRUE(Picture().isNull());
    EXPECT_FALSE(page_.Preview->Picture->accessibleDescription().isEmpty());

    const fs::path picked = temp_ / "picked.jpg";
    fs::copy_file(SharedPhoto("drewnoakes/Blackberry Z10.jpg"), picked);
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
        auto* browser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(browser, nullptr);
        browser->selectFile(QString::fromStdString(picked.string()));
        static_cast<QDialog*>(browser)->accept();
    });
    AndWait([&] { page_.Preview->ChooseButton->click(); });
    EXPECT_TRUE(Name().contains(QStringLiteral("picked.jpg")));
    // Turned as a viewer shows it: the BlackBerry's 3264 x 1836 pixels stand upright.
    EXPECT_GT(Picture().height(), Picture().width());

    fs::copy_file(SharedPhoto("drewnoakes/Canon EOS 450D.jpg"), temp_ / "a.jpg");
    page_.WMDropFiles({temp_ / "a.jpg"});
    AndWait([&] { page_.PersianDigits->click(); });
    EXPECT_TRUE(Name().contains(QStringLiteral("picked.jpg")));
    // Stepping on goes through the list as it is now, never one it had before.
    page_.ClearListClick();
    AndWait([&] { page_.Preview->NextButton->click(); });
    EXPECT_TRUE(Picture().isNull());
}

TEST_F(PreviewWindowTest, AStampPastTheEdgeIsOutlinedWhereItWouldStandAndSaidInPersian) {
    fs::copy_file(SharedPhoto("drewnoakes/Canon EOS 450D.jpg"), temp_ / "a.jpg");
    page_.WMDropFiles({temp_ / "a.jpg"});
    page_.AutoSizeAmount->setText(QStringLiteral("4"));
    page_.FromTopMarg->setText(QStringLiteral("3"));
    AndWait([&] { page_.OpenPreview(); });
    EXPECT_TRUE(page_.Preview->Notes->text().contains(QStringLiteral("بیرون")));
    // The picture is fitted with room below it for the box's outline.
    const QRectF where = page_.Preview->Picture->PictureRect();
    EXPECT_GT(page_.Preview->Picture->height() - where.bottom(), 10);

    AndWait([&] { page_.FromTopMarg->setText(QStringLiteral("15")); });
    EXPECT_TRUE(page_.Preview->Notes->text().isEmpty());
}

// A name that starts with digits reads as it is written: its digits at its left, before the
// letters, in the right-to-left window; its path, in the tooltip, alike.
TEST_F(PreviewWindowTest, ADigitsFirstNameKeepsItsOrderInTheNameLine) {
    const fs::path photo = temp_ / "32-lens_data.jpeg";
    WriteFlatJpeg(photo, 64, 48, SyntheticKind::Rgb);
    page_.WMDropFiles({photo});
    AndWait([&] { page_.OpenPreview(); });
    const QString name = QStringLiteral("32-lens_data.jpeg");
    const QString shown = Name();
    ASSERT_TRUE(shown.contains(LeftToRightRun(name))) << shown.toStdString();
    EXPECT_EQ(page_.Preview->PhotoName->toolTip(), LeftToRightRun(photo));

    // As the label draws it: the "2" left of the "l".
    const QFont font = page_.Preview->PhotoName->font();
    const qsizetype at = shown.indexOf(name);
    EXPECT_LT(testing::RightToLeftX(shown, at + 1, font),
              testing::RightToLeftX(shown, at + name.indexOf('l'), font));
    if (const QString shots = qEnvironmentVariable("STAMPORA_SCREENSHOTS"); !shots.isEmpty()) {
        page_.Preview->grab().save(shots + QStringLiteral("/preview-digits-first.png"));
    }
}

// The preview opens beside the wizard on any screen that holds both, and only a screen too small
// for both lets them overlap; it always stays on the screen.
TEST(PreviewPlace, BesideTheWizardWheneverTheScreenHoldsBoth) {
    const QSize wizard(686, 468), wanted(720, 560);
    const int smallest = 440;
    struct Case {
        QRect screen;
        int wizardLeft;
        bool overlaps;
    };
    const Case cases[] = {
        {{0, 0, 1920, 1080}, 617, false},   // room on either side
        {{0, 0, 1920, 1080}, 1200, false},  // room on the left only
        {{0, 0, 1280, 800}, 297, false},    // centred, neither side has room: narrowed or moved
        {{0, 0, 1366, 768}, 340, false},
        {{1920, 0, 1280, 1024}, 2217, false},  // a second screen, at its right
        {{0, 0, 1024, 768}, 169, true},     // too small for both
        {{0, 0, 800, 600}, 57, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.width());
        const QRect before(QPoint(c.wizardLeft, c.screen.top() + 100), wizard);
        const PreviewPlace place = PlaceBesideWizard(before, wanted, smallest, c.screen);
        const QRect after(place.Wizard, wizard);
        EXPECT_TRUE(c.screen.contains(after)) << c.screen.width();
        EXPECT_TRUE(c.screen.contains(place.Preview));
        EXPECT_EQ(place.Preview.intersects(after), c.overlaps);
        EXPECT_GE(place.Preview.width(), std::min(smallest, c.screen.width()));
        EXPECT_LE(place.Preview.width(), wanted.width());
        if (c.screen.width() >= 2 * wanted.width() + wizard.width()) {
            EXPECT_EQ(place.Wizard, before.topLeft());  // nothing moves where both sides have room
            EXPECT_EQ(place.Preview.size(), wanted);
        }
    }
}

// The real windows, on the screen the tests have.
TEST_F(PreviewWindowTest, TheOpenedPreviewDoesNotCoverTheWizardWhenTheScreenHoldsBoth) {
    page_.show();
    AndWait([&] { page_.OpenPreview(); });
    const QRect screen = page_.screen()->availableGeometry();
    const bool room = screen.width() >= page_.frameGeometry().width() + 8 + 440;
    EXPECT_EQ(page_.Preview->frameGeometry().intersects(page_.frameGeometry()), !room)
        << screen.width();
    EXPECT_TRUE(screen.contains(page_.Preview->frameGeometry()));
}

}  // namespace
}  // namespace stampora
