// folivo: shows the pages in image/ beside the program, full screen, one at a time.

#include "lang/lang.h"
#include "platform/process_memory.h"
#include "tasks/task_pool.h"
#include "viewer/viewer_window.h"

#include <QApplication>

int main(int argc, char** argv) {
    pagemoor::ReturnLargeBlocksToTheSystem();
    QApplication app(argc, argv);
    const pagemoor::TaskPool::SharedWorkersScope workers;
    QApplication::setApplicationName(QStringLiteral("folivo"));
    pagemoor::SetLanguage(pagemoor::LanguageSetup::ForUser(pagemoor::LangProgram::Viewer));

    pagemoor::viewer::ViewerWindow window(pagemoor::viewer::ViewerWindow::PagesBesideProgram());
    window.Start();
    return QApplication::exec();
}
