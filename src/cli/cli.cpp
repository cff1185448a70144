/*
 * Takes a command line from raw arguments to an exit status. Run finds the command named by the
 * first argument, Parse sorts the rest by that command's option list, and the command's own
 * function does the work. Messages go through a Context, whose Fail and Usage both print and
 * return the status to pass on. CommandNeedsGui runs the same lookup and parse beforehand, without
 * output. The number and page readers below serve the commands, so that they refuse bad values in
 * the same way.
 */
#include "cli/cli.h"

#include "cli/command.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <sstream>
#include <utility>

namespace pagemoor::cli {
namespace {

constexpr const char* kProgram = "pagemoor-cli";

void PrintHelp(std::ostream& out) {
    out << "Usage: " << kProgram << " COMMAND [ARGUMENTS]\n"
        << "       " << kProgram << " --help\n\n"
        << "Does Pagemoor's album jobs without a window.\n\n"
        << "Commands:\n";
    for (const Command& command : Commands()) {
        out << "  " << command.name << ' ' << command.synopsis << '\n'
            << command.description << '\n';
    }
    out << "Exit status: 0 on success, 1 when the work fails (the reason on stderr), 2 on wrong\n"
        << "usage. A failed command leaves every existing file as it was. Page numbers (PAGE,\n"
        << "--from, --to) count from 1: anything but a whole number of 1 or more is wrong usage,\n"
        << "a page the album does not have is a failure.\n";
}

// The pointer goes into the static table of Commands and stays valid while the program runs; null
// means no such name. Names must match exactly, with no abbreviations.
const Command* FindCommand(std::string_view name) {
    for (const Command& command : Commands()) {
        if (name == command.name) {
            return &command;
        }
    }
    return nullptr;
}

const Option* FindOption(const Command& command, std::string_view name) {
    for (const Option& option : command.options) {
        if (name == option.name) {
            return &option;
        }
    }
    return nullptr;
}

// Splits the arguments after the command into positional arguments and the command's
// options, which take their value as the next argument or after "=". "--" ends the options.
int Parse(const Command& command, const std::vector<std::string>& args, Arguments& parsed,
          Context& context) {
    bool optionsEnded = false;
    // Starts at 1 because args[0] is the command's name.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Only a leading double dash marks an option, so "-", "-5" and an empty argument are
        // positional.
        if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            parsed.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Only the first "=" separates name from value: "--op=repair=0.1,5,1" gives the name
        // "--op" and the value "repair=0.1,5,1". Without one, find returns npos and the name is
        // the whole argument.
        const auto equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const Option* option = FindOption(command, name);
        if (option == nullptr) {
            return context.Usage(std::string(command.name) + ": unknown option " + name);
        }
        std::string value;
        // A switch stores an empty value below, so that Has finds it in the map.
        if (!option->takesValue) {
            if (equals != std::string::npos) {
                return context.Usage(name + " takes no value");
            }
        } else if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // The next argument is consumed whatever it looks like, even when it starts with "--";
            // the increment keeps the loop from reading it again.
            value = args[++i];
        } else {
            return context.Usage(name + " needs a value");
        }
        // Repeated options keep all their values in the order given; a command may walk them all,
        // as convert does with --op, or take the last one through Last.
        parsed.options[name].push_back(value);
    }
    // Command functions index the positional arguments directly and rely on this check having
    // passed.
    if (parsed.positional.size() < command.minPositional ||
        parsed.positional.size() > command.maxPositional) {
        return context.Usage(std::string("usage: ") + kProgram + ' ' + command.name + ' ' +
                             command.synopsis);
    }
    return kSuccess;
}

}  // namespace

// A later value overrides an earlier one. Null means the option was not given; a switch that was
// given yields a pointer to an empty string.
const std::string* Arguments::Last(std::string_view option) const {
    const auto it = options.find(option);
    return it == options.end() || it->second.empty() ? nullptr : &it->second.back();
}

void Context::Note(std::string_view message) {
    err_ << kProgram << ": " << message << '\n';
}

int Context::Fail(std::string_view message) {
    err_ << kProgram << ": " << message << '\n';
    return kFailure;
}

int Context::Usage(std::string_view message) {
    err_ << kProgram << ": " << message << '\n'
         << "Try '" << kProgram << " --help' for more information.\n";
    return kUsage;
}

ProgressLine::ProgressLine(std::ostream& err, std::string what, Clock clock)
    : err_(err)
    , what_(std::move(what))
    , clock_(std::move(clock))
    , start_(clock_()) {}

void ProgressLine::Update(long long done, long long total) {
    // The clock matters only until the line first appears; from then on each call rewrites it.
    // Work that ends within the first second prints nothing.
    if (!shown_ && clock_() - start_ < std::chrono::seconds(1)) {
        return;
    }
    shown_ = true;
    // Flushed by hand because no newline ends the line yet.
    err_ << '\r' << kProgram << ": " << what_ << ' ' << done << " of " << total << std::flush;
}

void ProgressLine::Finish() {
    if (shown_) {
        err_ << '\n' << std::flush;
        // Cleared so that the destructor, which calls Finish too, does not write a second newline
        // after an explicit call.
        shown_ = false;
    }
}

