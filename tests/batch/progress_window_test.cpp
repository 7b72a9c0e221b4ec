// The progress window, as real widgets, driven through a stand-in wizard over real photos.

#include "batch/progress_window.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPointer>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <functional>

#include "batch/run_report_dialog.h"
#include "window_kit/fitted_label.h"
#include "window_kit/path_text.h"
#include "support/fake_wizard.h"
#include "support/test_support.h"

namespace stampora {

// Stands in for the desktop's handler of folder links.
class UrlRecorder : public QObject {
    Q_OBJECT

  public slots:
    // QDesktopServices finds this handler by its name, "Open", so it has to stay a slot taking a
    // single QUrl, in a class with Q_OBJECT. That macro in a .cpp file is also why the file ends
    // by including its own .moc.
    void Open(const QUrl& url) { Urls.push_back(url); }

  public:
    std::vector<QUrl> Urls;
};

namespace {

namespace fs = std::filesystem;
using testing::FakeWizard;
using testing::SyntheticKind;
using testing::TempFolder;
using testing::WaitUntil;
using testing::WriteFlatJpeg;

TEST(TPrsFrm, LooksAsDesigned) {
    TPrsFrm window;
    EXPECT_EQ(PrsFrm, &window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("در حال پردازش"));
    EXPECT_EQ(window.size(), QSize(462, 146));
    // Equal minimum and maximum sizes keep the user from resizing the window, so the fixed
    // positions checked below hold for as long as it is open.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);

    struct Case {
        FittedLabel* label;
        QString text;
        Qt::LayoutDirection direction;
        int edge;  // the right edge of a right-to-left label, the left edge of the others
    };
    const Case labels[] = {
        {window.Label1, QStringLiteral("تعداد پردازش شده:"), Qt::RightToLeft, 427},
        {window.HowMuch, QStringLiteral("-"), Qt::LeftToRight, 272},
        {window.Label3, QStringLiteral("تعداد کل:"), Qt::RightToLeft, 158},
        {window.CountOfJpg, QStringLiteral("۰"), Qt::LeftToRight, 30},
    };
    for (const auto& c : labels) {
        EXPECT_EQ(c.label->text(), c.text);
        EXPECT_EQ(c.label->layoutDirection(), c.direction) << c.text.toStdString();
        const QRect place = c.label->geometry();
        // QRect::right() is left + width - 1, one short of the real edge. A label at left 327 with
        // width 100 has right() 426, and the added 1 gives the 427 of the table.
        EXPECT_EQ(c.direction == Qt::RightToLeft ? place.right() + 1 : place.left(), c.edge)
            << c.text.toStdString();
        EXPECT_EQ(place.top(), 24);
    }
    // A longer count grows away from the kept edge.
    window.HowMuch->setText(QStringLiteral("12345"));
    EXPECT_EQ(window.HowMuch->geometry().left(), 272);

    // The bar spans 24 to 24 + 403 = 427, so its right end lines up with the right edge of Label1
    // above it.
    EXPECT_EQ(window.ProgressBar1->geometry(), QRect(24, 56, 403, 17));
    EXPECT_EQ(window.ProgressBar1->minimum(), 0);
    EXPECT_EQ(window.ProgressBar1->maximum(), 100);
    EXPECT_EQ(window.ProgressBar1->value(), 0);
    EXPECT_EQ(window.Button1->geometry(), QRect(24, 103, 75, 25));
    EXPECT_EQ(window.Button1->text(), QStringLiteral("انصراف"));
    EXPECT_EQ(window.ProgressBar1->nextInFocusChain(), window.Button1);
}

// Without a run the click has nothing to stop, which shows what the button does by itself. Two
// clicks still leave 1: the value is a flag, not a count of clicks, and the button stays enabled.
TEST(TPrsFrm, TheCancelButtonOnlySetsTheFlag) {
    TPrsFrm window;
    window.Button1->click();
    window.Button1->click();
    EXPECT_EQ(window.CancelRequested, 1);
    EXPECT_TRUE(window.Button1->isEnabled());
    EXPECT_EQ(window.HowMuch->text(), QStringLiteral("-"));
}

// Reads the display text of a cell. Words kept under another role, such as the tooltip, have to be
// asked for with that role.
QString Cell(QTableView* list, int row, int column) {
    return list->model()->index(row, column).data().toString();
}

// A camera photo whose data ends early: stamped, with the decoder's complaint as a warning.
std::vector<uint8_t> CutShortPhoto() {
    auto bytes = testing::ReadBytes(testing::SharedPhoto("drewnoakes/Sony DSC-HX5V (2).jpg"));
    // A JPEG's headers stand at the front, so dropping the last third costs picture data and
    // leaves the start readable. The product is taken before the division: 1000 bytes become 666.
    bytes.resize(bytes.size() * 2 / 3);
    return bytes;
}

class ProgressWindowRun : public ::testing::Test {
  protected:
    // The wizard is given the window's address and the window is then told of the wizard, so each
    // can reach the other before a test starts a run.
    ProgressWindowRun() : wizard_(&window_) {
        window_.SetWizard(&wizard_);
        wizard_.Settings.OutputFolder = temp_ / "out";
        // Made here because some tests list this folder without a run that could have created it.
        fs::create_directory(wizard_.Settings.OutputFolder);
        // The handler is registered for the whole process, not for this fixture, so the destructor
        // takes it back. While it stands, opening a folder reaches the recorder and no file
        // manager starts.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened_, "Open");
    }
    ~ProgressWindowRun() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    fs::path FolderOf(const std::string& name, int count) {
        // The name may have several levels: "Trip/2024" gives back the inner folder, and its
        // parent_path() is the folder to list.
        return testing::FolderOfPhotos(temp_ / name, count);
    }

