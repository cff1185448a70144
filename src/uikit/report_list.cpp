/*
 * Builds one capped message from a list of lines and shows it as a warning through the given
 * prompter.
 */
#include "uikit/report_list.h"

namespace pagemoor {

QString ListedText(const QString& heading, const QStringList& lines) {
    if (lines.isEmpty()) {
        return {};
    }
    QStringList text{heading};
    text << lines.mid(0, kListedAtMost);
    if (lines.size() > kListedAtMost) {
        // Twelve lines give the heading, the first ten and "and 2 more"; exactly ten add no such
        // line.
        text << QStringLiteral("and %1 more").arg(lines.size() - kListedAtMost);
    }
    return text.join('\n');
}

void ReportList(Prompter& prompter, const QString& heading, const QStringList& lines) {
    if (lines.isEmpty()) {
        return;
    }
    prompter.Message(ListedText(heading, lines), MessageCaption(), MessageButtons::Ok,
                     MessageIcon::Warning);
}

}  // namespace pagemoor
