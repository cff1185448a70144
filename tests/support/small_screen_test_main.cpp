// Test entry point of the tests that draw pages: a Qt GUI application on the offscreen platform,
// and the small test screen, whose round measures make page arithmetic easy to check: 1024 pixels
// over 320 mm across (3.2 pixels per millimetre), 768 over 240 mm down, 96 dots per inch.

#include "tasks/task_pool.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("PAGEMOOR_SCREEN", "1024,768,320,240,96", 1);
    QGuiApplication app(argc, argv);
    const pagemoor::TaskPool::SharedWorkersScope workers;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
