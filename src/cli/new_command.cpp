#include "cli/command.h"
#include "document/album.h"
#include "document/album_file.h"

namespace pagemoor::cli {
namespace {

// Reads --paper and --margins into the paper; both in hundredths of a millimetre. The margins
// must leave some paper between them.
int ReadPaper(const Arguments& args, CPaperInfo& paper, Context& context) {
    if (const std::string* value = args.Last("--paper")) {
        const auto size = ParseIntList(*value, 2);
        if (!size || (*size)[0] <= 0 || (*size)[1] <= 0) {
            return context.Usage("--paper takes W,H: two positive whole numbers in hundredths "
                                 "of a millimetre, e.g. 21000,29700 for A4");
        }
        paper.Size = {(*size)[0], (*size)[1]};
    }
    if (const std::string* value = args.Last("--margins")) {
        const auto m = ParseIntList(*value, 4);
        if (!m || (*m)[0] < 0 || (*m)[1] < 0 || (*m)[2] < 0 || (*m)[3] < 0) {
            return context.Usage("--margins takes L,T,R,B: four whole numbers of zero or more, "
                                 "in hundredths of a millimetre, e.g. 3170,2540,3170,2540");
        }
        paper.Margin = {(*m)[0], (*m)[1], (*m)[2], (*m)[3]};
    }
    const long long across = static_cast<long long>(paper.Margin.left) + paper.Margin.right;
    const long long down = static_cast<long long>(paper.Margin.top) + paper.Margin.bottom;
    if (across >= paper.Size.cx || down >= paper.Size.cy) {
        return context.Usage("the margins leave no room on a paper of " +
                             std::to_string(paper.Size.cx) + " x " + std::to_string(paper.Size.cy) +
                             " hundredths of a millimetre");
    }
    return kSuccess;
}

int RunNew(const Arguments& args, Context& context) {
    CAlbum album;
    if (const int status = ReadPaper(args, album.paper, context); status != kSuccess) {
        return status;
    }
    album.AppendPage();
    const FileResult saved = AlbumWriter(album, args.positional[0]);
    return saved ? kSuccess : context.Fail(saved.message());
}

}  // namespace

Command NewCommand() {
    return {"new",
            "ALBUM.abm [--paper W,H] [--margins L,T,R,B]",
            "      Writes a blank album with one empty page. Paper size and margins are in\n"
            "      hundredths of a millimetre; the default is A4 (21000,29700) with margins\n"
            "      of 3170,2540,3170,2540 (left, top, right, bottom).\n",
            {{"--paper", true}, {"--margins", true}},
            1,
            1,
            &RunNew,
            false};
}

}  // namespace pagemoor::cli
