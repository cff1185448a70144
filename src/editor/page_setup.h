#pragma once

// The page setup question, asked by the new-album wizard and by the main window's Page Setup:
// the platform's page setup dialog on the default printer, filled with a paper size and its four
// margins, all in hundredths of a millimetre.

#include "document/album.h"

#include <QPageLayout>

#include <functional>
#include <optional>

class QWidget;

namespace pagemoor::editor {

// The paper as a page layout in millimetres: a paper wider than high is its page size turned to
// landscape, so that the dialog shows the size and the orientation the user knows. A standard
// size (A4, Letter) is recognised only when it matches exactly. Invalid for a paper without a
// size.
QPageLayout PageLayoutOf(const CPaperInfo& paper);

// The layout's paper as the user sees it (width and height after its orientation) and its
// margins, rounded to the nearest hundredth of a millimetre: millimetres come back from the
// layout as floating point, and 215.9 mm must stay 21590, not become 21589.
CPaperInfo PaperInfoOf(const QPageLayout& layout);

// Shows the page setup dialog on the application's default printer, filled with the paper.
// The paper and margins chosen, or nothing when the user cancelled.
std::optional<CPaperInfo> AskPageSetup(QWidget* parent, const CPaperInfo& paper);

// Who answers the page setup question: AskPageSetup, or a scripted answer in tests.
using PageSetupAsker = std::function<std::optional<CPaperInfo>(QWidget*, const CPaperInfo&)>;

}  // namespace pagemoor::editor
