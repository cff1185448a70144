/*
 * Derives the programs' folders from the executable's location and the user's home folder. These
 * functions only compose paths; none creates a folder.
 */
#include "platform/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace pagemoor {

QString ProgramFolder() {
    if (QCoreApplication::instance() != nullptr) {
        return QCoreApplication::applicationDirPath();
    }
    // Without an application object (early start-up, plain tools) ask the kernel directly.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    // The canonical path is empty when the link cannot be resolved; the current folder then stands
    // in.
    return self.canonicalFilePath().isEmpty() ? QDir::currentPath()
                                              : QFileInfo(self.canonicalFilePath()).absolutePath();
}

QString LangFolder() {
    return ProgramFolder() + QStringLiteral("/lang");
}

QString ButtonFolder() {
    return ProgramFolder() + QStringLiteral("/button");
}

QString InitialExportFolderText() {
    return QDir::homePath();
}

QString DefaultExportFolder() {
    return DefaultExportFolder(ProgramFolder(), QDir::homePath());
}

// Write access is tested on the program folder itself, not on "Export" inside it. An empty program
// folder counts as not writable, and cleanPath turns a root folder's "//Export" into "/Export".
QString DefaultExportFolder(const QString& programFolder, const QString& homeFolder) {
    const QByteArray native = QFile::encodeName(programFolder);
    const bool writable = !programFolder.isEmpty() && ::access(native.constData(), W_OK) == 0;
    return QDir::cleanPath((writable ? programFolder : homeFolder) + QStringLiteral("/Export"));
}

}  // namespace pagemoor
