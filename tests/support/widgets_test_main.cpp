// Test entry point for tests that show widgets and dialogs, on the offscreen platform.

#include "tasks/task_pool.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const pagemoor::TaskPool::SharedWorkersScope workers;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
