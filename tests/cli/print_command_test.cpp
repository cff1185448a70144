// print, run as a user runs it, its PDF read back with poppler's pdfinfo and pdftoppm.

#include "cli/cli.h"
#include "cli/command.h"
#include "cli_runner.h"
#include "document/album.h"
#include "document/album_file.h"
#include "support/case_name.h"
#include "support/files.h"
#include "support/pdf_pages.h"
#include "support/pictures.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pagemoor::cli {
namespace {

using test::PdfInfo;
using test::Shade;
using enum test::Shade;

// A three-page album whose pages are red, green and blue all over: each page's background.
class PrintCommand : public test::TempFolderTest {
protected:
    // The ASSERT is fatal, so when the album can't be written googletest skips the test body and
    // no test runs print on a missing file.
    void SetUp() override {
        test::TempFolderTest::SetUp();
        const CAlbum album = test::ShadedPagesAlbum(folder_, {Red, Green, Blue});
        ASSERT_TRUE(AlbumWriter(album, folder_ / "album.abm"));
    }

    // Q gives a path inside the test's folder as a QString, for the argument lists of RunProgram;
    // S gives the same path as a std::string, for RunInProcess.
    QString Q(const std::string& name) const {
        return QString::fromStdString((folder_ / name).string());
    }
    std::string S(const std::string& name) const { return (folder_ / name).string(); }

    // The sheets of a print with these options after the album and the output file.
    std::vector<Shade> Print(const QStringList& options) {
        // The two file names come first and the options after them. The checks below are EXPECTs,
        // so the sheets are still read and compared after a failed run, and the output shows both.
        QStringList args{"print", Q("album.abm"), Q("out.pdf")};
        args += options;
        const Outcome outcome = RunProgram(args);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out, "");
        // stderr is searched for a complaint instead of being required to be empty. Other text
        // there, such as a progress line, passes, while "could not" fails the test even when the
        // status is 0.
        EXPECT_EQ(outcome.err.find("could not"), std::string::npos) << outcome.err;
        return test::PdfPageShades(folder_ / "out.pdf", folder_);
    }
};

TEST_F(PrintCommand, PrintsEveryPageOnceInAPdfTitledPagemoor) {
    EXPECT_EQ(Print({}), (std::vector<Shade>{Red, Green, Blue}));
    // PdfInfo gives an optional. Comparing an empty one with a string is simply unequal, so a
    // missing field fails here without being dereferenced.
    EXPECT_EQ(PdfInfo(folder_ / "out.pdf", "Pages"), "3");
    EXPECT_EQ(PdfInfo(folder_ / "out.pdf", "Title"), "Pagemoor");
    // A4: 210 x 297 mm are 595.3 x 841.9 points.
    const auto size = PdfInfo(folder_ / "out.pdf", "Page size");
    // Must stop the test when the field is missing, because the next line dereferences it.
    ASSERT_TRUE(size);
    // rfind with position 0 can match only at the very start, so this is a "starts with" check and
    // leaves free whatever follows the size. The expected numbers are the points rounded: 595.3 to
    // 595 and 841.9 to 842.
    EXPECT_EQ(size->rfind("595 x 842 pts", 0), 0u) << *size;
}

TEST_F(PrintCommand, CopiesRepeatTheWholeRange) {
    // Copies are collated: two copies of pages 1 to 3 come out as 1, 2, 3, 1, 2, 3 and not as 1,
    // 1, 2, 2, 3, 3.
    EXPECT_EQ(Print({"--copies", "2"}), (std::vector<Shade>{Red, Green, Blue, Red, Green, Blue}));
}

struct RangeCase {
    // The suites pass test::CaseName() as their name generator. Googletest accepts only letters,
    // digits and underscores in such names and needs them to be unique within a suite.
    const char* name;
    QStringList options;
    std::vector<Shade> sheets;
};

class PrintRange : public PrintCommand, public testing::WithParamInterface<RangeCase> {};

TEST_P(PrintRange, PrintsThePagesAskedFor) {
    EXPECT_EQ(Print(GetParam().options), GetParam().sheets);
    // Counts the pages a second way, through pdfinfo, so the result doesn't rest on the colours
    // alone.
    EXPECT_EQ(PdfInfo(folder_ / "out.pdf", "Pages"), std::to_string(GetParam().sheets.size()));
}

// Both ends of a range are included, a missing --from starts at the first page and a missing --to
// runs to the last. From 2 to 2 is therefore one page, and two copies of it give Green, Green.
// "--from=3" also covers the form with an equals sign.
INSTANTIATE_TEST_SUITE_P(
    PrintCommand, PrintRange,
    testing::Values(
        RangeCase{"FromTo", {"--from", "2", "--to", "3"}, {Green, Blue}},
        RangeCase{"FromAlone", {"--from=3"}, {Blue}}, RangeCase{"ToAlone", {"--to", "1"}, {Red}},
        RangeCase{"OnePageTwice", {"--from", "2", "--to", "2", "--copies", "2"}, {Green, Green}}),
    test::CaseName());

