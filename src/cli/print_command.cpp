/*
 * Prints a range of an album's pages into a PDF file. RunPrint checks what it can from the options
 * alone, then reads the album, and only then compares the page numbers with the number of pages.
 * Printing fills a separate list of pictures that could not be drawn, which is reported after the
 * progress line has ended. Such pictures do not change the exit status; a failed print does.
 */
#include "cli/command.h"
#include "document/album.h"
#include "document/album_file.h"
#include "render/picture_cache.h"
#include "render/print.h"

#include <optional>
#include <string>

namespace pagemoor::cli {
namespace {

constexpr int kMaxCopies = 999;
// The help text below repeats this number and the limit of copies as plain text, so change them
// together.
constexpr int kPdfDpi = 300;

int RunPrint(const Arguments& args, Context& context) {
    PrintOptions options;
    std::optional<PageNumber> from;
    std::optional<PageNumber> to;
    // Each pair holds the address of the optional, so the loop fills from and to themselves.
    // emplace has to come first, because ReadPageNumber writes into an existing PageNumber.
    for (auto [option, number] : {std::pair{"--from", &from}, std::pair{"--to", &to}}) {
        if (const std::string* value = args.Last(option)) {
            number->emplace();
            if (const int status = ReadPageNumber(option, *value, **number, context);
                status != kSuccess) {
                return status;
            }
        }
    }
    // Equal numbers are fine and print one page. With only one of the two options there is nothing
    // to compare yet.
    if (from && to && from->value > to->value) {
        return context.Usage("--from " + from->text + " comes after --to " + to->text);
    }
    if (const std::string* value = args.Last("--copies")) {
        const auto copies = ParseNumberIn(*value, 1, kMaxCopies);
        if (!copies) {
            return context.Usage("--copies takes a whole number from 1 to " +
                                 std::to_string(kMaxCopies));
        }
        options.copies = *copies;
    }
    PdfPrinter pdf;
    pdf.dpi = kPdfDpi;
    // Without --paper this leaves the printer's paper unset, and the sheet takes the album's
    // paper.
    if (const int status = ReadPaperSize(args, pdf.paper, context); status != kSuccess) {
        return status;
    }

    const std::string& albumPath = args.positional[0];
    const std::string& outPath = args.positional[1];
    CAlbum album;
    if (const Status read = ReadAlbumFile(albumPath, album); !read) {
        return context.Fail(read.message());
    }
    const int count = album.PageCount();
    // An empty album has to stop here, as the defaults below would otherwise ask for pages 1 to 0.
    if (count == 0) {
        return context.Fail(albumPath + " has no pages to print");
    }
    for (const std::optional<PageNumber>& number : {from, to}) {
        if (number) {
            if (const int status = CheckPageInAlbum(*number, count, albumPath, context);
                status != kSuccess) {
                return status;
            }
        }
    }
    // Both ends count from 1 and are included. For an album of 12 pages, --from 5 alone prints 5
    // to 12. The checks above keep both numbers within the album, so first cannot exceed last.
    options.first = from ? from->value : 1;
    options.last = to ? to->value : count;

    options.cache = &PictureCache::Shared();
    ProgressLine progress(context.err(), "printing page");
    options.progress = [&](long long sheet, long long sheets) {
        progress.Update(sheet, sheets);
    };
    // Declared outside the print call because options keeps only its address, and the entries are
    // read after printing.
    UndrawnPictures undrawn;
    options.undrawn = &undrawn;
    const Result<PrintReport> printed = PrintAlbumToPdf(album, outPath, pdf, options);
    progress.Finish();
    // Comes before the test of the result, so that the notes appear even when printing fails.
    NoteUndrawnPictures(context, undrawn.Entries());
    if (!printed) {
        return context.Fail(printed.message());
    }
    return kSuccess;
}

}  // namespace

Command PrintCommand() {
    return {"print",
            "ALBUM.abm OUT.pdf [--from N --to M] [--copies K] [--paper W,H]",
            "      Prints pages N to M (1-based; all pages by default) into a PDF file at 300\n"
            "      dots per inch, K times over (1 to 999; pages 1, 2, 3, 1, 2, 3 for two\n"
            "      copies). Each page is scaled to fit inside the album's margins on a sheet of\n"
            "      the album's paper, or of W x H hundredths of a millimetre.\n",
            {{"--from", true}, {"--to", true}, {"--copies", true}, {"--paper", true}},
            2,
            2,
            &RunPrint,
            true};
}

}  // namespace pagemoor::cli
