#include "render/print.h"

#include "base/units.h"
#include "imaging/decode_limits.h"
#include "platform/device_context.h"
#include "render/page_renderer.h"

#include <QFile>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSizeF>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <utility>

namespace pagemoor {
namespace {

// A twip's product with a device's resolution exceeds 64 bits only for absurd resolutions,
// which must still not overflow.
__extension__ using Wide = __int128;

constexpr long long kTwipsPerInch = 1440;

// num / den rounded half away from zero, for a positive divisor, as the drawing layer's
// mapping-mode conversions round.
Wide RoundedDiv(Wide num, Wide den) {
    const Wide q = ((num < 0 ? -num : num) * 2 + den) / (den * 2);
    return num < 0 ? -q : q;
}

long long PixelsToTwips(int pixels, int dpi) {
    return static_cast<long long>(RoundedDiv(Wide(pixels) * kTwipsPerInch, dpi));
}

int TwipsToPixels(long long twips, int dpi) {
    const Wide pixels = RoundedDiv(Wide(twips) * dpi, kTwipsPerInch);
    return static_cast<int>(std::clamp<Wide>(pixels, INT_MIN, INT_MAX));
}

Status PdfPageRefused(const CSize& paper) {
    return Status::Failure("a PDF cannot have a page of " + std::to_string(paper.cx) + " x " +
                           std::to_string(paper.cy) + " hundredths of a millimetre");
}

std::string PagesText(int first, int last) {
    return first == last ? "page " + std::to_string(first)
                         : "pages " + std::to_string(first) + " to " + std::to_string(last);
}

// Prints into the open file through a PDF writer, which has finished the document on return.
Result<PrintReport> PrintIntoPdf(const CAlbum& album, QIODevice& file, const CSize& paper,
                                 const QPageLayout& layout, int dpi, const PrintOptions& options) {
    QPdfWriter writer(&file);
    writer.setTitle(QString::fromLatin1(kPrintJobName));
    writer.setCreator(QString::fromLatin1(kPrintJobName));
    writer.setResolution(dpi);
    if (!writer.setPageLayout(layout)) {
        return PdfPageRefused(paper);
    }
    return PrintAlbum(album, writer, options);
}

}  // namespace

PrinterGeometry PrinterGeometryOf(const QPagedPaintDevice& printer) {
    // Qt keeps one resolution for both axes of a paged device's layout.
    const int dpi = printer.logicalDpiX();
    const QPageLayout layout = printer.pageLayout();
    const QRect sheet = layout.fullRectPixels(dpi);
    const QRect printable = layout.paintRectPixels(dpi);
    return {.paperWidth = sheet.width(),
            .paperHeight = sheet.height(),
            .offsetX = printable.left(),
            .offsetY = printable.top(),
            .printableWidth = printer.width(),
            .printableHeight = printer.height(),
            .printableWidthMm = printer.widthMM(),
            .printableHeightMm = printer.heightMM(),
            .dpiX = dpi,
            .dpiY = printer.logicalDpiY()};
}

PrintPlacement PrintLayout(const PrinterGeometry& printer, const CPaperInfo& paper,
                           const DeviceCaps& screen) {
    if (printer.dpiX <= 0 || printer.dpiY <= 0 || paper.Size.cx <= 0 || paper.Size.cy <= 0 ||
        screen.horzRes <= 0 || screen.vertRes <= 0) {
        return {};
    }
    // The sheet in twips; sizes count whatever their sign.
    const long long paperWidth = std::llabs(PixelsToTwips(printer.paperWidth, printer.dpiX));
    const long long paperHeight = std::llabs(PixelsToTwips(printer.paperHeight, printer.dpiY));
    const long long offsetX = std::llabs(PixelsToTwips(printer.offsetX, printer.dpiX));
    const long long offsetY = std::llabs(PixelsToTwips(printer.offsetY, printer.dpiY));
    const long long printableWidth = TruncateToInt(printer.printableWidthMm * 56.69);
    const long long printableHeight = TruncateToInt(printer.printableHeightMm * 56.69);

    // Hundredths of a millimetre to twips.
    const auto twips = [](int hundredths) -> long long {
        return TruncateToInt(hundredths * 0.5669);
    };
    const CRect& margin = paper.Margin;

    // The area inside the album's margins relative to the printable area, y pointing up, cut
    // to the printable area where the album's margins are narrower than the printer's.
    long long left = twips(margin.left) - offsetX;
    long long right = paperWidth - twips(margin.right) - offsetX;
    long long top = offsetY - twips(margin.top);
    long long bottom = twips(margin.bottom) - paperHeight + offsetY;
    top = std::min(top, 0LL);
    left = std::max(left, 0LL);
    right = std::min(right, printableWidth);
    bottom = std::max(bottom, -printableHeight);

    const CRect area{TwipsToPixels(left, printer.dpiX), TwipsToPixels(-top, printer.dpiY),
                     TwipsToPixels(right, printer.dpiX), TwipsToPixels(-bottom, printer.dpiY)};
    if (area.IsEmpty()) {
        return {};
    }

    // Printer pixels per millimetre of paper on each axis; the smaller one keeps the whole
    // paper inside the area, which the other axis then centres.
    const float kx = static_cast<float>(static_cast<long long>(area.Width()) * 100) /
                     static_cast<float>(paper.Size.cx);
    const float ky = static_cast<float>(static_cast<long long>(area.Height()) * 100) /
                     static_cast<float>(paper.Size.cy);
    const float k = std::min(kx, ky);
    const int dx = TruncateToInt((kx - k) * static_cast<float>(paper.Size.cx) * 0.005);
    const int dy = TruncateToInt((ky - k) * static_cast<float>(paper.Size.cy) * 0.005);

    PrintPlacement placement;
    placement.printed = {area.left + dx, area.top + dy, area.right - dx, area.bottom - dy};
    placement.sx = k * static_cast<float>(screen.horzSize) / static_cast<float>(screen.horzRes);
    placement.sy = k * static_cast<float>(screen.vertSize) / static_cast<float>(screen.vertRes);
    if (placement.printed.IsEmpty() || !(placement.sx > 0) || !(placement.sy > 0)) {
        return {};
    }
    return placement;
}

Status PrintPage(PageRenderer& renderer, DeviceContext& printer, const PrintPlacement& placement,
                 int pageNumber) {
    const CAlbumPage* page = renderer.Album().PageAt(pageNumber - 1);
    if (page == nullptr) {
        return Status::Failure("the album has no page " + std::to_string(pageNumber));
    }
    if (placement.IsEmpty()) {
        return Status::Failure("page " + std::to_string(pageNumber) + " has no room on the sheet");
    }
    const CRect& printed = placement.printed;
    const std::string noRoom = "a sheet of " + std::to_string(printed.Width()) + " x " +
                               std::to_string(printed.Height()) + " pixels does not fit in memory";
    // A page that cannot be composed is skipped rather than ending the job: the sheet stays
    // blank and the caller hears of it. The sheet's bitmap is as large as the printer's
    // resolution makes it, so running out of memory for it, or for the pictures drawn at that
    // size, is one of those pages.
    try {
        // A sheet beyond the size any picture may have is refused before memory is asked for.
        if (!CheckImageSize(printed.Width(), printed.Height(), 32, false, DecodeLimits::Default())
                 .ok()) {
            return Status::Failure(noRoom);
        }
        std::unique_ptr<DeviceContext> memory =
            printer.CreateCompatible(printed.Width(), printed.Height());
        const QImage* bitmap = memory->Bitmap();
        if (bitmap == nullptr || bitmap->isNull()) {
            return Status::Failure(noRoom);
        }
        memory->SetKind(DeviceKind::Print);
        CRect pageRect{0, 0, printed.Width(), printed.Height()};
        renderer.DrawPage(page, *memory, pageRect, {.sx = placement.sx, .sy = placement.sy});
        if (!printer.BitBlt(printed.left, printed.top, printed.Width(), printed.Height(), *memory,
                            0, 0, RasterOp::SrcCopy)) {
            return Status::Failure("the printer did not take page " + std::to_string(pageNumber));
        }
        return Status();
    } catch (const std::bad_alloc&) {
        return Status::Failure("memory ran out composing page " + std::to_string(pageNumber));
    }
}

Result<PrintReport> PrintAlbum(const CAlbum& album, QPagedPaintDevice& printer,
                               const PrintOptions& options) {
    const int count = album.PageCount();
    if (count <= 0) {
        return Status::Failure("the album has no pages to print");
    }
    const int first = options.first;
    const int last = options.last.value_or(count);
    if (first > last) {
        return Status::Failure("the first page to print, " + std::to_string(first) +
                               ", comes after the last, " + std::to_string(last));
    }
    if (first < 1 || last > count) {
        return Status::Failure("cannot print " + PagesText(first, last) + ": the album has " +
                               std::to_string(count) + (count == 1 ? " page" : " pages"));
    }
    if (options.copies < 1) {
        return Status::Failure("the number of copies must be at least 1");
    }
    const PrintPlacement placement = PrintLayout(PrinterGeometryOf(printer), album.paper);
    if (placement.IsEmpty()) {
        return Status::Failure("the album's margins leave no room to print on this paper");
    }

    auto context = std::make_unique<DeviceContext>(printer, DeviceKind::Print);
    if (!printer.paintingActive()) {
        return Status::Failure("the printer could not be opened");
    }
    PageRenderer renderer(album, nullptr, options.cache, options.undrawn);
    const long long sheets = static_cast<long long>(last - first + 1) * options.copies;
    PrintReport report;
    long long sheet = 0;
    for (int copy = 0; copy < options.copies; ++copy) {
        for (int number = first; number <= last; ++number) {
            ++sheet;
            if (sheet > 1 && !printer.newPage()) {
                if (options.abort) {
                    options.abort();
                }
                return Status::Failure("the printer could not start sheet " +
                                       std::to_string(sheet) + " of " + std::to_string(sheets));
            }
            if (options.progress) {
                options.progress(sheet, sheets);
            }
            if (!PrintPage(renderer, *context, placement, number)) {
                report.blankPages.push_back(number);
            }
        }
    }
    // Ending the painter finishes the document: the printer prints it, a PDF writer writes its
    // last bytes.
    context.reset();
    return report;
}

Result<PrintReport> PrintAlbumToPdf(const CAlbum& album, const std::string& path,
                                    const PdfPrinter& pdf, const PrintOptions& options) {
    const CSize paper = pdf.paper.value_or(album.paper.Size);
    if (paper.cx <= 0 || paper.cy <= 0) {
        return Status::Failure("the paper has no size to print on");
    }
    if (pdf.dpi <= 0) {
        return Status::Failure("the resolution must be at least 1 dot per inch");
    }
    const QPageLayout layout(QPageSize(QSizeF(paper.cx / 100.0, paper.cy / 100.0),
                                       QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                             QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
    if (!layout.isValid()) {
        return PdfPageRefused(paper);
    }

    // Written under a temporary name beside the target and renamed over it only on success.
    QSaveFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::WriteOnly)) {
        return Status::Failure("cannot write " + path + ": " + file.errorString().toStdString());
    }
    const Result<PrintReport> printed = PrintIntoPdf(album, file, paper, layout, pdf.dpi, options);
    if (!printed) {
        return printed;  // the temporary file goes with `file`; the target was never touched
    }
    // A printer goes past a page it cannot draw, but a file missing a page is no PDF of the
    // album: it is not written.
    if (const std::vector<int>& blank = printed->blankPages; !blank.empty()) {
        return Status::Failure("page " + std::to_string(blank.front()) +
                               " could not be drawn (no memory for a sheet this large); " + path +
                               " was not written");
    }
    if (!file.commit()) {
        return Status::Failure("cannot write " + path + ": " + file.errorString().toStdString());
    }
    return printed;
}

}  // namespace pagemoor
