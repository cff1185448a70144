/*
 * Exports blank albums as web sites into a temporary folder and compares the written files with
 * HTML spelled out in full. The fixture keeps a made-up program folder beside the site, so the
 * navigation pictures have a known source and known bytes. Text builders for the index table and
 * the page body are checked directly first. The whole-site tests then reuse the index builder to
 * say what a file must hold, so a change of markup has to be made in the literal strings as well.
 */
#include "export/export_support.h"
#include "export/export_web.h"
#include "imaging/ximage.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace pagemoor {
namespace {

using test::BlankAlbum;
using test::FilesUnder;
using test::ReadBytes;
using test::WithCrLf;
using test::WriteBytes;

// Written with bare line feeds for readability. The exported files end their lines with CR LF, so
// a comparison with file bytes has to pass the joined text through WithCrLf first.
constexpr const char* kHead = "<HTML>\n"
                              "<HEAD>\n"
                              "<TITLE>\n"
                              "Pagemoor\n"
                              "</TITLE>\n"
                              "</HEAD>\n"
                              "<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#0000FF\" "
                              "VLINK=\"#800080\">\n";

// Everything lives under folder_: the pictures to copy in "program" and the exported pages in
// "site". Read looks in "site" alone, so a test that uses it has to export to that folder.
class WebExportTest : public test::TempFolderTest {
protected:
    // A folder with the five navigation pictures, standing for the program's own.
    std::string ProgramFolder() {
        const std::filesystem::path program = folder_ / "program";
        std::filesystem::create_directories(program / "button");
        for (const char* name :
             {kButtonUp, kButtonFirst, kButtonPrevious, kButtonNext, kButtonLast}) {
            // Each picture holds its own name after the GIF signature. A picture copied under
            // another one's name would therefore show in its bytes.
            WriteBytes(program / "button" / name, std::string("GIF89a ") + name);
        }
        return program.string();
    }

    // Sets the program folder and leaves the other options at their defaults. The folder is made
    // again on each call, which does no harm when a test exports twice.
    ExportReport Export(const CAlbum& album, const std::string& folder) {
        ExportOptions options;
        options.programFolder = ProgramFolder();
        return ExportWebPages(album, folder, options);
    }

