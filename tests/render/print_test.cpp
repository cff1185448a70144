#include "platform/device_context.h"
#include "render/page_renderer.h"
#include "render/print.h"
#include "support/case_name.h"
#include "support/files.h"
#include "support/pictures.h"
#include "support/status.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pagemoor {
namespace {

// The screen the tests run on (see tests/support/small_screen_test_main.cpp): 1024 pixels over 320
// mm across and 768 over 240 mm down, so a print scale is k x 0.3125 on both axes.
const DeviceCaps kScreen{1024, 768, 320, 240, 96};

struct LayoutCase {
    const char* name;
    PrinterGeometry printer;
    CPaperInfo paper;
    CRect printed;
    float sx;
    float sy;
};

class PrintLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(PrintLayoutTest, PlacesThePaperInsideTheMargins) {
    const LayoutCase& c = GetParam();
    const PrintPlacement placement = PrintLayout(c.printer, c.paper, kScreen);
    EXPECT_EQ(placement.printed, c.printed)
        << placement.printed.left << "," << placement.printed.top << "," << placement.printed.right
        << "," << placement.printed.bottom;
    EXPECT_FLOAT_EQ(placement.sx, c.sx);
    EXPECT_FLOAT_EQ(placement.sy, c.sy);
}

// A square album of 100 mm with 10 mm margins (566 twips each: 1000 x 0.5669 = 566.9).
const CPaperInfo kSquare{{10000, 10000}, {1000, 1000, 1000, 1000}};

INSTANTIATE_TEST_SUITE_P(
    Print, PrintLayoutTest,
    testing::Values(
        // 720 dpi, two twips a pixel. Sheet 6000 x 7200 twips, printable area from (120, 180)
        // twips, 98 x 119 mm = 5555 x 6746 twips. Margin rectangle: left 566 - 120 = 446,
        // right 6000 - 566 - 120 = 5314, top 180 - 566 = -386, bottom 566 - 7200 + 180 = -6454,
        // nothing cut; in pixels (223, 193, 2657, 3227), 2434 x 3034. kx = 24.34 < ky = 30.34:
        // the paper fills the width and is moved down by (30.34 - 24.34) x 10000 x 0.005 = 300
        // pixels from the top and from the bottom.
        LayoutCase{"TallerAreaFillsTheWidthAndCentresVertically",
                   {3000, 3600, 60, 90, 2800, 3400, 98, 119, 720, 720},
                   kSquare,
                   {223, 493, 2657, 2927},
                   24.34f * 0.3125f,
                   24.34f * 0.3125f},
        // The same printer turned: kx = 30.34 > ky = 24.34, so the paper fills the height and
        // equal bands of 300 pixels stay white left and right.
        LayoutCase{"WiderAreaFillsTheHeightAndCentresHorizontally",
                   {3600, 3000, 90, 60, 3400, 2800, 119, 98, 720, 720},
                   kSquare,
                   {493, 223, 2927, 2657},
                   24.34f * 0.3125f,
                   24.34f * 0.3125f},
        // A4 at 300 dpi printable to the edges (a PDF sheet): 2480 x 3508 pixels, 11904 x 16838
        // twips, printable 210 x 297 mm = 11904 x 16836 twips. Margins 3170 and 2540 are 1797 and
        // 1439 twips; R = (1797, 1439, 10107, 15399) twips = (374, 300, 2106, 3208) pixels.
        // kx = 173200 / 21000 = 8.2476 < ky = 290800 / 29700 = 9.7912; dy = 1.5436 x 148.5 =
        // 229.2, truncated to 229.
        LayoutCase{"A4OnAPdfSheet",
                   {2480, 3508, 0, 0, 2480, 3508, 210, 297, 300, 300},
                   CPaperInfo{},
                   {374, 529, 2106, 2979},
                   173200.0f / 21000.0f * 0.3125f,
                   173200.0f / 21000.0f * 0.3125f},
        // Letter at 600 dpi with the printable area from (100, 120) pixels = (240, 288) twips,
        // 207 x 269 mm = 11734 x 15249 twips. Margins of 1 mm (56 twips) are narrower than the
        // printer's: left 56 - 240 and top 288 - 56 are cut to 0, right 12240 - 56 - 240 =
        // 11944 to 11734, bottom 56 - 15840 + 288 = -15496 to -15249. R = (0, 0, 4889, 6354)
        // pixels; kx = 488900 / 21000 = 23.281 > ky = 635400 / 29700 = 21.394; dx = 1.887 x
        // 105 = 198.1, truncated to 198.
        LayoutCase{"MarginsNarrowerThanThePrintersAreCutToThePrintableArea",
                   {5100, 6600, 100, 120, 4900, 6360, 207, 269, 600, 600},
                   CPaperInfo{{21000, 29700}, {100, 100, 100, 100}},
                   {198, 0, 4691, 6354},
                   635400.0f / 29700.0f * 0.3125f,
                   635400.0f / 29700.0f * 0.3125f}),
    test::CaseName());

struct EmptyLayoutCase {
    const char* name;
    PrinterGeometry printer;
    CPaperInfo paper;
};

class PrintLayoutEmpty : public testing::TestWithParam<EmptyLayoutCase> {};

TEST_P(PrintLayoutEmpty, PrintsNothing) {
    const PrintPlacement placement = PrintLayout(GetParam().printer, GetParam().paper, kScreen);
    EXPECT_TRUE(placement.IsEmpty());
}

const PrinterGeometry kA4Sheet{2480, 3508, 0, 0, 2480, 3508, 210, 297, 300, 300};

INSTANTIATE_TEST_SUITE_P(
    Print, PrintLayoutEmpty,
    testing::Values(
        EmptyLayoutCase{"MarginsMeetAcross", kA4Sheet, {{21000, 29700}, {10500, 0, 10500, 0}}},
        EmptyLayoutCase{"MarginsOverlapDown", kA4Sheet, {{21000, 29700}, {0, 20000, 0, 20000}}},
        EmptyLayoutCase{"PaperWithoutWidth", kA4Sheet, {{0, 29700}, {0, 0, 0, 0}}},
        EmptyLayoutCase{"PaperOfNegativeHeight", kA4Sheet, {{21000, -5}, {0, 0, 0, 0}}},
        EmptyLayoutCase{"PrinterWithoutResolution",
                        {2480, 3508, 0, 0, 2480, 3508, 210, 297, 0, 0},
                        CPaperInfo{}}),
    test::CaseName());

TEST(PrinterGeometry, ComesFromAPagedDevicesLayoutAtItsResolution) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(300);
    ASSERT_TRUE(
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(5, 10, 5, 10), QPageLayout::Millimeter)));
    const PrinterGeometry g = PrinterGeometryOf(writer);
    // 210 x 297 mm at 300 dpi are 2480 x 3508 pixels; margins of 5 and 10 mm are 59 and 118.
    // Qt keeps page sizes and margins in whole points, hence the tolerance.
    EXPECT_NEAR(g.paperWidth, 2480, 2);
    EXPECT_NEAR(g.paperHeight, 3508, 2);
    EXPECT_NEAR(g.offsetX, 59, 2);
    EXPECT_NEAR(g.offsetY, 118, 2);
    EXPECT_EQ(g.printableWidth, writer.width());
    EXPECT_EQ(g.printableHeight, writer.height());
    EXPECT_NEAR(g.printableWidth, g.paperWidth - 2 * g.offsetX, 2);
    EXPECT_NEAR(g.printableHeight, g.paperHeight - 2 * g.offsetY, 2);
    EXPECT_EQ(g.printableWidthMm, 200);
    EXPECT_EQ(g.printableHeightMm, 277);
    EXPECT_EQ(g.dpiX, 300);
    EXPECT_EQ(g.dpiY, 300);
}