    // The run step of the wizard, then the event loop until the wizard is back.
    bool RunAndWaitForTheWizard() {
        // The wizard is shown first because a run begins with it being hidden, and its return is
        // the sign that the run is over. This suits runs with nothing to report: a report dialog
        // holds the wizard back until it is accepted, and here nobody accepts it.
        wizard_.show();
        wizard_.AskForRun();
        return WaitUntil([this] { return wizard_.isVisible(); });
    }

    // Members are destroyed in reverse order, so the folder goes last, after the windows that work
    // on files in it. The window stands before the wizard, which is constructed with its address.
    TempFolder temp_;
    TPrsFrm window_;
    FakeWizard wizard_;

    UrlRecorder opened_;
};

TEST_F(ProgressWindowRun, HidingTheWizardForARunStartsItAndTheWizardComesBackWithAnEmptyList) {
    const auto folder = FolderOf("photos", 3);
    wizard_.Items = {folder};
    ASSERT_TRUE(RunAndWaitForTheWizard());
    EXPECT_TRUE(wizard_.Items.empty());
    EXPECT_EQ(wizard_.StartRequested(), 0);
    // The window is back to the texts it had when new, so the second run below starts from the
    // same state as the first.
    EXPECT_EQ(window_.HowMuch->text(), QStringLiteral("-"));
    EXPECT_EQ(window_.CountOfJpg->text(), QStringLiteral("۰"));
    EXPECT_EQ(window_.ProgressBar1->value(), 0);
    // The listed folder's own name is kept under the output folder: photos/1.jpg is written to
    // out/photos/1.jpg.
    EXPECT_EQ(testing::ListFiles(wizard_.Settings.OutputFolder),
              (std::vector<std::string>{"photos/1.jpg", "photos/2.jpg", "photos/3.jpg"}));
    // A second run from the same windows.
    wizard_.Items = {folder / "2.jpg"};
    wizard_.Settings.Where = Placement::NearOrig;
    ASSERT_TRUE(RunAndWaitForTheWizard());
    EXPECT_TRUE(fs::exists(folder / "2.jpg.Marked.jpg"));
}

TEST_F(ProgressWindowRun, FailuresAndWarningsAreCountedAndListedApartBeforeTheWizard) {
    const auto folder = FolderOf("photos", 2);
    // Two bytes that are no JPEG under a JPEG name: the walk takes the file by its name, and it
    // fails only when it is read.
    testing::WriteBytes(folder / "broken.jpg", {'n', 'o'});
    testing::WriteBytes(folder / "cut.jpg", CutShortPhoto());
    // A name ending in .Marked.jpg is taken for an earlier stamped copy. It belongs in neither
    // list and is the single file counted in PassedOverLine.
    fs::copy_file(folder / "2.jpg", folder / "2.jpg.Marked.jpg");
    wizard_.Items = {folder, temp_ / "gone"};
    wizard_.show();
    std::vector<std::pair<QString, QString>> countsShown;
    // Connected before the run is asked for, so that the first counts are caught too. The texts
    // are copied at each signal, since the labels change afterwards.
    QObject::connect(&window_, &TPrsFrm::CountsShown, [&] {
        countsShown.emplace_back(window_.HowManyFailed->text(), window_.HowManyWarned->text());
    });
    wizard_.AskForRun();
    RunReportDialog* report = nullptr;
    // The condition assigns and tests at once: findChild gives null until the window has its
    // report, and the wait runs the event loop in between.
    ASSERT_TRUE(WaitUntil([&] { return (report = window_.findChild<RunReportDialog*>()); }));
    EXPECT_FALSE(wizard_.isVisible());
    // In list order: broken.jpg fails, cut.jpg is stamped with a warning, "gone" gives nothing.
    // In Persian digits, as the wizard shows its numbers.
    const std::vector<std::pair<QString, QString>> expected = {
        {"۰", "۰"}, {"۱", "۰"}, {"۱", "۱"}, {"۲", "۱"}};
    // Five items give only four pairs: 1.jpg and 2.jpg succeed, change neither number and so leave
    // no pair of their own.
    EXPECT_EQ(countsShown, expected);

    ASSERT_EQ(report->FailedList->model()->rowCount(), 2);
    EXPECT_TRUE(Cell(report->FailedList, 0, 0).contains(QStringLiteral("broken.jpg")));
    EXPECT_TRUE(Cell(report->FailedList, 0, 1).contains(QStringLiteral("JPEG")));
    EXPECT_TRUE(Cell(report->FailedList, 1, 1).contains(QStringLiteral("پیدا نشد")));
    // One row for the photo, however often the decoder complained; its words in the tooltip.
    ASSERT_EQ(report->WarnedList->model()->rowCount(), 1);
    EXPECT_TRUE(Cell(report->WarnedList, 0, 0).contains(QStringLiteral("cut.jpg")));
    EXPECT_EQ(Cell(report->WarnedList, 0, 1).count(QStringLiteral("آسیب دیده")), 1);
    // The decoder's English words are kept for whoever needs them, but only in the tooltip; the
    // cell itself stays Persian.
    EXPECT_TRUE(report->WarnedList->model()->index(0, 1).data(Qt::ToolTipRole).toString().contains(
        QStringLiteral("Corrupt JPEG data")));
    EXPECT_TRUE(report->FailedHeading->isVisible() && report->WarnedHeading->isVisible());
    EXPECT_TRUE(report->PassedOverLine->isVisible());
    EXPECT_TRUE(report->PassedOverLine->text().startsWith(QStringLiteral("۱ ")));
    report->accept();
    EXPECT_TRUE(WaitUntil([this] { return wizard_.isVisible(); }));
    EXPECT_TRUE(wizard_.Items.empty());
}

TEST_F(ProgressWindowRun, ARunWithOnlyWarningsListsThemAndNoFailures) {
    const auto folder = FolderOf("photos", 1);
    // Replaces the folder's only photo, so nothing in this run can fail or be passed over.
    testing::WriteBytes(folder / "1.jpg", CutShortPhoto());
    wizard_.Items = {folder};
    wizard_.show();
    wizard_.AskForRun();
    RunReportDialog* report = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (report = window_.findChild<RunReportDialog*>()); }));
    // isVisibleTo asks whether the widget would show once the report does, so the answer does not
    // depend on the dialog being on the screen already.
    EXPECT_FALSE(report->FailedHeading->isVisibleTo(report));
    EXPECT_FALSE(report->FailedList->isVisibleTo(report));
    EXPECT_TRUE(report->WarnedList->isVisibleTo(report));
    EXPECT_GE(report->WarnedList->model()->rowCount(), 1);
    EXPECT_FALSE(report->PassedOverLine->isVisibleTo(report));
    report->accept();
    EXPECT_TRUE(WaitUntil([this] { return wizard_.isVisible(); }));
}

