// pagemoor: the album editor. Opens its window with a blank album, or with the album named on
// the command line, and ends when the window is left through Exit. With --image-editor it opens
// the image editor alone instead, with the picture named on the command line.

#include "editor/album_editor_dlg.h"
#include "editor/editor_start.h"
#include "imageeditor/image_editor_dlg.h"
#include "lang/lang.h"
#include "platform/process_memory.h"
#include "tasks/task_pool.h"
#include "uikit/kit_icons.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// Shows the window and runs it until it closes. The file named on the command line is opened
// once the window is up, so that a message about it stands over the window.
template <typename Window>
void RunOpening(Window& window, const std::string& file) {
    window.show();
    if (!file.empty()) {
        const QString path = QFile::decodeName(file.c_str());
        QTimer::singleShot(0, &window, [&window, path] { window.OpenAtStart(path); });
    }
    window.exec();
}

}  // namespace

int main(int argc, char** argv) {
    using pagemoor::editor::CommandLine;
    const CommandLine line =
        pagemoor::editor::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
    case CommandLine::Action::Help:
        std::fputs(pagemoor::editor::UsageText().c_str(), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::fputs(pagemoor::editor::VersionText().c_str(), stdout);
        return 0;
    case CommandLine::Action::Error:
        std::fprintf(stderr, "pagemoor: %s\nTry pagemoor --help.\n", line.error.c_str());
        return 2;
    case CommandLine::Action::Run:
    case CommandLine::Action::ImageEditor:
        break;
    }
    if (!pagemoor::editor::HasDisplay(Environment)) {
        std::fputs(pagemoor::editor::NoDisplayText().c_str(), stderr);
        return 1;
    }

    pagemoor::ReturnLargeBlocksToTheSystem();
    QApplication app(argc, argv);
    const pagemoor::TaskPool::SharedWorkersScope workers;
    QApplication::setApplicationName(QStringLiteral("pagemoor"));
    QApplication::setDesktopFileName(QStringLiteral("pagemoor"));
    QIcon icon(pagemoor::LoadKitIcon(pagemoor::kProgramIcon));
    icon.addFile(QStringLiteral(":/uikit/pagemoor-256.png"));
    QApplication::setWindowIcon(icon);
    pagemoor::editor::ApplyEditorLook(app);
    pagemoor::SetLanguage(pagemoor::editor::EditorLanguageFor(QLocale::system()));

    if (line.action == CommandLine::Action::ImageEditor) {
        pagemoor::CImageEditorDlg editor(nullptr, nullptr);
        RunOpening(editor, line.picture);
        return 0;
    }
    pagemoor::editor::CAlbumEditorDlg window;
    RunOpening(window, line.album);
    return 0;
}
