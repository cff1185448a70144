// One rule for page numbers in every command that takes one: text that is not a whole number of
// 1 or more is wrong usage (2); a page the album does not have is a failure of the work (1).

#include "cli_runner.h"
#include "document/album.h"
#include "document/album_file.h"
#include "support/case_name.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace pagemoor::cli {
namespace {

namespace fs = std::filesystem;

// The status decides how message is used: with 1 it must be set, since a std::string is made from
// it; with 0 and 2 it is not read and stays null.
struct PageCase {
    const char* name;
    const char* page;
    int status;
    const char* message;  // a part of the message on stderr; none on success
};

// The album has exactly three pages, which makes 3 the last valid number and 4 the first one past
// the end. The table's "which has 3 pages" depends on this count too.
class PageNumberRule : public test::TempFolderTest, public testing::WithParamInterface<PageCase> {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        CAlbum album;
        for (int i = 0; i < 3; ++i) {
            album.AppendPage();
        }
        ASSERT_TRUE(AlbumWriter(album, folder_ / "three.abm"));
    }

    QString Q(const char* name) const { return QString::fromStdString((folder_ / name).string()); }
};

TEST_P(PageNumberRule, IsTheSameInRenderCatalogAndPrint) {
    const PageCase& c = GetParam();
    const QString page = c.page;
    // PAGE is positional in render and catalog and an option value in print. The two print rows
    // also cover both spellings, "--from" with a separate value and "--to=" joined to it, so "-1"
    // and empty text are tried each way.
    const struct {
        QStringList args;
        const char* what;  // how the message names the argument
        const char* out;
    } commands[] = {
        {{"render", Q("three.abm"), page, Q("out.png")}, "PAGE", "out.png"},
        {{"catalog", Q("three.abm"), page, Q("out.abm")}, "PAGE", "out.abm"},
        {{"print", Q("three.abm"), Q("out.pdf"), "--from", page}, "--from", "out.pdf"},
        {{"print", Q("three.abm"), Q("out.pdf"), "--to=" + page}, "--to", "out.pdf"},
    };
    for (const auto& command : commands) {
        const std::string args = command.args.join(' ').toStdString();
        const Outcome outcome = RunOnSmallScreen(command.args);
        EXPECT_EQ(outcome.status, c.status) << args << ": " << outcome.err;
        if (c.status == 0) {
            EXPECT_TRUE(fs::is_regular_file(folder_ / command.out)) << args;
            // Both print rows write out.pdf. Without the removal, the file from --from would
            // satisfy the check for --to even if that run wrote nothing.
            fs::remove(folder_ / command.out);
            continue;
        }
        // Usage messages are built here because they name the argument: for "0", render must say
        // "PAGE takes a page number of 1 or more, not '0'", while print says the same of "--from"
        // or "--to".
        const std::string message = c.status == 2 ? std::string(command.what) +
                                                        " takes a page number of 1 or more, not '" +
                                                        c.page + "'"
                                                  : c.message;
        // rfind with start 0 can match only at the beginning, so this checks that the message
        // starts with the program's name.
        EXPECT_EQ(outcome.err.rfind("pagemoor-cli: ", 0), 0u) << args << ": " << outcome.err;
        EXPECT_NE(outcome.err.find(message), std::string::npos) << args << ": " << outcome.err;
        EXPECT_FALSE(fs::exists(folder_ / command.out)) << args;
    }
}

// 99999999999 does not fit in 32 bits, yet it is a whole number of 1 or more, so it must give
// status 1 and be repeated in full, not cut down or called wrong usage. "OnePastTheLast" and
// "SaysHowManyPages" check the two halves of the same message.
INSTANTIATE_TEST_SUITE_P(
    Cli, PageNumberRule,
    testing::Values(PageCase{"First", "1", 0, nullptr}, PageCase{"Last", "3", 0, nullptr},
                    PageCase{"OnePastTheLast", "4", 1, "there is no page 4 in "},
                    PageCase{"FarPastTheLast", "99999999999", 1,
                             "there is no page 99999999999 in "},
                    PageCase{"SaysHowManyPages", "10", 1, ", which has 3 pages"},
                    PageCase{"Zero", "0", 2, nullptr}, PageCase{"Negative", "-1", 2, nullptr},
                    PageCase{"Word", "two", 2, nullptr}, PageCase{"Fraction", "2.5", 2, nullptr},
                    PageCase{"Empty", "", 2, nullptr}),
    test::CaseName());

}  // namespace
}  // namespace pagemoor::cli