// Albums whose pages each show a background of one colour, from pictures written in a folder.
class PrintJob : public test::TempFolderTest {
protected:
    std::string Picture(const char* name, RgbQuad color) {
        const std::string path = (folder_ / name).string();
        CxImage picture = test::MakePicture(4, 4, 24, [&](int, int) { return color; });
        EXPECT_TRUE(picture.Save(path, ImageFormat::Bmp));
        return path;
    }

    // Pages whose backgrounds are the colours, in order.
    CAlbum ColouredAlbum(const std::vector<RgbQuad>& colors) {
        CAlbum album;
        for (std::size_t i = 0; i < colors.size(); ++i) {
            const std::string name = "page" + std::to_string(i) + ".bmp";
            album.AppendPage()->BgImg = Picture(name.c_str(), colors[i]);
        }
        return album;
    }

    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

constexpr ColorRef kGrey = Rgb(128, 128, 128);

TEST_F(PrintJob, PrintPageComposesThePageIntoThePrintedRectangleOnly) {
    CAlbum album = ColouredAlbum({test::Rgb(0, 0, 255)});
    auto picture = std::make_unique<CPageObject>(CImageObject{});
    picture->picture()->Path = Picture("red.bmp", test::Rgb(255, 0, 0));
    picture->picture()->Origin = {400, 400};
    picture->picture()->Size = {80, 80};
    album.PageAt(0)->Add(std::move(picture));

    // A grey sheet standing in for a printer.
    QImage sheet(200, 300, QImage::Format_RGB32);
    sheet.fill(QColor(128, 128, 128));
    DeviceContext printer(sheet, DeviceCaps{200, 300, 17, 25, 300});
    printer.SetKind(DeviceKind::Print);
    PageRenderer renderer(album);
    const PrintPlacement placement{{10, 20, 178, 257}, 0.25f, 0.25f};
    ASSERT_OK(PrintPage(renderer, printer, placement, 1));

    // On a print-type bitmap the background fills the whole printed rectangle (no border, no
    // margins: those are the sheet's), and the picture lies at its page units times 0.25.
    const ColorRef blue = Rgb(0, 0, 255);
    EXPECT_EQ(printer.GetPixel(10, 20), blue);
    EXPECT_EQ(printer.GetPixel(177, 256), blue);
    EXPECT_EQ(printer.GetPixel(120, 130), Rgb(255, 0, 0));  // (400 + 40) x 0.25 + 10, 20
    EXPECT_EQ(printer.GetPixel(9, 20), kGrey);
    EXPECT_EQ(printer.GetPixel(10, 19), kGrey);
    EXPECT_EQ(printer.GetPixel(178, 256), kGrey);
    EXPECT_EQ(printer.GetPixel(177, 257), kGrey);

    // There is no page 0 or 2: nothing is drawn.
    QImage untouched(200, 300, QImage::Format_RGB32);
    untouched.fill(QColor(128, 128, 128));
    DeviceContext other(untouched, DeviceCaps{200, 300, 17, 25, 300});
    EXPECT_FALSE(PrintPage(renderer, other, placement, 0).ok());
    EXPECT_FALSE(PrintPage(renderer, other, placement, 2).ok());
    EXPECT_EQ(other.GetPixel(100, 100), kGrey);

    // A sheet wider than any bitmap can be is skipped, not drawn in part.
    const PrintPlacement endless{{10, 20, 10 + (1 << 30), 21}, 0.25f, 0.25f};
    EXPECT_FALSE(PrintPage(renderer, other, endless, 1).ok());
    EXPECT_EQ(other.GetPixel(10, 20), kGrey);
}

struct RefusedJobCase {
    const char* name;
    int pages;
    CPaperInfo paper;
    PrintOptions options;
    const char* error;
};

PrintOptions Pages(int first, std::optional<int> last, int copies = 1) {
    PrintOptions options;
    options.first = first;
    options.last = last;
    options.copies = copies;
    return options;
}

class RefusedJob : public testing::TestWithParam<RefusedJobCase> {};

TEST_P(RefusedJob, FailsBeforeOpeningTheDevice) {
    const RefusedJobCase& c = GetParam();
    CAlbum album;
    album.paper = c.paper;
    for (int i = 0; i < c.pages; ++i) {
        album.AppendPage();
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    const Result<PrintReport> result = PrintAlbum(album, writer, c.options);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.message(), c.error);
    EXPECT_EQ(buffer.size(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Print, RefusedJob,
    testing::Values(RefusedJobCase{"AlbumWithoutPages", 0, CPaperInfo{}, Pages(1, {}),
                                   "the album has no pages to print"},
                    RefusedJobCase{"FirstAfterLast", 3, CPaperInfo{}, Pages(3, 2),
                                   "the first page to print, 3, comes after the last, 2"},
                    RefusedJobCase{"PageZero", 3, CPaperInfo{}, Pages(0, {}),
                                   "cannot print pages 0 to 3: the album has 3 pages"},
                    RefusedJobCase{"PastTheLastPage", 1, CPaperInfo{}, Pages(2, 2),
                                   "cannot print page 2: the album has 1 page"},
                    RefusedJobCase{"NoCopies", 3, CPaperInfo{}, Pages(1, {}, 0),
                                   "the number of copies must be at least 1"},
                    RefusedJobCase{"MarginsLeaveNoRoom", 1,
                                   CPaperInfo{{21000, 29700}, {10500, 0, 10500, 0}}, Pages(1, {}),
                                   "the album's margins leave no room to print on this paper"}),
    test::CaseName());

TEST_F(PrintJob, PrintsTheRangeOnceForEveryCopyReportingEachSheet) {
    const CAlbum album =
        ColouredAlbum({test::Rgb(255, 0, 0), test::Rgb(0, 255, 0), test::Rgb(0, 0, 255)});
    PrintOptions options = Pages(2, 3, 2);
    std::vector<std::pair<long long, long long>> sheets;
    options.progress = [&](long long sheet, long long count) {
        sheets.emplace_back(sheet, count);
    };
    const std::string path = (folder_ / "out.pdf").string();
    const Result<PrintReport> result =
        PrintAlbumToPdf(album, path, PdfPrinter{std::nullopt, 30}, options);
    ASSERT_OK(result);
    EXPECT_TRUE(result->blankPages.empty());
    EXPECT_EQ(sheets,
              (std::vector<std::pair<long long, long long>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    EXPECT_EQ(test::ReadBytes(path).rfind("%PDF-", 0), 0u);
}

TEST_F(PrintJob, AFailedPdfLeavesTheFileThatWasThere) {
    CAlbum album = ColouredAlbum({test::Rgb(255, 0, 0)});
    const std::filesystem::path path = folder_ / "out.pdf";
    test::WriteBytes(path, "precious");
    const std::vector<std::string> before = FolderEntries();

    // Refused after the file was opened: the margins leave no room.
    album.paper.Margin = {10500, 0, 10500, 0};
    Result<PrintReport> result = PrintAlbumToPdf(album, path.string(), PdfPrinter{}, Pages(1, {}));
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(test::ReadBytes(path), "precious");
    EXPECT_EQ(FolderEntries(), before);

    // Refused for a page that is not there.
    album.paper = CPaperInfo{};
    result = PrintAlbumToPdf(album, path.string(), PdfPrinter{}, Pages(1, 2));
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(test::ReadBytes(path), "precious");
    EXPECT_EQ(FolderEntries(), before);

    // A page that cannot be drawn: at ten million dots per inch no bitmap holds a sheet.
    result =
        PrintAlbumToPdf(album, path.string(), PdfPrinter{std::nullopt, 10'000'000}, Pages(1, {}));
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.message(), "page 1 could not be drawn (no memory for a sheet this large); " +
                                    path.string() + " was not written");
    EXPECT_EQ(test::ReadBytes(path), "precious");
    EXPECT_EQ(FolderEntries(), before);

    // A folder that does not exist.
    const std::string missing = (folder_ / "no" / "out.pdf").string();
    result = PrintAlbumToPdf(album, missing, PdfPrinter{}, Pages(1, {}));
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.message().rfind("cannot write " + missing + ": ", 0), 0u) << result.message();
    EXPECT_EQ(FolderEntries(), before);
}

}  // namespace
}  // namespace pagemoor