// --paper counts in hundredths of a millimetre, width first: 21000 is 210 mm and 14800 is 148 mm.
// The width is the larger side here, so a program that turned the sheet upright would fail.
TEST_F(PrintCommand, PaperSetsTheSheetSize) {
    // A5 landscape: 210 x 148 mm are 595.3 x 419.5 points.
    EXPECT_EQ(Print({"--paper", "21000,14800"}), (std::vector<Shade>{Red, Green, Blue}));
    const auto size = PdfInfo(folder_ / "out.pdf", "Page size");
    ASSERT_TRUE(size);
    EXPECT_EQ(size->rfind("595 x 420 pts", 0), 0u) << *size;
}

struct PrintUsageCase {
    const char* name;
    // Plain strings, where RangeCase has a QStringList, because these cases go to RunInProcess.
    std::vector<std::string> options;
    // Looked for anywhere in stderr, so a case may give just the part of the message that matters
    // to it.
    const char* message;
};

class PrintUsage : public PrintCommand, public testing::WithParamInterface<PrintUsageCase> {};

TEST_P(PrintUsage, IsAUsageErrorThatWritesNothing) {
    // The output file exists beforehand, so the test shows that a refused option leaves it
    // untouched, not merely that no new file appears.
    test::WriteBytes(folder_ / "out.pdf", "precious");
    std::vector<std::string> args{"print", S("album.abm"), S("out.pdf")};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    const Outcome outcome = RunInProcess(args);
    // Status 2 stands for a request that is wrong in itself; a well-formed print that fails on its
    // files gives 1, as FailuresLeaveTheExistingFileAsItWas expects.
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err.rfind("pagemoor-cli: ", 0), 0u) << outcome.err;
    EXPECT_NE(outcome.err.find(GetParam().message), std::string::npos) << outcome.err;
    EXPECT_EQ(test::ReadBytes(folder_ / "out.pdf"), "precious");
}

// The numbers sit just outside the limits: 0 is below the first page and the fewest copies, 1000
// is one above the 999 allowed. "2x" must not be read as 2, and in FromAfterTo each number is
// valid alone, so only comparing the two finds the error.
INSTANTIATE_TEST_SUITE_P(
    PrintCommand, PrintUsage,
    testing::Values(
        PrintUsageCase{"FromZero", {"--from", "0"}, "--from takes a page number of 1 or more"},
        PrintUsageCase{"FromWord", {"--from", "two"}, "--from takes a page number"},
        PrintUsageCase{"ToNegative", {"--to=-1"}, "--to takes a page number of 1 or more"},
        PrintUsageCase{"FromAfterTo", {"--from", "3", "--to", "2"}, "--from 3 comes after --to 2"},
        PrintUsageCase{
            "NoCopies", {"--copies", "0"}, "--copies takes a whole number from 1 to 999"},
        PrintUsageCase{"TooManyCopies", {"--copies", "1000"}, "--copies takes a whole number"},
        PrintUsageCase{"CopiesNotANumber", {"--copies", "2x"}, "--copies takes a whole number"},
        PrintUsageCase{"PaperWithoutHeight", {"--paper", "21000"}, "--paper takes W,H"},
        PrintUsageCase{"PaperZero", {"--paper", "0,29700"}, "--paper takes W,H"}),
    test::CaseName());

TEST_F(PrintCommand, WithoutTheOutputFileIsAUsageError) {
    const Outcome outcome = RunInProcess({"print", S("album.abm")});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find("usage: pagemoor-cli print ALBUM.abm OUT.pdf"), std::string::npos)
        << outcome.err;
}

// Names of the direct entries only, folders included. They are sorted because directory_iterator
// gives them in no particular order and the callers compare whole lists.
std::vector<std::string> Entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(PrintCommand, FailuresLeaveTheExistingFileAsItWas) {
    test::WriteBytes(folder_ / "out.pdf", "precious");
    // An album whose margins leave nothing of its paper.
    CAlbum tight;
    // The two margins of 10500 add up to 21000, which is 210 mm, the full width of an A4 sheet.
    tight.paper.Margin = {10500, 0, 10500, 0};
    tight.AppendPage();
    ASSERT_TRUE(AlbumWriter(tight, folder_ / "tight.abm"));
    // Taken once out.pdf and tight.abm are both in place, so any difference after a run was made
    // by print, such as a temporary file left behind.
    const std::vector<std::string> before = Entries(folder_);

    const struct {
        const char* album;
        const char* message;
    } cases[] = {{"missing.abm", "pagemoor-cli: cannot read "},
                 {"tight.abm", "pagemoor-cli: the album's margins leave no room"}};
    for (const auto& c : cases) {
        const Outcome outcome = RunProgram({"print", Q(c.album), Q("out.pdf")});
        EXPECT_EQ(outcome.status, 1) << c.album;
        EXPECT_EQ(outcome.err.rfind(c.message, 0), 0u) << outcome.err;
        EXPECT_EQ(test::ReadBytes(folder_ / "out.pdf"), "precious") << c.album;
        EXPECT_EQ(Entries(folder_), before) << c.album;
    }
}

