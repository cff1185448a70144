#pragma once

// What the editor does before its window opens: reading the command line, checking that there
// is a display, choosing the language file and setting the program's colours.

#include "lang/lang.h"

#include <QLocale>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QApplication;

namespace pagemoor::editor {

struct CommandLine {
    enum class Action {
        Run,          // open the window, with `album` when one is named
        ImageEditor,  // open the image editor alone, with `picture` when one is named
        Help,         // print the usage on stdout
        Version,      // print the version on stdout
        Error,        // print `error` and the usage hint on stderr
    };
    Action action = Action::Run;
    std::string album;
    std::string picture;
    std::string error;
};

// The arguments after the program name: at most one album file; or --image-editor and at most one
// picture file; or --help (-h) or --version. "--" ends the options, so a file whose name starts
// with "-" can still be named.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
std::string UsageText();
std::string VersionText();

// Whether Qt can show a window: a platform chosen through QT_QPA_PLATFORM, or an X11 or Wayland
// display. `environment` returns a variable's value, empty when it is unset.
bool HasDisplay(const std::function<std::string(const char*)>& environment);
// What the program says when there is no display.
std::string NoDisplayText();

// The editor's language file for the user's locale, read from the lang folder beside the
// program: Traditional Chinese for Taiwan, Hong Kong, Singapore and Macao, Simplified for
// mainland China, none (English) for everyone else.
LanguageSetup EditorLanguageFor(const QLocale& locale);

// The program's colours: every window and dialog black with bright green text, and the skinned
// buttons standing on black.
void ApplyEditorLook(QApplication& app);

}  // namespace pagemoor::editor
