// The wizard's keys, page by page: each key pressed on each page does its action where it
// belongs and nothing anywhere else. The dialogs a key opens are closed as they come up, and
// recorded.

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/fake_wizard.h"
#include "support/test_support.h"
#include "wizard/main_page.h"
#include "wizard/preview_window.h"

namespace stampora {
namespace {

using testing::SyntheticKind;
using testing::TempFolder;
using testing::WriteFlatJpeg;

// Goes by each group's own hidden flag, so the answer does not depend on the window being on
// screen. The third page is what remains when neither of the first two groups shows; its own group
// is not looked at.
int PageOf(const TMainPage& page) {
    if (!page.FontGroup->isHidden()) {
        return 1;
    }
    return !page.TextSetGroup->isHidden() ? 2 : 3;
}

// The modal dialog that came up, by what it is, closed at once.
std::string DialogName(QWidget* dialog) {
    if (qobject_cast<QFontDialog*>(dialog)) {
        return "font dialog";
    }
    if (qobject_cast<QColorDialog*>(dialog)) {
        return "colour dialog";
    }
    if (qobject_cast<QFileDialog*>(dialog)) {
        return "folder dialog";
    }
    if (qobject_cast<QMessageBox*>(dialog)) {
        return "about";
    }
    // A dialog of another kind keeps its class name, so it fails the comparison and says in the
    // message what came up.
    return std::string("dialog ") + dialog->metaObject()->className();
}

// What one key did on a fresh wizard standing on the page, with a photo in its list and a choice
// away from its start value.
std::set<std::string> Press(const TempFolder& temp, int onPage, int key,
                            Qt::KeyboardModifiers modifiers) {
    TMainPage page(nullptr);
    page.OutputFolder = temp / "out";
    page.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.WMDropFiles({temp / "photo.jpg"});
    // The wizard starts on page 1, so page 3 takes two steps forward.
    for (int i = 1; i < onPage; ++i) {
        page.Panel1Click();
    }
    // The size must differ from its start value before the key is pressed, or a reset could not be
    // told from no action: a start of 7 becomes 8, any other becomes 7.
    const QString startSize = page.AutoSizeAmount->text();
    page.AutoSizeAmount->setText(startSize == QStringLiteral("7") ? QStringLiteral("8")
                                                                  : QStringLiteral("7"));

    std::set<std::string> did;
    // A dialog run modally holds keyClick until it closes, so the closing has to come from a
    // timer, which still fires in the dialog's own event loop.
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&did] {
        // With no modal widget up the cast gives null, and the tick does nothing.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            did.insert(DialogName(dialog));
            dialog->reject();
        }
    });
    closer.start();
    QTest::keyClick(&page, static_cast<Qt::Key>(key), modifiers);
    QCoreApplication::processEvents();
    closer.stop();

    // A step is read from the page numbers: from page 2, ending on 3 is "next page" and ending on
    // 1 is "previous page".
    const int now = PageOf(page);
    if (now != onPage) {
        did.insert(now > onPage ? "next page" : "previous page");
    }
    if (page.StartRequested != 0) {
        did.insert("run");
    }
    // One photo was dropped in above, so an empty list means the key emptied it.
    if (page.ToMarkList->count() == 0) {
        did.insert("clear list");
    }
    if (page.AutoSizeAmount->text() == startSize) {
        did.insert("reset");
    }
    if (page.Preview->isVisible()) {
        did.insert("preview");
    }
    page.Preview->close();
    return did;
}

TEST(WizardShortcuts, EachKeyActsOnItsOwnPagesOnly) {
    TempFolder temp;
    WriteFlatJpeg(temp / "photo.jpg", 64, 48, SyntheticKind::Rgb);
    struct Key {
        const char* Name;
        int Code;
        Qt::KeyboardModifiers Modifiers;
        std::set<int> Pages;  // where it acts
        // Must be spelled exactly as Press or DialogName records it.
        const char* Does;
    };
    const Key keys[] = {
        {"Alt+F", Qt::Key_F, Qt::AltModifier, {1}, "font dialog"},
        {"Alt+C", Qt::Key_C, Qt::AltModifier, {1}, "colour dialog"},
        {"Alt+O", Qt::Key_O, Qt::AltModifier, {3}, "folder dialog"},
        {"Alt+L", Qt::Key_L, Qt::AltModifier, {3}, "clear list"},
        {"Alt+A", Qt::Key_A, Qt::AltModifier, {1, 2, 3}, "about"},
        {"Alt+V", Qt::Key_V, Qt::AltModifier, {1, 2, 3}, "preview"},
        {"Alt+R", Qt::Key_R, Qt::AltModifier, {1, 2, 3}, "reset"},
        {"Alt+N", Qt::Key_N, Qt::AltModifier, {1, 2}, "next page"},
        {"Alt+P", Qt::Key_P, Qt::AltModifier, {2, 3}, "previous page"},
        {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, {3}, "run"},
        {"Ctrl+Enter on the keypad", Qt::Key_Enter, Qt::ControlModifier, {3}, "run"},
    };
    // Eleven keys on three pages make 33 presses, each on a wizard of its own, so no key sees what
    // another left behind.
    for (const Key& key : keys) {
        for (int page = 1; page <= 3; ++page) {
            SCOPED_TRACE(std::string(key.Name) + " on page " + std::to_string(page));
            const std::set<std::string> expected =
                key.Pages.contains(page) ? std::set<std::string>{key.Does}
                                         : std::set<std::string>{};
            // The whole sets are compared, so a second, unexpected action fails as a missing one
            // does; Alt+N on page 3 must give an empty set.
            EXPECT_EQ(Press(temp, page, key.Code, key.Modifiers), expected);
        }
    }
}

}  // namespace
}  // namespace stampora
