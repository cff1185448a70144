#include "cli/command.h"
#include "document/album.h"
#include "document/album_file.h"
#include "render/picture_cache.h"
#include "render/print.h"

#include <climits>
#include <optional>
#include <string>

namespace pagemoor::cli {
namespace {

constexpr int kMaxCopies = 999;
constexpr int kPdfDpi = 300;

int RunPrint(const Arguments& args, Context& context) {
    PrintOptions options;
    std::optional<int> from;
    std::optional<int> to;
    if (const std::string* value = args.Last("--from")) {
        from = ParseNumberIn(*value, 1, INT_MAX);
        if (!from) {
            return context.Usage("--from takes a page number of 1 or more");
        }
    }
    if (const std::string* value = args.Last("--to")) {
        to = ParseNumberIn(*value, 1, INT_MAX);
        if (!to) {
            return context.Usage("--to takes a page number of 1 or more");
        }
    }
    if (from && to && *from > *to) {
        return context.Usage("--from " + std::to_string(*from) + " comes after --to " +
                             std::to_string(*to));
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
    if (const int status = ReadPaperSize(args, pdf.paper, context); status != kSuccess) {
        return status;
    }

    const std::string& albumPath = args.positional[0];
    const std::string& outPath = args.positional[1];
    CAlbum album;
    if (const FileResult read = ReadAlbumFile(albumPath, album); !read) {
        return context.Fail(read.message());
    }
    const int count = album.PageCount();
    if (count == 0) {
        return context.Fail(albumPath + " has no pages to print");
    }
    const std::string pages = std::to_string(count) + (count == 1 ? " page" : " pages");
    if (from && *from > count) {
        return context.Usage("--from " + std::to_string(*from) + ": " + albumPath + " has " +
                             pages);
    }
    if (to && *to > count) {
        return context.Usage("--to " + std::to_string(*to) + ": " + albumPath + " has " + pages);
    }
    options.first = from.value_or(1);
    options.last = to.value_or(count);

    options.cache = &PictureCache::Shared();
    ProgressLine progress(context.err(), "printing page");
    options.progress = [&](long long sheet, long long sheets) {
        progress.Update(sheet, sheets);
    };
    const PrintResult result = PrintAlbumToPdf(album, outPath, pdf, options);
    progress.Finish();
    NoteUndrawnPictures(context, result.undrawnPictures);
    if (!result) {
        return context.Fail(result.error);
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
