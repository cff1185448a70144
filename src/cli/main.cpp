// pagemoor-cli: the album, export and picture jobs of Pagemoor without a window.

#include "cli/cli.h"
#include "platform/process_memory.h"
#include "tasks/task_pool.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Qt's own chatter (a missing runtime folder, font fallbacks) is not the user's business on a
// command line, where stderr carries only this program's messages; its errors still come
// through, marked as ours. PAGEMOOR_QT_MESSAGES=1 shows everything.
void QtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    static const bool all = std::getenv("PAGEMOOR_QT_MESSAGES") != nullptr;
    if (all || type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "pagemoor-cli: %s\n", message.toLocal8Bit().constData());
    }
}

}  // namespace

int main(int argc, char** argv) {
    pagemoor::ReturnLargeBlocksToTheSystem();
    const std::vector<std::string> args(argv + 1, argv + argc);
    qInstallMessageHandler(QtMessage);
    // Only commands that draw pay for the GUI application (platform plugin, fonts); the rest
    // start at once.
    if (args.empty() || !pagemoor::cli::CommandNeedsGui(args)) {
        return pagemoor::cli::Run(args, std::cout, std::cerr);
    }
    // Drawing needs a GUI application, never a display. Qt sees only the program name, so that
    // no argument meant for us (a file called "-reverse", say) is taken as one of Qt's.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    const pagemoor::TaskPool::SharedWorkersScope workers;
    return pagemoor::cli::Run(args, std::cout, std::cerr);
}