TEST_F(ProgressWindowRun, TheOutputFolderIsOpenedOnlyAfterACompletedRunThatAsksForIt) {
    struct Case {
        bool openAfterRun;
        RunEnd end;
        bool opened;
    };
    const Case cases[] = {{true, RunEnd::Completed, true},
                          {true, RunEnd::Cancelled, false},
                          {false, RunEnd::Completed, false},
                          {false, RunEnd::Cancelled, false}};
    for (const auto& c : cases) {
        // One recorder serves all the cases, so a link left from the case before would be counted
        // again.
        opened_.Urls.clear();
        wizard_.OpenAfterRun = c.openAfterRun;
        // Called directly, without a run, so that only the setting and the way the run ended
        // decide the outcome.
        window_.FinishRun(c.end);
        EXPECT_EQ(opened_.Urls.size(), c.opened ? 1u : 0u);
        if (c.opened) {
            EXPECT_EQ(opened_.Urls[0].toLocalFile().toStdString(),
                      wizard_.Settings.OutputFolder.string());
        }
    }
}

// A desktop with no file manager: no handler for folders, nothing on the PATH to open one.
TEST_F(ProgressWindowRun, AnOutputFolderThatCannotBeOpenedIsToldInPersianOverTheWizard) {
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    const QByteArray path = qgetenv("PATH");
    // The test's own folder holds no programs, so no opener is found by name. The two variables
    // below are cleared as well, because they could name a browser by its full path, which PATH
    // does not hide.
    qputenv("PATH", QByteArray::fromStdString(temp_.Path().string()));
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
    wizard_.OpenAfterRun = true;
    wizard_.show();
    window_.FinishRun(RunEnd::Completed);
    // Put back before the first ASSERT, which leaves the test function when it fails and would
    // skip a later restore.
    qputenv("PATH", path);
    QMessageBox* message = nullptr;
    // The box is looked for under the wizard, not the progress window, because the wizard is what
    // the user sees after a run.
    ASSERT_TRUE(WaitUntil([&] { return (message = wizard_.findChild<QMessageBox*>()); }));
    EXPECT_TRUE(message->text().contains(LeftToRightRun(wizard_.Settings.OutputFolder)))
        << message->text().toStdString();
    EXPECT_EQ(message->parentWidget(), &wizard_);
    EXPECT_TRUE(message->isVisible());
    message->accept();
}

