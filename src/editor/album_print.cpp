#include "editor/album_print.h"

#include "editor/page_setup.h"
#include "render/picture_cache.h"
#include "uikit/wait_cursor.h"

#include <QCoreApplication>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>

#include <algorithm>
#include <string>
#include <utility>

namespace pagemoor {
namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("pagemoor::AlbumPrint", text);
}

// "2", "2 and 5", "2, 3 and 5": each page once, in page order.
QString PageList(std::vector<int> pages) {
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    QStringList numbers;
    for (const int page : pages) {
        numbers << QString::number(page);
    }
    const QString last = numbers.takeLast();
    return numbers.isEmpty() ? last : Tr("%1 and %2").arg(numbers.join(QStringLiteral(", ")), last);
}

}  // namespace

PrintOptions PrintOptionsFromPrinter(const QPrinter& printer, int pageCount) {
    PrintOptions options;
    options.first = 1;
    options.last = pageCount;
    // A range of 0 is no range: the dialog leaves it so when the user chose all pages.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0 && pageCount >= 1) {
        int first = std::clamp(printer.fromPage(), 1, pageCount);
        int last = printer.toPage() > 0 ? std::clamp(printer.toPage(), 1, pageCount) : pageCount;
        if (first > last) {
            std::swap(first, last);
        }
        options.first = first;
        options.last = last;
    }
    // The copies are made by printing the range again, never left to the device: a PDF file has
    // no number of copies, and a printer left to make them may stack them page by page (1, 1,
    // 2, 2) where the album is to come out whole, copy after copy, on every device (1, 2, 1, 2).
    // The job therefore asks the device for one copy of its sheets.
    options.copies = std::max(1, printer.copyCount());
    return options;
}

bool RunPrintDialog(QWidget* parent, QPrinter& printer, int pageCount) {
    QPrintDialog dialog(&printer, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(1, std::max(pageCount, 1));
    return dialog.exec() == QDialog::Accepted;
}

AlbumPrintOutcome PrintAlbumWithDialog(QWidget* parent, const CAlbum& album,
                                       const PrintDialogRunner& ask) {
    AlbumPrintOutcome outcome;
    const int count = album.PageCount();
    if (count < 1) {
        outcome.job.emplace(Status::Failure("the album has no pages to print"));
        return outcome;
    }

    QPrinter printer;
    printer.setDocName(QString::fromLatin1(kPrintJobName));
    printer.setCreator(QString::fromLatin1(kPrintJobName));
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(1, count);
    if (!(ask ? ask(printer) : RunPrintDialog(parent, printer, count))) {
        return outcome;
    }

    PrintOptions options = PrintOptionsFromPrinter(printer, count);
    options.cache = &PictureCache::Shared();
    UndrawnPictures undrawn;
    options.undrawn = &undrawn;
    const WaitCursor wait;
    if (const QString file = printer.outputFileName(); !file.isEmpty()) {
        // Printing to a file makes a PDF of the sheet the user chose. It is written beside the
        // file and put in its place only once complete, which the printer's own file output
        // would not do: it empties the file first, and a failed job would leave it broken.
        PdfPrinter pdf;
        // The sheet the user chose, turned as they turned it.
        pdf.paper = editor::PaperInfoOf(printer.pageLayout()).Size;
        pdf.dpi = kEditorPrintDpi;
        outcome.job.emplace(
            PrintAlbumToPdf(album, QFile::encodeName(file).toStdString(), pdf, options));
    } else {
        printer.setResolution(kEditorPrintDpi);
        printer.setCopyCount(1);
        options.abort = [&printer] {
            printer.abort();
        };
        outcome.job.emplace(PrintAlbum(album, printer, options));
    }
    outcome.undrawn = undrawn.Entries();
    return outcome;
}

std::optional<QString> PrintOutcomeMessage(const AlbumPrintOutcome& outcome) {
    if (outcome.Cancelled()) {
        return std::nullopt;
    }
    QStringList lines;
    const Result<PrintReport>& job = *outcome.job;
    if (!job) {
        lines
            << Tr("The album could not be printed: %1.").arg(QString::fromStdString(job.message()));
    } else if (const std::vector<int>& blank = job->blankPages; !blank.empty()) {
        const bool one = std::all_of(blank.begin(), blank.end(),
                                     [&](int page) { return page == blank.front(); });
        lines << (one ? Tr("Page %1 could not be drawn; its sheet was left blank.")
                      : Tr("Pages %1 could not be drawn; their sheets were left blank."))
                     .arg(PageList(blank));
    }
    for (const UndrawnPictures::Entry& entry : outcome.undrawn) {
        lines << QString::fromStdString(entry.reason);
    }
    if (lines.isEmpty()) {
        return std::nullopt;
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace pagemoor