void NoteUndrawnPictures(Context& context, const std::vector<UndrawnPictures::Entry>& pictures) {
    for (const UndrawnPictures::Entry& picture : pictures) {
        context.Note("picture not drawn: " + picture.reason);
    }
}

// Reads one field up to each comma and needs from_chars to use up the whole field. "21000,29700"
// with count 2 gives {21000, 29700}; "1,,2", "1,", "1, 2" and "+1" give nothing, and neither does
// a number beyond int. A minus sign is accepted, so callers check the range themselves.
std::optional<std::vector<int>> ParseIntList(std::string_view text, std::size_t count) {
    std::vector<int> values;
    while (true) {
        const auto comma = text.find(',');
        const std::string_view field = text.substr(0, comma);
        int value = 0;
        const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
        if (field.empty() || ec != std::errc() || end != field.data() + field.size()) {
            return std::nullopt;
        }
        values.push_back(value);
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    // The count is compared only after all fields have been read, so both too few and too many are
    // refused.
    if (values.size() != count) {
        return std::nullopt;
    }
    return values;
}

// Both bounds are included. A list such as "1,2" fails in ParseIntList, which is asked for exactly
// one number.
std::optional<int> ParseNumberIn(std::string_view text, int first, int last) {
    const auto values = ParseIntList(text, 1);
    if (!values || (*values)[0] < first || (*values)[0] > last) {
        return std::nullopt;
    }
    return (*values)[0];
}

int ReadPageNumber(std::string_view what, std::string_view text, PageNumber& page,
                   Context& context) {
    long long value = 0;
    // A character other than a digit resets the value to 0, which the test below refuses along
    // with empty text and "0": "12x" is wrong usage, not page 12.
    for (const char c : text) {
        if (c < '0' || c > '9') {
            value = 0;
            break;
        }
        // Capped at each digit, so a long number settles at INT_MAX instead of overflowing. It
        // still counts as a page number, and CheckPageInAlbum then reports it as missing from any
        // smaller album.
        value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
    }
    if (value < 1) {
        return context.Usage(std::string(what) + " takes a page number of 1 or more, not '" +
                             std::string(text) + "'");
    }
    page = {static_cast<int>(value), std::string(text)};
    return kSuccess;
}

int CheckPageInAlbum(const PageNumber& page, int pageCount, std::string_view albumPath,
                     Context& context) {
    // Only the upper end is tested; ReadPageNumber has already refused values below 1.
    if (page.value <= pageCount) {
        return kSuccess;
    }
    const std::string pages = pageCount == 0   ? "no pages"
                              : pageCount == 1 ? "1 page"
                                               : std::to_string(pageCount) + " pages";
    // Quotes the text as typed, since the value may have been capped.
    return context.Fail("there is no page " + page.text + " in " + std::string(albumPath) +
                        ", which has " + pages);
}

int ReadPaperSize(const Arguments& args, std::optional<CSize>& size, Context& context) {
    // Without the option, size keeps what the caller put there, so an empty optional still means
    // that no paper was chosen.
    if (const std::string* value = args.Last("--paper")) {
        const auto sides = ParseIntList(*value, 2);
        if (!sides || (*sides)[0] <= 0 || (*sides)[1] <= 0) {
            return context.Usage("--paper takes W,H: two positive whole numbers in hundredths "
                                 "of a millimetre, e.g. 21000,29700 for A4");
        }
        size = CSize{(*sides)[0], (*sides)[1]};
    }
    return kSuccess;
}

const std::vector<Command>& Commands() {
    // Built on the first call and kept, so pointers to its entries can be handed out.
    static const std::vector<Command> commands{
        InfoCommand(),         ConvertCommand(), NewCommand(),          ResaveCommand(),
        RenderCommand(),       CatalogCommand(), ExportPhotosCommand(), ExportWebCommand(),
        ExportViewerCommand(), PrintCommand()};
    return commands;
}

bool CommandNeedsGui(const std::vector<std::string>& args) {
    const Command* command = args.empty() ? nullptr : FindCommand(args[0]);
    if (command == nullptr || !command->needsGui) {
        return false;
    }
    if (command->needsGuiOnlyWith == nullptr) {
        return true;
    }
    // Parsed exactly as Run will parse them, so an option's value that looks like the option
    // cannot fool this; arguments that do not parse never reach the work.
    std::ostringstream discard;
    // Parse reports errors through its context; they are swallowed here because Run parses again
    // and reports them once.
    Context quiet(discard, discard);
    Arguments parsed;
    return Parse(*command, args, parsed, quiet) == kSuccess &&
           parsed.Has(command->needsGuiOnlyWith);
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Context context(out, err);
    if (args.empty()) {
        return context.Usage("no command given");
    }
    // Help is recognised before the table is searched, so it works without being a command there.
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintHelp(out);
        return kSuccess;
    }
    const Command* command = FindCommand(args[0]);
    if (command == nullptr) {
        return context.Usage("unknown command '" + args[0] + "'");
    }
    Arguments parsed;
    if (const int status = Parse(*command, args, parsed, context); status != kSuccess) {
        return status;
    }
    // Reached only after a successful Parse, so the function can count on the number of positional
    // arguments and on known option names.
    return command->run(parsed, context);
}

}  // namespace pagemoor::cli
