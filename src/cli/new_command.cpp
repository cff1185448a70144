/*
 * Writes a new album file, either blank or filled with the photos of a folder. RunNew reads the
 * paper first because both ways need it, then either hands over to BuildFromFolder or adds one
 * empty page itself. Options are checked before any photo is read, and AlbumWriter comes last, so
 * a wrong option or an unreadable folder ends the command before the album is written. Functions
 * that return an int give kSuccess to go on; any other value is the exit status, with its message
 * already reported.
 */
#include "base/safe_file.h"
#include "cli/command.h"
#include "document/album.h"
#include "document/album_file.h"
#include "render/album_builder.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace pagemoor::cli {
namespace {

// Reads --paper and --margins into the paper; both in hundredths of a millimetre. The margins
// must leave some paper between them.
int ReadPaper(const Arguments& args, CPaperInfo& paper, Context& context) {
    // Stays empty without --paper, so that the default size in CPaperInfo is kept.
    std::optional<CSize> size;
    if (const int status = ReadPaperSize(args, size, context); status != kSuccess) {
        return status;
    }
    if (size) {
        paper.Size = *size;
    }
    if (const std::string* value = args.Last("--margins")) {
        const auto m = ParseIntList(*value, 4);
        // The null test has to come first, since the four values exist only when the whole list
        // was read.
        if (!m || (*m)[0] < 0 || (*m)[1] < 0 || (*m)[2] < 0 || (*m)[3] < 0) {
            return context.Usage("--margins takes L,T,R,B: four whole numbers of zero or more, "
                                 "in hundredths of a millimetre, e.g. 3170,2540,3170,2540");
        }
        paper.Margin = {(*m)[0], (*m)[1], (*m)[2], (*m)[3]};
    }
    // Added in 64 bits because each margin may be as large as an int: 2000000000 on both sides
    // makes 4000000000, which a 32-bit int cannot hold.
    const long long across = static_cast<long long>(paper.Margin.left) + paper.Margin.right;
    const long long down = static_cast<long long>(paper.Margin.top) + paper.Margin.bottom;
    // Checked even when only one of the two options was given, as a new paper size may not suit
    // the default margins. With --paper 5000,29700 the default 3170 + 3170 = 6340 exceeds 5000 and
    // is refused. Margins that add up to exactly the paper size are refused too.
    if (across >= paper.Size.cx || down >= paper.Size.cy) {
        return context.Usage("the margins leave no room on a paper of " +
                             std::to_string(paper.Size.cx) + " x " + std::to_string(paper.Size.cy) +
                             " hundredths of a millimetre");
    }
    return kSuccess;
}

// Reads --layout, --no-caption and --no-stretch, which only building from a folder takes.
int ReadPhotoChoices(const Arguments& args, NewAlbumChoices& choices, Context& context) {
    if (const std::string* value = args.Last("--layout")) {
        const auto layout = ParseIntList(*value, 1);
        if (!layout || (*layout)[0] < 0 || (*layout)[0] > 3) {
            return context.Usage("--layout takes 0, 1, 2 or 3: one photo a page, two side by "
                                 "side, two one above the other, or four");
        }
        choices.layout = (*layout)[0];
    }
    // These options switch something off, so leaving them out gives true.
    choices.caption = !args.Has("--no-caption");
    choices.stretch = !args.Has("--no-stretch");
    return kSuccess;
}

// The photos' paths go into the album as they are; a folder given relative to here is made
// absolute so that the album finds its photos wherever it is opened from.
std::string FullFolderPath(const std::string& folder) {
    std::error_code error;
    // The overload with an error code reports failure without throwing; the folder is then used as
    // it was typed.
    const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    return error ? folder : absolute.string();
}

// Call this only when --from was given: the value is dereferenced below without a null test. The
// paper must already have passed ReadPaper.
int BuildFromFolder(const Arguments& args, CPaperInfo paper, Context& context) {
    NewAlbumChoices choices;
    choices.paper = paper;
    if (const int status = ReadPhotoChoices(args, choices, context); status != kSuccess) {
        return status;
    }
    const std::string& folder = *args.Last("--from");
    // An empty value counts as a usage error and is caught before the path is made absolute, while
    // it can still be recognised as empty.
    if (folder.empty()) {
        return context.Usage("--from takes the folder of photos to build the album from");
    }
    choices.folder = FullFolderPath(folder);
    // Reading a folder of photos takes long; a target that cannot be written fails first.
    const std::string& albumPath = args.positional[0];
    if (const Status writable = CheckReplaceable(albumPath); !writable) {
        return context.Fail(writable.message());
    }

    CAlbum album;
    ProgressLine progress(context.err(), "placing photo");
    const FolderBuild build =
        BuildAlbumFromFolder(album, choices, [&progress](int done, int total) {
            progress.Update(done, total);
            return true;
        });
    // Closes the progress line before the failure or the notes below are printed.
    progress.Finish();
    if (!build.read) {
        // A mistyped folder must not replace an album with an empty one.
        return context.Fail(build.read.message() + "; " + albumPath + " was not written");
    }
    // A skipped photo does not fail the command: the reason is noted and the album is still saved
    // with the rest.
    for (const SkippedPhoto& skipped : build.skipped) {
        context.Note("skipped a photo: " + skipped.reason);
    }
    // A readable folder without photos is a success as well, unlike one that could not be read.
    if (build.photos == 0) {
        context.Note("no photo found in " + folder + "; the album has one empty page");
    }
    const Status saved = AlbumWriter(album, albumPath);
    return saved ? kSuccess : context.Fail(saved.message());
}

int RunNew(const Arguments& args, Context& context) {
    CPaperInfo paper;
    if (const int status = ReadPaper(args, paper, context); status != kSuccess) {
        return status;
    }
    if (args.Has("--from")) {
        return BuildFromFolder(args, paper, context);
    }
    // Without --from these options would have no effect, so they are refused instead of being
    // silently ignored: "new a.abm --layout 2" is a usage error.
    for (const char* option : {"--layout", "--no-caption", "--no-stretch"}) {
        if (args.Has(option)) {
            return context.Usage(std::string(option) + " only applies with --from DIR");
        }
    }
    CAlbum album;
    album.paper = paper;
    // A blank album still gets one page, as the help text promises.
    album.AppendPage();
    const Status saved = AlbumWriter(album, args.positional[0]);
    return saved ? kSuccess : context.Fail(saved.message());
}

}  // namespace

