// Test entry point for tests that paint or measure text: they need a Qt GUI application. The
// platform is forced to offscreen so that the tests run without a display.

#include "tasks/task_pool.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    const pagemoor::TaskPool::SharedWorkersScope workers;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
