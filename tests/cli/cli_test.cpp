/*
 * Tests pagemoor-cli through its arguments, output and exit status: creating and resaving albums,
 * the help, and the errors that commands share. RunProgram starts the real program, while
 * RunInProcess calls Run here with string streams, which suits the table of usage errors. The
 * files of a test live in its own temporary folder, where results are compared as bytes or by a
 * listing. Throughout, status 0 stands for success, 1 for work that failed and 2 for arguments
 * that make no sense, the last two with a message on err.
 */
#include "cli/cli.h"
#include "cli_runner.h"
#include "support/album_examples.h"
#include "support/case_name.h"
#include "support/files.h"
#include "support/pictures.h"
#include "support/status.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace pagemoor::cli {
namespace {

// gtest builds a new fixture for each test, so each starts with an empty folder, which
// QTemporaryDir deletes along with the fixture. Path gives the std::string that the file helpers
// and RunInProcess take; RunProgram gets the QString of folder_ directly.
class Cli : public testing::Test {
protected:
    std::string Path(const char* name) const { return folder_.filePath(name).toStdString(); }
    QTemporaryDir folder_;
};

TEST_F(Cli, NewWritesABlankAlbumOfFifteenCrLfLines) {
    const Outcome outcome = RunProgram({"new", folder_.filePath("a.abm")});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(test::ReadBytes(Path("a.abm")), test::Lines(test::kBlankAlbumLines));
}

TEST_F(Cli, NewTakesPaperAndMargins) {
    // The options show both accepted spellings, a separate value and one after "=". The paper is
    // A5 in hundredths of a millimetre, 148 x 210 mm, and four different margins would show sides
    // that were swapped.
    const Outcome outcome = RunInProcess(
        {"new", Path("a5.abm"), "--paper", "14800,21000", "--margins=1000,1100,1200,1300"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const std::string text = test::ReadBytes(Path("a5.abm"));
    // Line ends on both sides make the search match a whole line: Size.cx=148000 would not pass
    // for Size.cx=14800.
    for (const char* line :
         {"\r\nSize.cx=14800\r\n", "\r\nSize.cy=21000\r\n", "\r\nMargin.left=1000\r\n",
          "\r\nMargin.top=1100\r\n", "\r\nMargin.right=1200\r\n", "\r\nMargin.bottom=1300\r\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

TEST_F(Cli, ResaveKeepsTheTwoPageExampleByteForByte) {
    const std::string example = test::Lines(test::kTwoPageAlbumLines);
    test::WriteBytes(Path("in.abm"), example);
    const Outcome outcome =
        RunProgram({"resave", folder_.filePath("in.abm"), folder_.filePath("out.abm")});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(test::ReadBytes(Path("out.abm")), example);
}

TEST_F(Cli, HelpListsTheCommands) {
    // Help that was asked for is a result, on out with status 0; giving no command at all is a
    // usage error, as in NoCommand below.
    const Outcome outcome = RunProgram({"--help"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.out.find("Usage: pagemoor-cli COMMAND"), std::string::npos);
    EXPECT_NE(outcome.out.find("new ALBUM.abm [--paper W,H] [--margins L,T,R,B]"),
              std::string::npos);
    EXPECT_NE(outcome.out.find("resave IN.abm OUT.abm"), std::string::npos);
    EXPECT_EQ(outcome.err, "");
}

// Starting Qt's GUI application loads a platform plugin, which Qt reports when asked to; the
// commands that never draw must start without it, for speed and on machines without plugins.
TEST_F(Cli, CommandsThatDoNotDrawStartNoGuiApplication) {
    test::WriteBytes(Path("in.abm"), test::Lines(test::kTwoPageAlbumLines));
    // info and convert need a real picture, drawn here by ImageMagick; without it they would fail
    // for another reason than the one tested.
    ASSERT_TRUE(test::Magick("-size 8x6 gradient:red-blue -type TrueColor bmp3:" + Path("a.bmp")));
    const std::vector<QStringList> commands = {
        {"--help"},
        {"new", folder_.filePath("new.abm")},
        {"resave", folder_.filePath("in.abm"), folder_.filePath("out.abm")},
        {"info", folder_.filePath("a.bmp")},
        {"convert", folder_.filePath("a.bmp"), folder_.filePath("b.png"), "--op", "rotate=30"},
    };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_DEBUG_PLUGINS", "1");
    environment.insert("PAGEMOOR_QT_MESSAGES", "1");
    for (const QStringList& args : commands) {
        const Outcome outcome = RunProgram(args, environment);
        EXPECT_EQ(outcome.status, 0) << args.join(' ').toStdString() << ": " << outcome.err;
        EXPECT_EQ(outcome.err.find("plugin"), std::string::npos)
            << args.join(' ').toStdString() << ": " << outcome.err;
    }
}

// A photo or an empty file given where an album belongs is refused by every command that reads
// albums, and nothing is written: no empty album, no empty export folder.
TEST_F(Cli, EveryCommandRefusesAFileThatIsNotAnAlbumAndWritesNothing) {
    // x * 4 reaches 63 * 4 = 252 and y * 5 reaches 47 * 5 = 235, so no channel passes 255. The
    // file is a whole JPEG named .abm: its contents, not its name, must get it refused.
    CxImage photo =
        test::MakePicture(64, 48, 24, [](int x, int y) { return test::Rgb(x * 4, y * 5, 90); });
    ASSERT_OK(photo.Save(Path("fake.abm"), ImageFormat::Jpg));
    test::WriteBytes(Path("empty.abm"), "");
    for (const char* album : {"fake.abm", "empty.abm"}) {
        const QString in = folder_.filePath(album);
        const std::vector<QStringList> commands = {
            {"resave", in, folder_.filePath("out.abm")},
            {"render", in, "1", folder_.filePath("out.png")},
            {"catalog", in, "1", folder_.filePath("out.abm")},
            {"export-photos", in, folder_.filePath("out")},
            {"export-web", in, folder_.filePath("out")},
            {"export-viewer", in, folder_.filePath("out")},
            {"print", in, folder_.filePath("out.pdf")},
        };
        for (const QStringList& args : commands) {
            const Outcome outcome = RunProgram(args);
            EXPECT_EQ(outcome.status, 1) << args.join(' ').toStdString();
            EXPECT_EQ(outcome.out, "");
            EXPECT_EQ(outcome.err,
                      "pagemoor-cli: cannot read " + in.toStdString() + ": not an album file\n");
            // AllEntries takes in folders, so an empty export folder would show up. The listing is
            // sorted by name and compared after each command, which ties a stray file to the
            // command that left it.
            EXPECT_EQ(QDir(folder_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                      (QStringList{"empty.abm", "fake.abm"}))
                << args.join(' ').toStdString();
        }
    }
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

class CliUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(CliUsage, IsAUsageErrorWithExitStatusTwo) {
    const Outcome outcome = RunInProcess(GetParam().args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err.rfind("pagemoor-cli: ", 0), 0u) << outcome.err;
    EXPECT_NE(outcome.err.find(GetParam().message), std::string::npos) << outcome.err;
}

// The value -1,0,0,0 starts with a dash but is still read as belonging to --margins, and is
// refused as negative. Margins of 500 left and 500 right use up a width of 1000 exactly, which is
// refused as well. Paper sides must be numbers above zero; a name such as A4 is not taken.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliUsage,
    testing::Values(
        UsageCase{"NoCommand", {}, "no command given"},
        UsageCase{"UnknownCommand", {"frobnicate"}, "unknown command 'frobnicate'"},
        UsageCase{"NewWithoutFile", {"new"}, "usage: pagemoor-cli new ALBUM.abm"},
        UsageCase{"NewWithTwoFiles", {"new", "a.abm", "b.abm"}, "usage: pagemoor-cli new"},
        UsageCase{"UnknownOption", {"new", "a.abm", "--colour", "red"}, "unknown option --colour"},
        UsageCase{"PaperWithoutValue", {"new", "a.abm", "--paper"}, "--paper needs a value"},
        UsageCase{"PaperNotNumbers", {"new", "a.abm", "--paper", "A4"}, "--paper takes W,H"},
        UsageCase{"PaperZero", {"new", "a.abm", "--paper", "0,100"}, "--paper takes W,H"},
        UsageCase{"PaperThreeValues", {"new", "a.abm", "--paper", "1,2,3"}, "--paper takes W,H"},
        UsageCase{
            "NegativeMargin", {"new", "a.abm", "--margins", "-1,0,0,0"}, "--margins takes L,T,R,B"},
        UsageCase{"MarginsFillThePaper",
                  {"new", "a.abm", "--paper", "1000,1000", "--margins", "500,0,500,0"},
                  "the margins leave no room"},
        UsageCase{"ResaveOneFile", {"resave", "in.abm"}, "usage: pagemoor-cli resave"}),
    test::CaseName());

TEST_F(Cli, FailuresExitWithOneAndLeaveFilesAlone) {
    test::WriteBytes(Path("keep.abm"), "precious");
    // The input is missing while the output exists: the input has to be read before the output is
    // opened for writing, or keep.abm would be lost.
    Outcome outcome =
        RunProgram({"resave", folder_.filePath("missing.abm"), folder_.filePath("keep.abm")});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err.rfind("pagemoor-cli: cannot read ", 0), 0u) << outcome.err;
    EXPECT_EQ(test::ReadBytes(Path("keep.abm")), "precious");

    outcome = RunProgram({"new", folder_.filePath("no/such/folder/a.abm")});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err.rfind("pagemoor-cli: cannot save ", 0), 0u) << outcome.err;

    test::WriteBytes(Path("album.abm"), test::Lines(test::kBlankAlbumLines));
    // A folder given as the output file: the album itself is readable, so the failure comes from
    // saving, with the system's own text.
    outcome = RunProgram({"resave", folder_.filePath("album.abm"), folder_.path()});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("Is a directory"), std::string::npos) << outcome.err;

    // A usage error writes nothing at all.
    outcome = RunProgram({"new", folder_.filePath("keep.abm"), "--paper", "x"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(test::ReadBytes(Path("keep.abm")), "precious");
}

}  // namespace
}  // namespace pagemoor::cli
