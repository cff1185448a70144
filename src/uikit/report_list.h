#pragma once

// One message that names everything a command could not use or make: a heading, then at most
// ten of the lines, then how many more there were, so a long list never fills the screen.

#include "platform/prompter.h"

#include <QString>
#include <QStringList>

namespace pagemoor {

// Lines shown in one message at most; the rest are counted.
inline constexpr int kListedAtMost = 10;

// The heading, the first kListedAtMost lines and "and N more", one per line. Empty when there
// are no lines.
QString ListedText(const QString& heading, const QStringList& lines);

// Shows ListedText as one warning; nothing when there are no lines.
void ReportList(Prompter& prompter, const QString& heading, const QStringList& lines);

}  // namespace pagemoor