    // Gives the raw bytes, so line ends arrive as CR LF and pictures can be read the same way as
    // pages.
    std::string Read(const std::string& name) { return ReadBytes(folder_ / "site" / name); }
};

TEST_F(WebExportTest, TwoPagesGiveTheExpectedFilesByteForByte) {
    const ExportReport report = Export(BlankAlbum(2), (folder_ / "site").string());
    // The streamed text is evaluated only when the assertion fails, so front() is not called on
    // the empty list of a successful export.
    ASSERT_TRUE(report.ok()) << report.failures.front().reason;
    EXPECT_EQ(report.folder, (folder_ / "site").string());

    // Two thumbnails share the first row. The other two rows of the grid are still written, empty,
    // and there is no navigation row because one index file is enough.
    EXPECT_EQ(Read("index.htm"),
              WithCrLf(std::string(kHead) +
                       "<TABLE border=\"0\" width=\"100%\" height=\"100%\">\n"
                       "<TR>\n"
                       "<TD align=center>\n"
                       "<A href=\"page0.htm\"><IMG src=\"image/tn_page0.jpg\"></A>\n"
                       "</TD>\n"
                       "<TD align=center>\n"
                       "<A href=\"page1.htm\"><IMG src=\"image/tn_page1.jpg\"></A>\n"
                       "</TD>\n"
                       "</TR>\n"
                       "<TR>\n"
                       "</TR>\n"
                       "<TR>\n"
                       "</TR>\n"
                       "</TABLE>\n"
                       "</BODY>\n"
                       "</HTML>\n"));
    // On the first page "first" and "previous" lead nowhere and stand as bare pictures. A bare
    // picture has no line end after it while a link has one, which is why the two run straight
    // into the next link.
    EXPECT_EQ(Read("page0.htm"),
              WithCrLf(std::string(kHead) +
                       "<P align=center>\n"
                       "<A href=\"index.htm\"><IMG src=\"image/~kvo_t.gif\"></A>\n"
                       "<IMG src=\"image/~kvo_f.gif\"><IMG src=\"image/~kvo_p.gif\"><A "
                       "href=\"page1.htm\"><IMG src=\"image/~kvo_n.gif\"></A>\n"
                       "<A href=\"page1.htm\"><IMG src=\"image/~kvo_l.gif\"></A>\n"
                       "</P>\n"
                       "<P align=center>\n"
                       "<IMG src=\"image/page0.jpg\" >\n"
                       "</P></BODY>\n"
                       "</HTML>\n"));
    // The last page is the mirror case: "next" and "last" are bare, so the closing paragraph tag
    // follows the last picture on the same line.
    EXPECT_EQ(Read("page1.htm"),
              WithCrLf(std::string(kHead) +
                       "<P align=center>\n"
                       "<A href=\"index.htm\"><IMG src=\"image/~kvo_t.gif\"></A>\n"
                       "<A href=\"page0.htm\"><IMG src=\"image/~kvo_f.gif\"></A>\n"
                       "<A href=\"page0.htm\"><IMG src=\"image/~kvo_p.gif\"></A>\n"
                       "<IMG src=\"image/~kvo_n.gif\"><IMG "
                       "src=\"image/~kvo_l.gif\"></P>\n"
                       "<P align=center>\n"
                       "<IMG src=\"image/page1.jpg\" >\n"
                       "</P></BODY>\n"
                       "</HTML>\n"));

    // The full list is compared, so a stray file fails the test as much as a missing one. The
    // order is by byte value: the tilde sorts after the letters, which puts the navigation
    // pictures behind the thumbnails.
    EXPECT_EQ(FilesUnder(folder_ / "site"),
              (std::vector<std::string>{
                  "image/page0.jpg", "image/page1.jpg", "image/tn_page0.jpg", "image/tn_page1.jpg",
                  "image/~kvo_f.gif", "image/~kvo_l.gif", "image/~kvo_n.gif", "image/~kvo_p.gif",
                  "image/~kvo_t.gif", "index.htm", "page0.htm", "page1.htm"}));
    EXPECT_EQ(Read("image/~kvo_n.gif"), "GIF89a ~kvo_n.gif");

    // The pictures: the page at zoom 1.0, and its thumbnail with the longer side 150 pixels.
    CxImage page;
    // The large picture is taken from the second page and the thumbnail from the first, so both
    // pages have one of their pictures decoded.
    ASSERT_TRUE(page.Load((folder_ / "site/image/page1.jpg").string(), ImageFormat::Jpg));
    EXPECT_EQ(page.GetWidth(), test::kA4Width);
    EXPECT_EQ(page.GetHeight(), test::kA4Height);
    CxImage thumbnail;
    ASSERT_TRUE(thumbnail.Load((folder_ / "site/image/tn_page0.jpg").string(), ImageFormat::Jpg));
    EXPECT_EQ(thumbnail.GetHeight(), 150);
    // A4 is 210 by 297 millimetres, and 150 * 210 / 297 is 106.06, so the shorter side comes to
    // 106 pixels.
    EXPECT_EQ(thumbnail.GetWidth(), 106);
}

// The table of index file k of an album with n pages, after the head.
struct IndexCase {
    const char* name;
    int pages;
    // Counts from 0, while the numbers shown in the navigation row count from 1.
    int k;
    const char* table;
};

// Needs no folder, since the table is built as a string. That text still has bare line feeds.
class IndexTableTest : public testing::TestWithParam<IndexCase> {};

TEST_P(IndexTableTest, RowsAndNavigationFollowThePageCount) {
    EXPECT_EQ(IndexTableText(GetParam().k, GetParam().pages), GetParam().table);
}

// An index file holds nine thumbnails in three rows of three. With 10 pages, index 1 starts at
// page 9 and holds that one alone; with 20 pages there are three index files and index 0 holds
// pages 0 to 8. The navigation row appears from the second index file on, with the file's own
// number as plain text and the others as links.
INSTANTIATE_TEST_SUITE_P(
    Albums, IndexTableTest,
    testing::Values(
        IndexCase{"OnePageOneThumbnailNoNavigation", 1, 0,
                  "<TABLE border=\"0\" width=\"100%\" height=\"100%\">\n"
                  "<TR>\n<TD align=center>\n"
                  "<A href=\"page0.htm\"><IMG src=\"image/tn_page0.jpg\"></A>\n</TD>\n</TR>\n"
                  "<TR>\n</TR>\n<TR>\n</TR>\n</TABLE>\n"},
        IndexCase{"TenPagesSecondIndexHoldsThePageTenAndLinksBack", 10, 1,
                  "<TABLE border=\"0\" width=\"100%\" height=\"100%\">\n"
                  "<TR>\n<TD align=center>\n"
                  "<A href=\"page9.htm\"><IMG src=\"image/tn_page9.jpg\"></A>\n</TD>\n</TR>\n"
                  "<TR>\n</TR>\n<TR>\n</TR>\n"
                  "<TR>\n<TD colspan=3 align=right>\n"
                  "<A href=\"index.htm\">1</A>&nbsp\n"
                  "2&nbsp\n"
                  "</TD>\n</TR>\n</TABLE>\n"},
        IndexCase{
            "TwentyPagesFirstIndexLinksTheOtherTwo", 20, 0,
            "<TABLE border=\"0\" width=\"100%\" height=\"100%\">\n"
            "<TR>\n"
            "<TD align=center>\n<A href=\"page0.htm\"><IMG src=\"image/tn_page0.jpg\"></A>\n</TD>\n"
            "<TD align=center>\n<A href=\"page1.htm\"><IMG src=\"image/tn_page1.jpg\"></A>\n</TD>\n"
            "<TD align=center>\n<A href=\"page2.htm\"><IMG src=\"image/tn_page2.jpg\"></A>\n</TD>\n"
            "</TR>\n"
            "<TR>\n"
            "<TD align=center>\n<A href=\"page3.htm\"><IMG src=\"image/tn_page3.jpg\"></A>\n</TD>\n"
            "<TD align=center>\n<A href=\"page4.htm\"><IMG src=\"image/tn_page4.jpg\"></A>\n</TD>\n"
            "<TD align=center>\n<A href=\"page5.htm\"><IMG src=\"image/tn_page5.jpg\"></A>\n</TD>\n"
            "</TR>\n"
            "<TR>\n"
            "<TD align=center>\n<A href=\"page6.htm\"><IMG src=\"image/tn_page6.jpg\"></A>\n</TD>\n"
            "<TD align=center>\n<A href=\"page7.htm\"><IMG src=\"image/tn_page7.jpg\"></A>\n</TD>\n"
            "<TD align=center>\n<A href=\"page8.htm\"><IMG src=\"image/tn_page8.jpg\"></A>\n</TD>\n"
            "</TR>\n"
            "<TR>\n<TD colspan=3 align=right>\n"
            "1&nbsp\n"
            "<A href=\"index1.htm\">2</A>&nbsp\n"
            "<A href=\"index2.htm\">3</A>&nbsp\n"
            "</TD>\n</TR>\n</TABLE>\n"}),
    test::CaseName());

// With one page, index 0 is both the first and the last, so both end cases meet and only the link
// up to the index remains.
TEST(WebPageBodyTest, ASinglePageHasFourBarePictures) {
    EXPECT_EQ(WebPageBody(0, 1),
              "<P align=center>\n"
              "<A href=\"index.htm\"><IMG src=\"image/~kvo_t.gif\"></A>\n"
              "<IMG src=\"image/~kvo_f.gif\"><IMG src=\"image/~kvo_p.gif\">"
              "<IMG src=\"image/~kvo_n.gif\"><IMG src=\"image/~kvo_l.gif\"></P>\n"
              "<P align=center>\n"
              "<IMG src=\"image/page0.jpg\" >\n"
              "</P>");
}

TEST(WebPageBodyTest, AMiddlePageLinksAllFourWays) {
    // Page 12 belongs to index 12 / 9 = 1, hence index1.htm. Its neighbours are 11 and 13, and the
    // ends of the album are 0 and 20 - 1 = 19.
    EXPECT_EQ(WebPageBody(12, 20), "<P align=center>\n"
                                   "<A href=\"index1.htm\"><IMG src=\"image/~kvo_t.gif\"></A>\n"
                                   "<A href=\"page0.htm\"><IMG src=\"image/~kvo_f.gif\"></A>\n"
                                   "<A href=\"page11.htm\"><IMG src=\"image/~kvo_p.gif\"></A>\n"
                                   "<A href=\"page13.htm\"><IMG src=\"image/~kvo_n.gif\"></A>\n"
                                   "<A href=\"page19.htm\"><IMG src=\"image/~kvo_l.gif\"></A>\n"
                                   "</P>\n"
                                   "<P align=center>\n"
                                   "<IMG src=\"image/page12.jpg\" >\n"
                                   "</P>");
}

// Whole exports of longer albums: which index files there are and where every "up" leads.
struct SiteCase {
    int pages;
    // In order of index number, so the position in the list is the k given to IndexFileName.
    std::vector<std::string> indexFiles;
};

// Adds the parameter through WithParamInterface because WebExportTest already brings the test base
// class; TestWithParam would bring it a second time.
class WebSiteTest : public WebExportTest, public testing::WithParamInterface<SiteCase> {};

TEST_P(WebSiteTest, IndexFilesAndUpLinks) {
    const int pages = GetParam().pages;
    const ExportReport report = Export(BlankAlbum(pages), (folder_ / "site").string());
    ASSERT_TRUE(report.ok());

    // Runs to 4 although the longest case has three index files, so one index file too many is
    // noticed.
    for (int k = 0; k < 4; ++k) {
        const std::string name = IndexFileName(k);
        const bool expected = k < static_cast<int>(GetParam().indexFiles.size());
        EXPECT_EQ(std::filesystem::exists(folder_ / "site" / name), expected) << name;
        if (expected) {
            // Ties IndexFileName to the names written out in the case. Without this, the builder
            // and the exporter could agree on a wrong name.
            EXPECT_EQ(name, GetParam().indexFiles[static_cast<std::size_t>(k)]);
            // The table text itself is pinned by IndexTableTest. Here the point is that the file
            // holds exactly that table between the head and the closing tags.
            EXPECT_EQ(Read(name), WithCrLf(std::string(kHead) + IndexTableText(k, pages) +
                                           "</BODY>\n</HTML>\n"));
        }
    }
    for (int i = 0; i < pages; ++i) {
        // Whole division gives the index file a page belongs to: pages 0 to 8 lead to index.htm, 9
        // to 17 to index1.htm, and 18 and 19 to index2.htm. The CR LF is written out because the
        // search runs over raw file bytes.
        const std::string up =
            "<A href=\"" + IndexFileName(i / 9) + "\"><IMG src=\"image/~kvo_t.gif\"></A>\r\n";
        EXPECT_NE(Read("page" + std::to_string(i) + ".htm").find(up), std::string::npos) << i;
        EXPECT_TRUE(std::filesystem::exists(folder_ / "site/image" /
                                            ("tn_page" + std::to_string(i) + ".jpg")));
    }
    // Pages are numbered from 0, so a file with the page count as its number would be one too
    // many.
    EXPECT_FALSE(
        std::filesystem::exists(folder_ / "site" / ("page" + std::to_string(pages) + ".htm")));
}

// 9 and 10 stand on either side of the step to a second index file, and 20 needs a third.
INSTANTIATE_TEST_SUITE_P(Albums, WebSiteTest,
                         testing::Values(SiteCase{9, {"index.htm"}},
                                         SiteCase{10, {"index.htm", "index1.htm"}},
                                         SiteCase{20, {"index.htm", "index1.htm", "index2.htm"}}),
                         [](const auto& c) { return std::to_string(c.param.pages) + "Pages"; });

TEST_F(WebExportTest, MissingNavigationPicturesAreLeftOutQuietly) {
    // Sets up its own options because Export would create the program folder with all its
    // pictures.
    ExportOptions options;
    options.programFolder = (folder_ / "nothing-here").string();
    const ExportReport report = ExportWebPages(BlankAlbum(1), (folder_ / "site").string(), options);
    EXPECT_TRUE(report.ok());
    EXPECT_EQ(FilesUnder(folder_ / "site"),
              (std::vector<std::string>{"image/page0.jpg", "image/tn_page0.jpg", "index.htm",
                                        "page0.htm"}));
}

TEST_F(WebExportTest, APageThatCannotBeWrittenIsReportedAndTheRestIsWritten) {
    // A folder with the page's name makes writing that file fail without depending on access
    // rights.
    std::filesystem::create_directories(folder_ / "site/page1.htm");  // a folder in the way
    const ExportReport report = Export(BlankAlbum(3), (folder_ / "site").string());
    EXPECT_FALSE(report.ok());
    // Stops the test here if the list is empty, since the next lines read its first entry.
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures[0].path, (folder_ / "site/page1.htm").string());
    EXPECT_NE(report.failures[0].reason.find("page1.htm"), std::string::npos);
    // The list has pages on both sides of the failed one, the index, the failed page's own picture
    // and a navigation picture, so the failure is seen to cost one file and no more.
    for (const char* name :
         {"page0.htm", "page2.htm", "index.htm", "image/page1.jpg", "image/~kvo_t.gif"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(folder_ / "site" / name)) << name;
    }
}

TEST_F(WebExportTest, ExportingAgainReplacesTheSiteAndKeepsOtherFiles) {
    // Twelve pages need two index files, so this first site does have a navigation row that the
    // second export must remove.
    ASSERT_TRUE(Export(BlankAlbum(12), (folder_ / "site").string()).ok());
    WriteBytes(folder_ / "site/notes.txt", "mine");
    ASSERT_TRUE(Export(BlankAlbum(2), (folder_ / "site").string()).ok());

    EXPECT_EQ(ReadBytes(folder_ / "site/notes.txt"), "mine");
    // The two-page index has no navigation row; the pages of the longer album stay behind.
    EXPECT_EQ(Read("index.htm").find("colspan"), std::string::npos);
    // Page 11 was the last of the twelve, and the second export writes pages 0 and 1 only.
    EXPECT_TRUE(std::filesystem::exists(folder_ / "site/page11.htm"));
    // Page 1 is now the last page, so its "last" picture is bare and touches the closing tag. In
    // the longer album it was a link, with a line end in between, and a page left from then would
    // not match.
    EXPECT_NE(Read("page1.htm").find("<IMG src=\"image/~kvo_l.gif\"></P>"), std::string::npos);
}

}  // namespace
}  // namespace pagemoor