Command NewCommand() {
    Command command{
        "new",
        "ALBUM.abm [--paper W,H] [--margins L,T,R,B] [--from DIR] [--layout 0|1|2|3]\n"
        "      [--no-caption] [--no-stretch]",
        "      Writes a new album. Paper size and margins are in hundredths of a millimetre;\n"
        "      the default is A4 (21000,29700) with margins of 3170,2540,3170,2540 (left, top,\n"
        "      right, bottom). Without --from the album is blank: one empty page.\n"
        "      With --from it holds the photos of DIR in natural order of their file names\n"
        "      (IMG_2 before IMG_10): a title page, catalog pages of thumbnails, then the\n"
        "      photo pages with 1 (--layout 0, the default), 2 side by side (1), 2 one above\n"
        "      the other (2) or 4 (3) photos, each under its file name unless --no-caption,\n"
        "      and small photos enlarged to fill their place unless --no-stretch. Pictures\n"
        "      that do not load are skipped, each named with its reason; hidden files and\n"
        "      files of other types are not photos. Without any photo the album is one empty\n"
        "      page; a DIR that is not a readable folder writes nothing and fails.\n",
        {{"--paper", true},
         {"--margins", true},
         {"--from", true},
         {"--layout", true},
         {"--no-caption", false},
         {"--no-stretch", false}},
        1,
        1,
        &RunNew,
        true};
    // Only building from a folder needs the GUI application, so this narrows the true that ends
    // the list above to calls with --from. A blank album is then written without starting Qt's
    // GUI.
    command.needsGuiOnlyWith = "--from";
    return command;
}

}  // namespace pagemoor::cli
