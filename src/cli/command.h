#pragma once

// The pieces every pagemoor-cli subcommand is made of: its entry in the command table, its
// parsed arguments, and the way it reports success (0), failure of the work (1) and wrong
// usage (2).

#include <chrono>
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

// A progress line on the message stream for work that may take a while: "pagemoor-cli: TEXT",
// rewritten in place with a carriage return. It appears only once the work has run for longer
// than `delay`, so quick work prints nothing, and is ended with a line break by Finish (or when
// it goes away), so the next message starts on a line of its own.
class ProgressLine {
public:
    explicit ProgressLine(std::ostream& err,
                          std::chrono::steady_clock::duration delay = std::chrono::seconds(1));
    ~ProgressLine() { Finish(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Show(const std::string& text);
    void Finish();

private:
    std::ostream& err_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::duration delay_;
    std::size_t shownLength_ = 0;
    bool shown_ = false;
};

// Parses "A,B,..." of exactly `count` whole numbers; nothing on any other text.
std::optional<std::vector<int>> ParseIntList(std::string_view text, std::size_t count);

// The subcommands, in the order --help lists them.
const std::vector<Command>& Commands();

// The command table's entries, one per file.
Command CatalogCommand();
Command ConvertCommand();
Command InfoCommand();
Command NewCommand();
Command RenderCommand();
Command ResaveCommand();

}  // namespace pagemoor::cli
