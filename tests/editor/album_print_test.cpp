// Printing from the editor: the print dialog's choices, played through the dialog seam as a user
// sets them, printed into PDF files that poppler reads back page by page.

#include "editor/album_print.h"
#include "support/files.h"
#include "support/modal.h"
#include "support/pdf_pages.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pagemoor {
namespace {

namespace fs = std::filesystem;
using enum test::Shade;
using Shades = std::vector<test::Shade>;

// What a user sets in the print dialog before OK.
using Choice = std::function<void(QPrinter&)>;

// The pages differ in shade, so the shades read back from a PDF show which pages were printed, in
// what order and how often: {Green, Green} can only be page 2 twice.
class AlbumPrintTest : public test::TempFolderTest {
protected:
    // folder_ comes from the base fixture, so the base SetUp runs before the folder is handed on
    // for building the album.
    void SetUp() override {
        TempFolderTest::SetUp();
        album_ = test::ShadedPagesAlbum(folder_, {Red, Green, Blue});
    }

    QString Pdf(const fs::path& path) const { return QString::fromStdString(path.string()); }

    // Prints the album as a user who makes the choice into the PDF file and presses OK; the
    // printer as the dialog received it is kept in `seen_`.
    AlbumPrintOutcome PrintToFile(const fs::path& out, const Choice& choose = {}) {
        // The lambda stands in for the dialog: it receives the printer already prepared, changes
        // it as a user would, and its return value is the button pressed, true for OK and false
        // for Cancel.
        return PrintAlbumWithDialog(nullptr, album_, [&](QPrinter& printer) {
            // The printer is recorded before anything below changes it, so `seen_` holds the
            // presets and not the user's choice.
            seen_ = {printer.printRange(), printer.fromPage(), printer.toPage(), printer.docName()};
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(Pdf(out));
            // The default Choice is an empty std::function, and calling that would throw. A given
            // choice runs last, so it can override the output settings made above.
            if (choose) {
                choose(printer);
            }
            return true;
        });
    }

    // The defaults differ from the presets the first test expects (PageRange, 1 to 3), so a dialog
    // step that never ran cannot pass as a correct one.
    struct Seen {
        QPrinter::PrintRange range = QPrinter::AllPages;
        int from = 0;
        int to = 0;
        QString docName;
    };