// A folder the program may not write into, though the file in it may be written: the PDF must
// not be written straight into the existing file. Root writes anywhere, so as root the program
// runs as nobody.
TEST_F(PrintCommand, AnUnwritableFolderLeavesTheExistingFileAsItWas) {
    const std::filesystem::path locked = folder_ / "locked";
    // The file has to be put in before the folder loses its write permission. Mode 0555 then
    // forbids creating, renaming or removing entries, while 0666 still lets anyone write to
    // out.pdf itself.
    std::filesystem::create_directories(locked);
    test::WriteBytes(locked / "out.pdf", "precious");
    ::chmod((locked / "out.pdf").c_str(), 0666);
    ::chmod(locked.c_str(), 0555);
    ::chmod(folder_.c_str(), 0755);
    // Another user may have to read the album and its pictures. Without these permissions the run
    // could fail on reading them and never get as far as the locked folder.
    for (const char* name : {"album.abm", "red.bmp", "green.bmp", "blue.bmp"}) {
        ::chmod((folder_ / name).c_str(), 0644);
    }
    const QStringList print{"print", Q("album.abm"),
                            QString::fromStdString((locked / "out.pdf").string())};
    Outcome outcome;
    if (::geteuid() == 0) {
        // setpriv demands a choice about supplementary groups whenever it changes the group;
        // clearing them keeps root's groups from granting access. The "--" ends setpriv's own
        // options, so those of print aren't taken for them.
        QStringList args{"--reuid=65534", "--regid=65534", "--clear-groups", "--", PAGEMOOR_CLI};
        args += print;
        outcome = RunProcess("setpriv", args);
    } else {
        outcome = RunProgram(print);
    }
    ::chmod(locked.c_str(), 0755);
    // The folder got its write permission back before any check, so it can be cleaned up however
    // the checks turn out.
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_NE(outcome.err.find("pagemoor-cli: cannot write " + (locked / "out.pdf").string()),
              std::string::npos)
        << outcome.err;
    EXPECT_EQ(test::ReadBytes(locked / "out.pdf"), "precious");
    // A temporary file left beside the output would show up here as a second entry.
    EXPECT_EQ(Entries(locked), std::vector<std::string>{"out.pdf"});
}

// A clock the test moves on by hand.
struct ManualClock {
    std::chrono::steady_clock::time_point now{};
    // The returned function holds a pointer to this clock, so the clock must outlive each
    // ProgressLine that reads it.
    ProgressLine::Clock Reader() {
        return [this] {
            return now;
        };
    }
};

// Time starts at 0 for the line: at 999 ms nothing is written, at 1000 ms the step is shown. Every
// step starts with a carriage return to overwrite the one before, and only Finish writes the
// newline.
TEST(ProgressLine, ShowsItselfOnlyAfterASecondAndEndsItsLine) {
    ManualClock clock;
    std::ostringstream err;
    {
        ProgressLine progress(err, "printing page", clock.Reader());
        progress.Update(1, 12);
        clock.now += std::chrono::milliseconds(999);
        progress.Update(2, 12);
        EXPECT_EQ(err.str(), "");
        clock.now += std::chrono::milliseconds(1);
        progress.Update(3, 12);
        EXPECT_EQ(err.str(), "\rpagemoor-cli: printing page 3 of 12");
        progress.Update(4, 12);  // once shown, every step is shown
        progress.Finish();
        EXPECT_EQ(err.str(), "\rpagemoor-cli: printing page 3 of 12"
                             "\rpagemoor-cli: printing page 4 of 12\n");
    }
    EXPECT_EQ(err.str().back(), '\n');
    // The first newline is also the last character, so the destructor added no second one after
    // Finish.
    EXPECT_EQ(err.str().find("\n"), err.str().size() - 1);  // finished once only

    // The clock already stands at one second here. The line still stays silent, so the wait is
    // measured from each line's own start, and a line that was never shown writes no newline when
    // it is destroyed either.
    std::ostringstream quiet;
    {
        ProgressLine progress(quiet, "printing page", clock.Reader());
        progress.Update(1, 2);
        progress.Update(2, 2);
    }
    EXPECT_EQ(quiet.str(), "");
}

}  // namespace
}  // namespace pagemoor::cli