TEST_F(ProgressWindowRun, ActivationStartsARunOnlyWhenTheWizardAskedForOne) {
    wizard_.Items = {FolderOf("photos", 1)};
    window_.FormActivate();
    // The condition is never true, so this only lets the event loop run until the limit. A run
    // started by mistake would have that time to show itself.
    WaitUntil([] { return false; }, 300);
    EXPECT_EQ(wizard_.Items.size(), 1u);  // no run ended, so nothing cleared the list
    EXPECT_TRUE(testing::ListFiles(wizard_.Settings.OutputFolder).empty());
}

// After each run the wizard hears what became of it; photos that failed because of the output
// folder are one row with their count, and no row carries the system's English.
TEST_F(ProgressWindowRun, TheWizardHearsOfEachRunAndFailuresAboutTheRunAreOneRow) {
    const auto folder = FolderOf("photos", 12);
    testing::WriteBytes(folder / "broken.jpg", {'n', 'o'});
    wizard_.Items = {folder};
    // A file where the run would make the folder of its photos: no photo can be written.
    const fs::path blocked = wizard_.Settings.OutputFolder / "photos";
    // The run needs a folder at out/photos, and a plain file of that name makes creating it fail
    // for each of the 12 photos alike.
    testing::WriteBytes(blocked, {'x'});
    wizard_.show();
    wizard_.AskForRun();
    RunReportDialog* report = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (report = window_.findChild<RunReportDialog*>()); }));
    // Thirteen failures make two rows: the 12 photos stopped by the output folder share one, and
    // broken.jpg, which fails by itself, has the other.
    ASSERT_EQ(report->FailedList->model()->rowCount(), 2);
    QString rows;
    for (int row = 0; row < 2; ++row) {
        // The rows are joined into one text because the test does not fix which of the two comes
        // first.
        rows += Cell(report->FailedList, row, 0) + " | " + Cell(report->FailedList, row, 1) + "\n";
        EXPECT_FALSE(Cell(report->FailedList, row, 1).contains(QStringLiteral("exists")));
    }
    EXPECT_TRUE(rows.contains(QStringLiteral("۱۲ عکس"))) << rows.toStdString();
    report->accept();
    ASSERT_TRUE(WaitUntil([this] { return wizard_.isVisible(); }));
    ASSERT_EQ(wizard_.LastRuns.size(), 1u);
    EXPECT_EQ(wizard_.LastRuns[0].Stamped, 0);
    // The summary counts photos, not rows: 12 + 1 = 13, though the list showed two rows.
    EXPECT_EQ(wizard_.LastRuns[0].Failed, 13);
    EXPECT_FALSE(wizard_.LastRuns[0].Cancelled);

    // Both causes of failure have to go, or the second run would end in a report and the wait for
    // the wizard would not succeed.
    fs::remove(blocked);
    fs::remove(folder / "broken.jpg");
    wizard_.Items = {folder};
    ASSERT_TRUE(RunAndWaitForTheWizard());
    ASSERT_EQ(wizard_.LastRuns.size(), 2u);
    EXPECT_EQ(wizard_.LastRuns[1].Stamped, 12);
    EXPECT_EQ(wizard_.LastRuns[1].Failed, 0);
    EXPECT_EQ(wizard_.LastRuns[1].Total, 12);
}

