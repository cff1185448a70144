#include "platform/file_filter.h"

#include <QRegularExpression>

namespace pagemoor {

FileFilter FileFilter::Parse(const QString& text) {
    FileFilter filter;
    const QStringList parts = text.split(QLatin1Char('|'));
    // The list ends at the first empty description, which the closing "||" produces.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        if (description.isEmpty()) {
            break;
        }
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'))) {
            if (!pattern.trimmed().isEmpty()) {
                patterns << pattern.trimmed();
            }
        }
        if (!patterns.isEmpty()) {
            filter.entries_.push_back({description, patterns});
        }
    }
    return filter;
}

namespace {

// "*.*" means every file on the system the filters were written for, names without a dot
// included; here that is "*".
QString NativePattern(const QString& pattern) {
    return pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
}

}  // namespace

QStringList FileFilter::ToQtFilters() const {
    QStringList filters;
    for (const FileFilterEntry& entry : entries_) {
        QStringList native;
        for (const QString& pattern : entry.patterns) {
            native << NativePattern(pattern);
        }
        // QFileDialog takes its patterns from the parentheses at the end of the text, so they
        // must hold exactly the entry's patterns; a description that already shows them loses
        // its own copy.
        QString description = entry.description;
        for (const QChar separator : {QLatin1Char(' '), QLatin1Char(';')}) {
            const QString shown =
                QStringLiteral("(") + entry.patterns.join(separator) + QStringLiteral(")");
            if (description.endsWith(shown)) {
                description.chop(shown.size());
                description = description.trimmed();
                break;
            }
        }
        filters << description + QStringLiteral(" (") + native.join(QLatin1Char(' ')) +
                       QStringLiteral(")");
    }
    return filters;
}

QString FileFilter::ToString() const {
    QString text;
    for (const FileFilterEntry& entry : entries_) {
        text += entry.description + QLatin1Char('|') + entry.patterns.join(QLatin1Char(';')) +
                QLatin1Char('|');
    }
    return text + QLatin1Char('|');
}

bool FileFilter::Matches(int entry, const QString& fileName) const {
    if (entry < 0 || entry >= static_cast<int>(entries_.size())) {
        return false;
    }
    for (const QString& pattern : entries_[static_cast<std::size_t>(entry)].patterns) {
        const QRegularExpression wildcard(
            QRegularExpression::wildcardToRegularExpression(NativePattern(pattern)),
            QRegularExpression::CaseInsensitiveOption);
        if (wildcard.match(fileName).hasMatch()) {
            return true;
        }
    }
    return false;
}

}  // namespace pagemoor