    CAlbum album_;
    Seen seen_;
};

TEST_F(AlbumPrintTest, TheDialogOpensOnEveryPageAndOkPrintsThemOnceAsJobPagemoor) {
    const AlbumPrintOutcome outcome = PrintToFile(folder_ / "out.pdf");
    EXPECT_EQ(seen_.range, QPrinter::PageRange);
    EXPECT_EQ(seen_.from, 1);
    EXPECT_EQ(seen_.to, 3);
    EXPECT_EQ(seen_.docName, "Pagemoor");
    // This has to be an ASSERT: the next lines dereference `job`, which holds a result only when
    // the dialog was not cancelled.
    ASSERT_FALSE(outcome.Cancelled());
    ASSERT_TRUE(*outcome.job) << outcome.job->message();
    // A print without any trouble yields no message at all, so the user is told something only
    // when there is something to report.
    EXPECT_EQ(PrintOutcomeMessage(outcome), std::nullopt);
    EXPECT_EQ(test::PdfPageShades(folder_ / "out.pdf", folder_), (Shades{Red, Green, Blue}));
    EXPECT_EQ(test::PdfInfo(folder_ / "out.pdf", "Pages"), "3");
    EXPECT_EQ(test::PdfInfo(folder_ / "out.pdf", "Title"), "Pagemoor");
    // The sheet is the printer's (A4 unless the user changes it), not the album's.
    const auto size = test::PdfInfo(folder_ / "out.pdf", "Page size");
    ASSERT_TRUE(size);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test and text after the size does not matter.
    EXPECT_EQ(size->rfind("595 x 842 pts", 0), 0u) << *size;
}

// `sheets` is the expected shade of each printed sheet in output order, with copies written out in
// full.
struct ChoiceCase {
    const char* name;
    Choice choose;
    Shades sheets;
};

TEST_F(AlbumPrintTest, PrintsTheRangeAndCopiesTheUserChose) {
    // Each choice starts from the preset range 1 to 3. Two copies come out as whole sets, Red
    // Green Blue twice and not each page doubled, and a range of 3 to 7 is cut to page 3, which
    // leaves one Blue sheet.
    const ChoiceCase cases[] = {
        {"pages 2 to 3", [](QPrinter& p) { p.setFromTo(2, 3); }, {Green, Blue}},
        {"all pages",
         [](QPrinter& p) { p.setPrintRange(QPrinter::AllPages), p.setFromTo(0, 0); },
         {Red, Green, Blue}},
        {"two copies",
         [](QPrinter& p) { p.setCopyCount(2); },
         {Red, Green, Blue, Red, Green, Blue}},
        {"two copies of page 2, not collated by the device",
         [](QPrinter& p) {
             // With a single page, collated and uncollated output look the same, so the case
             // checks the number of copies: turning collation off must neither lose the second
             // sheet nor multiply it.
             p.setFromTo(2, 2);
             p.setCopyCount(2);
             p.setCollateCopies(false);
         },
         {Green, Green}},
        {"a range past the last page", [](QPrinter& p) { p.setFromTo(3, 7); }, {Blue}},
    };
    for (const ChoiceCase& c : cases) {
        const fs::path out = folder_ / "out.pdf";
        // All cases share one file name, so the previous PDF is removed first; otherwise a case
        // that wrote nothing would be judged by the sheets of the case before it.
        fs::remove(out);
        const AlbumPrintOutcome outcome = PrintToFile(out, c.choose);
        ASSERT_FALSE(outcome.Cancelled()) << c.name;
        EXPECT_TRUE(*outcome.job) << c.name << ": " << outcome.job->message();
        EXPECT_EQ(test::PdfPageShades(out, folder_), c.sheets) << c.name;
    }
}

TEST_F(AlbumPrintTest, ALandscapeSheetIsPrintedLandscape) {
    PrintToFile(folder_ / "out.pdf",
                [](QPrinter& p) { p.setPageOrientation(QPageLayout::Landscape); });
    const auto size = test::PdfInfo(folder_ / "out.pdf", "Page size");
    ASSERT_TRUE(size);
    // The portrait A4 size with its sides swapped: the orientation set in the dialog step has to
    // reach the PDF page itself.
    EXPECT_EQ(size->rfind("842 x 595 pts", 0), 0u) << *size;
}

TEST_F(AlbumPrintTest, ACancelledDialogPrintsNothingAndSaysNothing) {
    const fs::path out = folder_ / "out.pdf";
    // The output file is fully set up before the step returns false, so anything printed in spite
    // of the cancel would appear at `out` and fail the last check.
    const AlbumPrintOutcome outcome = PrintAlbumWithDialog(nullptr, album_, [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(Pdf(out));
        return false;
    });
    EXPECT_TRUE(outcome.Cancelled());
    EXPECT_EQ(PrintOutcomeMessage(outcome), std::nullopt);
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(AlbumPrintTest, TheRealDialogOffersTheAlbumsPagesAndItsCancelPrintsNothing) {
    bool asked = false;
    // The handler is registered before the print call because that call does not return until the
    // dialog is closed, which the handler does itself with reject(). No dialog step is passed
    // below, so the real QPrintDialog is used.
    test::WhenShown<QPrintDialog>([&](QPrintDialog* dialog) {
        asked = true;
        EXPECT_EQ(dialog->minPage(), 1);
        EXPECT_EQ(dialog->maxPage(), 3);
        EXPECT_EQ(dialog->printRange(), QAbstractPrintDialog::PageRange);
        EXPECT_EQ(dialog->fromPage(), 1);
        EXPECT_EQ(dialog->toPage(), 3);
        EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
        EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintToFile));
        dialog->reject();
    });
    const AlbumPrintOutcome outcome = PrintAlbumWithDialog(nullptr, album_);
    // The expectations inside the handler count only if it ran; without this check, a dialog that
    // never appeared would leave them silently untested.
    EXPECT_TRUE(asked);
    EXPECT_TRUE(outcome.Cancelled());
}

TEST_F(AlbumPrintTest, FailuresComeBackAsAMessageAndLeaveFilesAsTheyWere) {
    // A file in a folder that does not exist.
    const fs::path missing = folder_ / "missing" / "out.pdf";
    AlbumPrintOutcome outcome = PrintToFile(missing);
    ASSERT_FALSE(outcome.Cancelled());
    // A failed print still has a `job`, one that tests false and carries the reason, whereas a
    // cancelled print has none. That difference decides whether the user sees a message.
    EXPECT_FALSE(*outcome.job);
    std::optional<QString> message = PrintOutcomeMessage(outcome);
    ASSERT_TRUE(message);
    // Only the beginning is compared, since the reason after the last colon is not fixed by this
    // test.
    EXPECT_TRUE(
        message->startsWith("The album could not be printed: cannot write " + Pdf(missing) + ": "))
        << message->toStdString();
    EXPECT_FALSE(fs::exists(folder_ / "missing"));

    // Margins that leave no room on the sheet: an existing file of that name is kept.
    const fs::path out = folder_ / "out.pdf";
    test::WriteBytes(out, "precious");
    album_.paper.Margin = {10500, 0, 10500, 0};
    outcome = PrintToFile(out);
    EXPECT_FALSE(*outcome.job);
    message = PrintOutcomeMessage(outcome);
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->startsWith("The album could not be printed: the album's margins"))
        << message->toStdString();
    // The old bytes must survive, so the margins have to be rejected before the output file is
    // opened for writing.
    EXPECT_EQ(test::ReadBytes(out), "precious");
    // The default paper is restored so that the next failure comes from the printer and not from
    // the margins again.
    album_.paper = CPaperInfo();

    // A printer that cannot be opened: print to a file without a file name.
    outcome = PrintAlbumWithDialog(nullptr, album_, [](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName({});
        return true;
    });
    message = PrintOutcomeMessage(outcome);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->toStdString(),
              "The album could not be printed: the printer could not be opened.");

    // An album without pages asks nothing.
    bool asked = false;
    // The assignment both records that the step was called and returns true, so a step reached by
    // mistake would count as OK.
    outcome = PrintAlbumWithDialog(nullptr, CAlbum(), [&](QPrinter&) { return asked = true; });
    EXPECT_FALSE(asked);
    message = PrintOutcomeMessage(outcome);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->toStdString(),
              "The album could not be printed: the album has no pages to print.");
}

