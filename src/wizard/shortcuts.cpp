// The wizard from the keyboard: a shortcut for everything the mouse reaches, named in each
// control's tooltip and accessible description. Tab goes through each page's fields, then to the
// previous and next panels; the links are reached by their shortcuts.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

#include "window_kit/fitted_label.h"
#include "window_kit/pressable_labels.h"
#include "wizard/main_page.h"

namespace stampora {

namespace {

// Passes the key to the focused list, spin box or drop-down list, which pages with it.
bool GiveKeyToFocus(Qt::Key key) {
    QWidget* focus = QApplication::focusWidget();
    if (!qobject_cast<QAbstractItemView*>(focus) && !qobject_cast<QAbstractSpinBox*>(focus) &&
        !qobject_cast<QComboBox*>(focus)) {
        return false;
    }
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(focus, &press);
    QCoreApplication::sendEvent(focus, &release);
    return true;
}

void Name(QWidget* control, const QString& keys) {
    control->setToolTip(keys);
    control->setAccessibleDescription(keys);
}

}  // namespace

void TMainPage::BuildShortcuts() {
    // On one page only (0: any): what the keys do there.
    const auto bind = [this](std::initializer_list<QKeySequence> keys, int page, auto action) {
        for (const QKeySequence& key : keys) {
            auto* shortcut = new QShortcut(key, this);
            connect(shortcut, &QShortcut::activated, this, [this, page, action] {
                if (page == 0 || CurrentPage() == page) {
                    action();
                }
            });
        }
    };
    const auto next = [this] {
        if (CurrentPage() < 3) {
            Panel1Click();
        }
    };
    bind({QKeySequence(Qt::ALT | Qt::Key_N)}, 0, next);
    bind({QKeySequence(Qt::ALT | Qt::Key_P)}, 0, [this] { Panel3Click(); });
    // Page Down and Page Up turn the pages, but for a list or a spin box that has the focus:
    // there they keep their own meaning.
    bind({QKeySequence(Qt::Key_PageDown)}, 0, [this, next] {
        if (!GiveKeyToFocus(Qt::Key_PageDown)) {
            next();
        }
    });
    bind({QKeySequence(Qt::Key_PageUp)}, 0, [this] {
        if (!GiveKeyToFocus(Qt::Key_PageUp)) {
            Panel3Click();
        }
    });
    bind({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}, 3,
         [this] { Panel1Click(); });
    bind({QKeySequence(Qt::ALT | Qt::Key_F)}, 1, [this] { Label7Click(); });
    bind({QKeySequence(Qt::ALT | Qt::Key_C)}, 1, [this] { Label25Click(); });
    bind({QKeySequence(Qt::ALT | Qt::Key_O)}, 3, [this] { Label5Click(); });
    bind({QKeySequence(Qt::ALT | Qt::Key_L)}, 3, [this] { ClearListClick(); });
    bind({QKeySequence(Qt::ALT | Qt::Key_A)}, 0, [this] { Label9Click(); });
    bind({QKeySequence(Qt::ALT | Qt::Key_V)}, 0, [this] { OpenPreview(); });
    bind({QKeySequence(Qt::ALT | Qt::Key_R)}, 0, [this] { ResetChoicesClick(); });
    Name(Panel3, QStringLiteral("Alt+P, Page Up"));
    Name(Label7, QStringLiteral("Alt+F"));
    Name(Label25, QStringLiteral("Alt+C"));
    Name(Label5, QStringLiteral("Alt+O"));
    Name(ClearList, QStringLiteral("Alt+L"));
    Name(Label9, QStringLiteral("Alt+A"));
    Name(TextPagePreview, QStringLiteral("Alt+V"));
    Name(FilesPagePreview, QStringLiteral("Alt+V"));
    Name(ResetChoices, QStringLiteral("Alt+R"));
    // Return in a field must not press a button that happens to be the dialog's default.
    for (auto* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

// Next, or Run on the last page: its keys change with its caption.
void TMainPage::NameNextKeys() {
    Name(Panel1, CurrentPage() == 3 ? QStringLiteral("Ctrl+Enter") : QStringLiteral("Alt+N, Page Down"));
}

}  // namespace stampora
