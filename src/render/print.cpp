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
#include <exception>
#include <memory>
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

PrintResult Failed(std::string error) {
    PrintResult result;
    result.error = std::move(error);
    return result;
}

std::string PagesText(int first, int last) {
    return first == last ? "page " + std::to_string(first)
                         : "pages " + std::to_string(first) + " to " + std::to_string(last);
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

bool PrintPage(PageRenderer& renderer, DeviceContext& printer, const PrintPlacement& placement,
               int pageNumber) {
    const CAlbumPage* page = renderer.Album().PageAt(pageNumber - 1);
    if (page == nullptr || placement.IsEmpty()) {
        return false;
    }
    // A page that cannot be composed is skipped rather than ending the job: the sheet stays
    // blank and the caller hears of it.
    try {
        const CRect& printed = placement.printed;
        // A sheet beyond the size any picture may have is refused before memory is asked for.
        if (!CheckImageSize(printed.Width(), printed.Height(), 32, false, DecodeLimits::Default())
                 .ok()) {
            return false;
        }
        std::unique_ptr<DeviceContext> memory =
            printer.CreateCompatible(printed.Width(), printed.Height());
        const QImage* bitmap = memory->Bitmap();
        if (bitmap == nullptr || bitmap->isNull()) {
            return false;
        }
        memory->SetKind(DeviceKind::Print);
        CRect pageRect{0, 0, printed.Width(), printed.Height()};
        renderer.DrawPage(page, *memory, pageRect, {.sx = placement.sx, .sy = placement.sy});
        return printer.BitBlt(printed.left, printed.top, printed.Width(), printed.Height(), *memory,
                              0, 0, RasterOp::SrcCopy);
    } catch (const std::exception&) {
        return false;
    }
}

PrintResult PrintAlbum(const CAlbum& album, QPagedPaintDevice& printer,
                       const PrintOptions& options) {
    const int count = album.PageCount();
    if (count <= 0) {
        return Failed("the album has no pages to print");
    }
    const int first = options.first;
    const int last = options.last.value_or(count);
    if (first > last) {
        return Failed("the first page to print, " + std::to_string(first) +
                      ", comes after the last, " + std::to_string(last));
    }
    if (first < 1 || last > count) {
        return Failed("cannot print " + PagesText(first, last) + ": the album has " +
                      std::to_string(count) + (count == 1 ? " page" : " pages"));
    }
    if (options.copies < 1) {
        return Failed("the number of copies must be at least 1");
    }
    const PrintPlacement placement = PrintLayout(PrinterGeometryOf(printer), album.paper);
    if (placement.IsEmpty()) {
        return Failed("the album's margins leave no room to print on this paper");
    }

    auto context = std::make_unique<DeviceContext>(printer, DeviceKind::Print);
    if (!printer.paintingActive()) {
        return Failed("the printer could not be opened");
    }
    UndrawnPictures undrawn;
    PageRenderer renderer(album, nullptr, options.cache, &undrawn);
    const long long sheets = static_cast<long long>(last - first + 1) * options.copies;
    PrintResult result;
    long long sheet = 0;
    for (int copy = 0; copy < options.copies; ++copy) {
        for (int number = first; number <= last; ++number) {
            ++sheet;
            if (sheet > 1 && !printer.newPage()) {
                if (options.abort) {
                    options.abort();
                }
                return Failed("the printer could not start sheet " + std::to_string(sheet) +
                              " of " + std::to_string(sheets));
            }
            if (options.progress) {
                options.progress(sheet, sheets);
            }
            if (!PrintPage(renderer, *context, placement, number)) {
                result.blankPages.push_back(number);
            }
        }
    }
    // Ending the painter finishes the document: the printer prints it, a PDF writer writes its
    // last bytes.
    context.reset();
    result.ok = true;
    result.undrawnPictures = undrawn.Entries();
    return result;
}

PrintResult PrintAlbumToPdf(const CAlbum& album, const std::string& path, const PdfPrinter& pdf,
                            const PrintOptions& options) {
    const CSize paper = pdf.paper.value_or(album.paper.Size);
    if (paper.cx <= 0 || paper.cy <= 0) {
        return Failed("the paper has no size to print on");
    }
    if (pdf.dpi <= 0) {
        return Failed("the resolution must be at least 1 dot per inch");
    }
    const QPageLayout layout(QPageSize(QSizeF(paper.cx / 100.0, paper.cy / 100.0),
                                       QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                             QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
    if (!layout.isValid()) {
        return Failed("a PDF cannot have a page of " + std::to_string(paper.cx) + " x " +
                      std::to_string(paper.cy) + " hundredths of a millimetre");
    }

    // Written under a temporary name beside the target and renamed over it only on success.
    QSaveFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::WriteOnly)) {
        return Failed("cannot write " + path + ": " + file.errorString().toStdString());
    }
    PrintResult result;
    {
        QPdfWriter writer(&file);
        writer.setTitle(QString::fromLatin1(kPrintJobName));
        writer.setCreator(QString::fromLatin1(kPrintJobName));
        writer.setResolution(pdf.dpi);
        if (!writer.setPageLayout(layout)) {
            return Failed("a PDF cannot have a page of " + std::to_string(paper.cx) + " x " +
                          std::to_string(paper.cy) + " hundredths of a millimetre");
        }
        result = PrintAlbum(album, writer, options);
    }
    if (!result) {
        return result;  // the temporary file goes with `file`; the target was never touched
    }
    // A printer goes past a page it cannot draw, but a file missing a page is no PDF of the
    // album: it is not written.
    if (!result.blankPages.empty()) {
        PrintResult failed = Failed("page " + std::to_string(result.blankPages.front()) +
                                    " could not be drawn (no memory for a sheet this large); " +
                                    path + " was not written");
        failed.undrawnPictures = std::move(result.undrawnPictures);
        return failed;
    }
    if (!file.commit()) {
        return Failed("cannot write " + path + ": " + file.errorString().toStdString());
    }
    return result;
}

}  // namespace pagemoor
