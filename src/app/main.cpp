#include <QApplication>

#include "wizard/main_page.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    stampora::TMainPage mainPage;
    mainPage.show();
    return application.exec();
}
