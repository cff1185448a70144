/*
 * Prepares the program's start, in steps that main() calls in a fixed order. The command line is
 * parsed first, and the help, version and no-display texts are only returned, for main() to print
 * before it quits. HasDisplay has to be asked before the QApplication is built, because Qt ends
 * the process when it cannot reach a display. The look and the language are set after that, before
 * a window is made.
 */
#include "editor/editor_start.h"

#include "editor/editor_version.h"
#include "platform/app_paths.h"
#include "uikit/skin_button.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace pagemoor::editor {

// The first help, version or unknown option from the left decides: "--help --foo" gives Help,
// "--foo --help" gives Error. Files are counted only after the loop, so "a.abm b.abm --help" still
// gives Help, and --image-editor may follow its picture.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    bool options = true;
    bool imageEditor = false;
    std::vector<std::string> files;
    for (const std::string& argument : arguments) {
        // Only the first "--" is dropped; a second one counts as a file name.
        if (options && argument == "--") {
            options = false;
        } else if (options && (argument == "--help" || argument == "-h")) {
            return {CommandLine::Action::Help, {}, {}, {}};
        } else if (options && argument == "--version") {
            return {CommandLine::Action::Version, {}, {}, {}};
        } else if (options && argument == "--image-editor") {
            imageEditor = true;
        } else if (options && argument.size() > 1 && argument[0] == '-') {
            return {CommandLine::Action::Error, {}, {}, "unknown option " + argument};
        } else {
            // A lone "-" also lands here, being too short for an option, and so does an empty
            // argument, which counts towards the limit of one file.
            files.push_back(argument);
        }
    }
    if (files.size() > 1) {
        return {CommandLine::Action::Error,
                {},
                {},
                imageEditor ? "only one picture can be opened at a time"
                            : "only one album can be opened at a time"};
    }
    CommandLine line;
    const std::string file = files.empty() ? std::string() : files.front();
    if (imageEditor) {
        line.action = CommandLine::Action::ImageEditor;
        line.picture = file;
    } else {
        line.album = file;
    }
    return line;
}

std::string UsageText() {
    return "Usage: pagemoor [ALBUM.abm]\n"
           "       pagemoor --image-editor [PICTURE]\n"
           "Opens the Pagemoor album editor, with the album file when one is given; with\n"
           "--image-editor, opens only its image editor, with the picture file when one is given.\n"
           "\n"
           "  -h, --help          show this text and quit\n"
           "      --version       show the version and quit\n"
           "      --image-editor  open the image editor alone, to change and save one picture\n"
           "\n"
           "pagemoor-cli does the same album work without a window; see pagemoor-cli --help.\n";
}

std::string VersionText() {
    return std::string("pagemoor ") + PAGEMOOR_EDITOR_VERSION + "\n";
}

// A variable set to an empty string counts as unset. A platform name such as "offscreen" is enough
// without any display.
bool HasDisplay(const std::function<std::string(const char*)>& environment) {
    return !environment("QT_QPA_PLATFORM").empty() || !environment("DISPLAY").empty() ||
           !environment("WAYLAND_DISPLAY").empty();
}

std::string NoDisplayText() {
    return "pagemoor: there is no display to open the editor's window on (DISPLAY and "
           "WAYLAND_DISPLAY are not set).\n"
           "pagemoor-cli does the album work without a window, for example:\n"
           "  pagemoor-cli new album.abm --from PHOTO_FOLDER\n"
           "  pagemoor-cli render album.abm 1 page1.png\n"
           "See pagemoor-cli --help for every command.\n";
}

LanguageSetup EditorLanguageFor(const QLocale& locale) {
    LanguageSetup setup;
    setup.program = LangProgram::Editor;
    setup.fileName = LanguageFileName(LangProgram::Editor, LanguageIdFor(locale));
    setup.folder = LangFolder();
    return setup;
}

void ApplyEditorLook(QApplication& app) {
    // Fusion draws every control from the palette, so the colours hold on every desktop.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        // The application takes ownership of the style. If Fusion cannot be created, the current
        // style stays and the palette is still applied.
        QApplication::setStyle(fusion);
    }
    const QColor black(Qt::black);
    const QColor green(0, 255, 0);
    const QColor dimGreen(0, 128, 0);
    QPalette palette;
    for (const QPalette::ColorRole role :
         {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button,
          QPalette::ToolTipBase}) {
        palette.setColor(role, black);
    }
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText,
          QPalette::BrightText, QPalette::PlaceholderText}) {
        palette.setColor(role, green);
    }
    // Must follow the loop above: setColor without a group sets the disabled colour too and would
    // overwrite the dim green.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText}) {
        palette.setColor(QPalette::Disabled, role, dimGreen);
    }
    palette.setColor(QPalette::Highlight, QColor(0, 110, 0));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Light, QColor(0, 90, 0));
    palette.setColor(QPalette::Midlight, QColor(0, 70, 0));
    palette.setColor(QPalette::Mid, QColor(0, 60, 0));
    palette.setColor(QPalette::Dark, QColor(0, 50, 0));
    palette.setColor(QPalette::Shadow, QColor(0, 20, 0));
    palette.setColor(QPalette::Link, green);
    app.setPalette(palette);
    // Set on the class, not on one button. It has to match the palette's window colour, or the
    // buttons would stand on a different ground.
    CSkinButton::SetParentBackgroundFill(black);
}

}  // namespace pagemoor::editor