// A tmpfs of its own, mounted read-only once filled: as root, the one place a write is refused.
class ReadOnlyPlace {
  public:
    ReadOnlyPlace(const fs::path& where, const fs::path& photos) : where_(where) {
        fs::create_directories(where);
        // Mounting needs privileges. When it is refused both flags stay false, nothing is copied
        // or remounted, and the test skips itself.
        mounted_ = mount("tmpfs", where.c_str(), "tmpfs", 0, "size=8m") == 0;
        if (mounted_ && !photos.empty()) {
            // The photos have to be copied in now, while the mount still accepts writes; the
            // remount below keeps the files and refuses new ones.
            fs::copy(photos, where / photos.filename(), fs::copy_options::recursive);
        }
        readOnly_ = mounted_ && mount("tmpfs", where.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                                      "size=8m") == 0;
    }
    ~ReadOnlyPlace() {
        if (mounted_) {
            // MNT_DETACH takes the mount out of the tree even if something still has a file open
            // there, so the temporary folder around it can be removed.
            umount2(where_.c_str(), MNT_DETACH);
        }
    }
    bool ReadOnly() const { return readOnly_; }

  private:
    fs::path where_;
    // Kept apart from readOnly_ because a mount whose second step failed still has to be
    // unmounted.
    bool mounted_ = false;
    bool readOnly_ = false;
};

