#pragma once

// The pieces every pagemoor-cli subcommand is made of: its entry in the command table, its
// parsed arguments, and the way it reports success (0), failure of the work (1) and wrong
// usage (2).

#include "base/geometry.h"
#include "render/undrawn_pictures.h"

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace pagemoor::cli {

enum ExitStatus { kSuccess = 0, kFailure = 1, kUsage = 2 };

struct Arguments {
    std::vector<std::string> positional;
    std::map<std::string, std::vector<std::string>, std::less<>> options;  // "--paper" -> values

    const std::string* Last(std::string_view option) const;
    bool Has(std::string_view option) const { return options.find(option) != options.end(); }
};

struct Option {
    const char* name;  // "--paper"
    bool takesValue;   // false for switches such as "--no-caption"
};

class Context;

struct Command {
    const char* name;
    const char* synopsis;     // arguments, as shown in the usage line
    std::string description;  // a few lines for --help
    std::vector<Option> options;
    std::size_t minPositional;
    std::size_t maxPositional;
    int (*run)(const Arguments& args, Context& context);
    // Whether the command draws (rendering, export, printing) or measures text and so needs Qt's
    // GUI application, which costs every other command time at startup.
    bool needsGui;
    // When set, only runs given this option need the GUI application ("new" measures captions
    // and the title only when it builds from a folder).
    const char* needsGuiOnlyWith = nullptr;
};

// Where a command writes: results on out, messages (each starting "pagemoor-cli: ") on err.
class Context {
public:
    Context(std::ostream& out, std::ostream& err)
        : out_(out)
        , err_(err) {}

    std::ostream& out() { return out_; }
    // Where messages and progress lines go.
    std::ostream& err() { return err_; }
    // Tells the user something worth knowing about work that still succeeds.
    void Note(std::string_view message);
    // Reports that the work failed; returns the exit status for it.
    int Fail(std::string_view message);
    // Reports wrong usage; returns the exit status for it.
    int Usage(std::string_view message);

private:
    std::ostream& out_;
    std::ostream& err_;
};

// A progress line for work that has run longer than a second, so that short jobs stay silent:
// "pagemoor-cli: <what> N of M", rewritten in place (carriage return) as the work goes on and
// ended with a newline when it is done.
class ProgressLine {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    ProgressLine(std::ostream& err, std::string what,
                 Clock clock = &std::chrono::steady_clock::now);
    ~ProgressLine() { Finish(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Update(long long done, long long total);
    // Ends the line, when one was shown.
    void Finish();

private:
    std::ostream& err_;
    std::string what_;
    Clock clock_;
    std::chrono::steady_clock::time_point start_;
    bool shown_ = false;
};

// Names every picture a drawing could not show, one line each: the work still succeeded, with
// those places left empty.
void NoteUndrawnPictures(Context& context, const std::vector<UndrawnPictures::Entry>& pictures);

// Parses "A,B,..." of exactly `count` whole numbers; nothing on any other text.
std::optional<std::vector<int>> ParseIntList(std::string_view text, std::size_t count);
// One whole number from first to last; nothing on any other text.
std::optional<int> ParseNumberIn(std::string_view text, int first, int last);
// A page number as given on the command line (PAGE, --from, --to). Every command holds it to
// one rule: text that is not a whole number of 1 or more (a word, 0, a negative number) is wrong
// usage; a page that the album does not have is a failure of the work.
struct PageNumber {
    int value = 0;     // 1 for the first page; a number too large for an int reads as INT_MAX
    std::string text;  // as given, for messages
};
// Reads the page number given for `what` ("PAGE", "--from") into `page`; returns kSuccess, or
// kUsage with the message reported.
int ReadPageNumber(std::string_view what, std::string_view text, PageNumber& page,
                   Context& context);
// Whether the album of `pageCount` pages, read from `albumPath`, has the page; returns kSuccess,
// or kFailure with the message, which says how many pages the album has, reported.
int CheckPageInAlbum(const PageNumber& page, int pageCount, std::string_view albumPath,
                     Context& context);

// Reads --paper W,H, a paper size in hundredths of a millimetre, into `size` when it is given;
// returns the usage status for a wrong value, kSuccess otherwise.
int ReadPaperSize(const Arguments& args, std::optional<CSize>& size, Context& context);

// The subcommands, in the order --help lists them.
const std::vector<Command>& Commands();

// The command table's entries, one per file.
Command CatalogCommand();
Command ConvertCommand();
Command ExportPhotosCommand();
Command ExportViewerCommand();
Command ExportWebCommand();
Command InfoCommand();
Command NewCommand();
Command RenderCommand();
Command PrintCommand();
Command ResaveCommand();

}  // namespace pagemoor::cli
