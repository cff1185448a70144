#pragma once

// Where the programs find their own files. Everything a program reads besides the user's
// documents lies beside its executable: the language files in lang/ and the web export's
// navigation pictures in button/. The build output folder and an installed folder have the same
// layout.

#include <QString>

namespace pagemoor {

// The folder of the running executable, without a trailing slash.
QString ProgramFolder();
// ProgramFolder() + "/lang" and + "/button".
QString LangFolder();
QString ButtonFolder();

// The text the export dialogs' folder field starts with: the user's home folder.
QString InitialExportFolderText();

// Where an export goes when its folder field is empty: "Export" beside the program when that
// folder can be written, otherwise "Export" in the user's home folder.
QString DefaultExportFolder();
QString DefaultExportFolder(const QString& programFolder, const QString& homeFolder);

}  // namespace pagemoor