// Real runs into a read-only place: a new folder for the photos, and beside the originals.
TEST_F(ProgressWindowRun, AReadOnlyFolderIsNamedReadOnlyInTheList) {
    const auto photos = FolderOf("photos", 2);
    for (const Placement where : {Placement::InNewPath, Placement::NearOrig}) {
        SCOPED_TRACE(static_cast<int>(where));
        // Each placement gets a mount point of its own, named by the enum's number, so the two
        // passes share no folder.
        const fs::path place = temp_ / ("read-only-" + std::to_string(static_cast<int>(where)));
        // Beside the originals means the originals themselves must lie in the read-only place. For
        // a new folder they stay outside, and the empty path means that nothing is copied.
        ReadOnlyPlace readOnly(place, where == Placement::NearOrig ? photos : fs::path());
        if (!readOnly.ReadOnly()) {
            // The skip returns from the whole test, not just from this pass of the loop.
            GTEST_SKIP() << "this machine cannot mount a read-only tmpfs here";
        }
        wizard_.Settings.Where = where;
        wizard_.Settings.OutputFolder = place;
        wizard_.Items = {where == Placement::NearOrig ? place / "photos" : photos};
        wizard_.show();
        wizard_.AskForRun();
        RunReportDialog* report = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (report = window_.findChild<RunReportDialog*>()); }));
        ASSERT_GE(report->FailedList->model()->rowCount(), 1);
        for (int row = 0; row < report->FailedList->model()->rowCount(); ++row) {
            EXPECT_TRUE(Cell(report->FailedList, row, 1).contains(QStringLiteral("فقط‌خواندنی")))
                << Cell(report->FailedList, row, 1).toStdString();
        }
        // The pointer turns null when the dialog is deleted. Waiting for that as well as for the
        // wizard matters because the next pass searches the same window, and findChild could hand
        // it this old report.
        const QPointer<RunReportDialog> closing(report);
        report->accept();
        ASSERT_TRUE(WaitUntil([&] { return wizard_.isVisible() && closing.isNull(); }));
    }
}

// The cancel button, and Escape where the window's focus is (on that button), each end a run of
// many photos as cancelled.
TEST_F(ProgressWindowRun, ACancelledRunSaysHowFarItGot) {
    const std::pair<std::string, std::function<void()>> ways[] = {
        {"button", [this] { window_.Button1->click(); }},
        {"escape", [this] { QTest::keyClick(window_.Button1, Qt::Key_Escape); }}};
    for (const auto& [way, cancel] : ways) {
        SCOPED_TRACE(way);
        // A thousand photos leave the run far from its end when the cancel arrives. The folder is
        // named after the way of cancelling, so each pass has its own output to count.
        wizard_.Items = {FolderOf(way, 1000)};
        wizard_.show();
        wizard_.AskForRun();
        // The idle "-" is no number, and toInt gives 0 for it, so the wait goes on until two
        // photos have really been counted.
        ASSERT_TRUE(WaitUntil([this] { return QLocale(QLocale::Persian, QLocale::Iran).toInt(window_.HowMuch->text()) >= 2; }));
        cancel();
        ASSERT_TRUE(WaitUntil([this] { return wizard_.isVisible(); }));
        // Each run adds a summary, so the last one belongs to the run just cancelled.
        const RunSummary& run = wizard_.LastRuns.back();
        EXPECT_TRUE(run.Cancelled);
        EXPECT_GE(run.Stamped, 2);
        EXPECT_LT(run.Stamped, 1000);
        // The files on disk match the count exactly: the cancel left neither a half-written file
        // nor a stamped photo that was not counted.
        EXPECT_EQ(static_cast<int64_t>(
                      testing::ListFiles(wizard_.Settings.OutputFolder / way).size()),
                  run.Stamped);
    }
}

