/*
 * Converts between a paper in hundredths of a millimetre and Qt's page layout, and runs the page
 * setup dialog between the two conversions. AskPageSetup hands the converted paper to a local
 * printer object, lets the dialog edit that printer, and converts its layout back. Nothing
 * outlives a call, and the caller's paper is not modified.
 */
#include "editor/page_setup.h"

#include <QMarginsF>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>
#include <QRectF>
#include <QSizeF>

#include <cmath>

namespace pagemoor::editor {
namespace {

double Millimetres(int hundredths) {
    return hundredths / 100.0;
}

int Hundredths(double millimetres) {
    return static_cast<int>(std::lround(millimetres * 100.0));
}

}  // namespace

QPageLayout PageLayoutOf(const CPaperInfo& paper) {
    // A default-constructed QPageLayout is invalid, which AskPageSetup tests before touching the
    // printer.
    if (paper.Size.cx <= 0 || paper.Size.cy <= 0) {
        return QPageLayout();
    }
    const bool landscape = paper.Size.cx > paper.Size.cy;
    // The size is given upright and the orientation turns it: 29700 x 21000 becomes 210 x 297 mm
    // with Landscape. A square paper counts as portrait.
    const int shortSide = landscape ? paper.Size.cy : paper.Size.cx;
    const int longSide = landscape ? paper.Size.cx : paper.Size.cy;
    const QPageSize size(QSizeF(Millimetres(shortSide), Millimetres(longSide)),
                         QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    const QMarginsF margins(Millimetres(paper.Margin.left), Millimetres(paper.Margin.top),
                            Millimetres(paper.Margin.right), Millimetres(paper.Margin.bottom));
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, margins,
                       QPageLayout::Millimeter);
}

CPaperInfo PaperInfoOf(const QPageLayout& layout) {
    // fullRect already takes the orientation into account, so landscape A4 comes back as 29700 x
    // 21000 without a swap here.
    const QRectF sheet = layout.fullRect(QPageLayout::Millimeter);
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    CPaperInfo paper;
    paper.Size = {Hundredths(sheet.width()), Hundredths(sheet.height())};
    paper.Margin = {Hundredths(margins.left()), Hundredths(margins.top()),
                    Hundredths(margins.right()), Hundredths(margins.bottom())};
    return paper;
}

std::optional<CPaperInfo> AskPageSetup(QWidget* parent, const CPaperInfo& paper) {
    QPrinter printer;
    // A paper the printer cannot take leaves the dialog on the printer's own page, from which the
    // user chooses again.
    if (const QPageLayout layout = PageLayoutOf(paper); layout.isValid()) {
        printer.setPageLayout(layout);
    }
    QPageSetupDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return PaperInfoOf(printer.pageLayout());
}

}  // namespace pagemoor::editor
