#pragma once

// The Qt resource list a drawing program writes beside the pictures it draws, so that a build
// compiles exactly what was drawn: FOLDER/NAME.qrc, its files under the prefix /NAME.

#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace pagemoor::art {

// `program` and `source` name who wrote the list; `note`, when not empty, is a further line of
// its comment. Says on stderr, and gives false, when the list cannot be written.
inline bool WriteResourceList(const QString& folder, const QString& name, const QString& program,
                              const QString& source, const QString& note,
                              const QStringList& files) {
    QString text = QStringLiteral("<!DOCTYPE RCC>\n<!-- Written by %1 (tools/%2); draw again "
                                  "rather than edit.")
                       .arg(program, source);
    if (!note.isEmpty()) {
        text += QStringLiteral("\n     ") + note;
    }
    text += QStringLiteral(" -->\n<RCC>\n    <qresource prefix=\"/%1\">\n").arg(name);
    for (const QString& file : files) {
        text += QStringLiteral("        <file>%1</file>\n").arg(file);
    }
    text += QStringLiteral("    </qresource>\n</RCC>\n");

    const QString path = folder + QStringLiteral("/") + name + QStringLiteral(".qrc");
    QFile out(path);
    const QByteArray bytes = text.toUtf8();
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() ||
        !out.flush()) {
        std::fprintf(stderr, "%s: %s: %s\n", qPrintable(program), qPrintable(path),
                     qPrintable(out.errorString()));
        return false;
    }
    return true;
}

}  // namespace pagemoor::art