// Nothing the run met vanishes without a word: a file named in the list that is no photo is a row
// of its own, a photo stamped with a stand-in date is a warned one, and the pictures of other
// kinds and the folder whose photos are all in sub-folders are told of under the lists.
TEST_F(ProgressWindowRun, NothingTheRunMetVanishesWithoutAWord) {
    const auto folder = FolderOf("photos", 1);
    testing::WriteBytes(folder / "b.png", {0x89, 'P', 'N', 'G'});
    testing::WriteBytes(folder / "c.WEBP", {'x'});
    testing::WriteBytes(folder / "d.png", {'x'});
    // A generated JPEG without a date of its own, so the stamp falls back on the file's
    // modification time and the photo is listed as warned.
    WriteFlatJpeg(folder / "undated.jpg", 640, 480, SyntheticKind::Rgb);
    // The same kind of file as b.png, but listed by itself: the user asked for it, so it becomes a
    // failure instead of a note.
    testing::WriteBytes(temp_ / "screenshot.png", {0x89, 'P', 'N', 'G'});
    // Listing the parent gives a folder whose only photo is one level down, out of reach while
    // sub-folders are not included.
    const fs::path trip = FolderOf("Trip/2024", 1).parent_path();
    wizard_.Items = {temp_ / "screenshot.png", folder, trip};
    wizard_.show();
    wizard_.AskForRun();
    RunReportDialog* report = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (report = window_.findChild<RunReportDialog*>()); }));

    ASSERT_EQ(report->FailedList->model()->rowCount(), 1);
    EXPECT_TRUE(Cell(report->FailedList, 0, 0).contains(QStringLiteral("screenshot.png")));
    EXPECT_TRUE(Cell(report->FailedList, 0, 1).contains(
        QStringLiteral("این پرونده عکسی نیست که برنامه بشناسد")));
    ASSERT_EQ(report->WarnedList->model()->rowCount(), 1);
    EXPECT_TRUE(Cell(report->WarnedList, 0, 0).contains(QStringLiteral("undated.jpg")));
    EXPECT_TRUE(Cell(report->WarnedList, 0, 1).contains(
        QStringLiteral("تاریخ عکاسی در عکس نبود؛ تاریخ آخرین دستکاری پرونده به کار رفت")));
    const QString notes = report->WalkNotesLine->text();
    EXPECT_TRUE(report->WalkNotesLine->isVisible());
    // The three are b.png, c.WEBP and d.png. The screenshot is not among them, as it already has a
    // row in the failed list.
    EXPECT_TRUE(notes.contains(QStringLiteral("۳ تصویر"))) << notes.toStdString();
    // U+2066 is the left-to-right isolate. It keeps a Latin word in its place inside the
    // right-to-left sentence, so the expected text must contain it between the number and the
    // name.
    EXPECT_TRUE(notes.contains(QStringLiteral("۱ ") + QChar(0x2066) + QStringLiteral("WEBP")))
        << notes.toStdString();
    EXPECT_TRUE(notes.contains(QStringLiteral("۲ ") + QChar(0x2066) + QStringLiteral("PNG")))
        << notes.toStdString();
    EXPECT_TRUE(notes.contains(QString::fromStdString(trip.string()))) << notes.toStdString();
    // The note names the wizard's setting for including sub-folders, so the user learns how to
    // reach the photos under Trip.
    EXPECT_TRUE(notes.contains(QStringLiteral("«شامل زیرپوشه‌ها»"))) << notes.toStdString();
    report->accept();
    ASSERT_TRUE(WaitUntil([this] { return wizard_.isVisible(); }));
    ASSERT_EQ(wizard_.LastRuns.size(), 1u);
    // These are 1.jpg and undated.jpg. A warned photo is stamped too, so undated.jpg counts both
    // here and under Warned, while the photo under Trip counts nowhere.
    EXPECT_EQ(wizard_.LastRuns[0].Stamped, 2);
    EXPECT_EQ(wizard_.LastRuns[0].Failed, 1);
    EXPECT_EQ(wizard_.LastRuns[0].Warned, 1);
}

}  // namespace
}  // namespace stampora

#include "progress_window_test.moc"