TEST_F(AlbumPrintTest, APictureThatCannotBeDrawnIsNamedAndTheRestIsPrinted) {
    const fs::path gone = folder_ / "gone.jpg";
    CImageObject picture;
    // No file is ever created at this path, so the picture cannot be read when its page is drawn.
    picture.Path = gone.string();
    picture.Size = {50, 50};
    album_.PageAt(1)->Add(std::make_unique<CPageObject>(picture));
    const AlbumPrintOutcome outcome = PrintToFile(folder_ / "out.pdf");
    // The job counts as successful although a picture is missing: all three sheets keep their
    // shades, and the loss is reported only through the message below.
    ASSERT_TRUE(*outcome.job) << outcome.job->message();
    EXPECT_EQ(test::PdfPageShades(folder_ / "out.pdf", folder_), (Shades{Red, Green, Blue}));
    const std::optional<QString> message = PrintOutcomeMessage(outcome);
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->contains(QString::fromStdString(gone.string()))) << message->toStdString();
}

// Page numbers are sorted and repeats dropped before the wording is chosen: {3, 1, 3, 1} becomes
// "Pages 1 and 3", while {2, 2} becomes the singular "Page 2".
TEST(PrintOutcomeMessage, NamesEveryBlankPageOnceInPageOrder) {
    const struct {
        std::vector<int> blank;
        const char* message;
    } cases[] = {
        {{2}, "Page 2 could not be drawn; its sheet was left blank."},
        {{2, 2}, "Page 2 could not be drawn; its sheet was left blank."},
        {{3, 1, 3, 1}, "Pages 1 and 3 could not be drawn; their sheets were left blank."},
        {{5, 2, 9}, "Pages 2, 5 and 9 could not be drawn; their sheets were left blank."},
    };
    for (const auto& c : cases) {
        AlbumPrintOutcome outcome;
        // The outcome is put together by hand, so the wording is tested without printing anything.
        outcome.job.emplace(PrintReport{c.blank});
        outcome.undrawn = {{"a.jpg", "cannot read a.jpg"}};
        // The reason for an undrawn picture follows the page sentence on its own line. The
        // fallback "(none)" turns a missing message into a readable mismatch.
        EXPECT_EQ(PrintOutcomeMessage(outcome).value_or("(none)").toStdString(),
                  std::string(c.message) + "\ncannot read a.jpg");
    }
}

// For an album of 5 pages both ends of the range are limited to the album: 4 to 12 gives 4 to 5,
// and 8 to 12 gives 5 to 5. A range of 0 to 0 and the current-page choice both stand for the whole
// album.
TEST(PrintOptionsFromPrinter, TakesTheRangeWithinTheAlbumAndAtLeastOneCopy) {
    const struct {
        const char* name;
        Choice choose;
        int first;
        int last;
        int copies;
    } cases[] = {
        {"all pages", [](QPrinter& p) { p.setPrintRange(QPrinter::AllPages); }, 1, 5, 1},
        {"a range", [](QPrinter& p) { p.setFromTo(2, 4); }, 2, 4, 1},
        {"a range without pages", [](QPrinter& p) { p.setFromTo(0, 0); }, 1, 5, 1},
        {"a range past the end", [](QPrinter& p) { p.setFromTo(4, 12); }, 4, 5, 1},
        {"a range wholly past the end", [](QPrinter& p) { p.setFromTo(8, 12); }, 5, 5, 1},
        {"the current page", [](QPrinter& p) { p.setPrintRange(QPrinter::CurrentPage); }, 1, 5, 1},
        {"three copies", [](QPrinter& p) { p.setCopyCount(3); }, 1, 5, 3},
    };
    for (const auto& c : cases) {
        QPrinter printer;
        // A new QPrinter is set to AllPages and setFromTo does not change that, so PageRange is
        // set first for the numbers to count. Choices that set their own print range replace it.
        printer.setPrintRange(QPrinter::PageRange);
        c.choose(printer);
        const PrintOptions options = PrintOptionsFromPrinter(printer, 5);
        EXPECT_EQ(options.first, c.first) << c.name;
        EXPECT_EQ(options.last, c.last) << c.name;
        EXPECT_EQ(options.copies, c.copies) << c.name;
    }
}

}  // namespace
}  // namespace pagemoor
