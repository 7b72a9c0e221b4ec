#include "wizard/main_page.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace stampora {
namespace {

TEST(TMainPage, OpensAsAFixedRightToLeftWindowCalledStampora) {
    int argc = 1;
    char name[] = "wizard_tests";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    TMainPage page(nullptr);
    page.show();
    EXPECT_TRUE(page.isVisible());
    EXPECT_EQ(page.windowTitle(), QStringLiteral("Stampora"));
    EXPECT_EQ(page.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(page.size(), QSize(686, 468));
}

}  // namespace
}  // namespace stampora
