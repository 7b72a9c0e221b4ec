/*
 * Plays the wizard for tests of the progress window: a request for a run is a number left for the
 * other side to read, and waiting keeps the event loop turning.
 */
#include "support/fake_wizard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace stampora::testing {

FakeWizard::FakeWizard(QWidget* owner) : QDialog(owner, Qt::Window) {
    setWindowTitle(QStringLiteral("Stampora"));
    resize(686, 468);
}

void FakeWizard::AskForRun() {
    if (Items.empty()) {
        return;
    }
    // Set before close() ends a modal exec(), so whoever waits on ShowModally finds the request.
    startRequested_ = 1;
    close();
}

bool WaitUntil(const std::function<bool()>& condition, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

}  // namespace stampora::testing
