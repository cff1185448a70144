/*
 * Checks that albums survive being written as text and read back, and that damaged or foreign
 * input is handled in a defined way. The format is lines of key=value, grouped under "Object="
 * lines that open a section. Most tests work in memory: Read() fills an album through AlbumReader,
 * AlbumText() turns an album into bytes, and comparing two such texts stands in for comparing
 * albums field by field. The later tests go through real files in a temporary folder, where
 * ReadAlbumFile() also has to refuse what is no regular file or holds no album section.
 */
#include "document/album_file.h"
#include "support/album_examples.h"
#include "support/case_name.h"
#include "support/files.h"
#include "support/non_regular_files.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace pagemoor {
namespace {

namespace fs = std::filesystem;

using test::kBlankAlbumLines;
using test::kTwoPageAlbumLines;
using test::Lines;

// The reader fills the album it was given by reference and is gone before the album is returned.
// Whether an album section was found is not reported here, so bytes that are no album simply give
// an album with whatever could be read, down to no pages at all.
CAlbum Read(const std::string& bytes) {
    CAlbum album;
    AlbumReader(album).Read(bytes);
    return album;
}

TEST(AlbumFile, BlankAlbumIsFifteenCrLfLines) {
    CAlbum album;
    // A new album has no pages, so the page of the blank album has to be added first.
    album.AppendPage();
    EXPECT_EQ(AlbumText(album), Lines(kBlankAlbumLines));
}

TEST(AlbumFile, TwoPageExampleReadsAsDescribed) {
    const CAlbum album = Read(Lines(kTwoPageAlbumLines));
    ASSERT_EQ(album.PageCount(), 2);
    const CAlbumPage& first = *album.PageAt(0);
    EXPECT_EQ(first.BgImg, "C:\\Albums\\paper.jpg");
    ASSERT_EQ(first.ObjectCount(), 2);
    const CImageObject& picture = *first.ObjectAt(0)->picture();
    EXPECT_EQ(picture.Path, "C:\\Photos\\beach.jpg");
    EXPECT_EQ(picture.Size, (CSize{640, 480}));
    EXPECT_EQ(picture.XFactor, 50);
    EXPECT_EQ(picture.Origin, (CPoint{130, 100}));
    const CTextObject& text = *first.ObjectAt(1)->text();
    EXPECT_EQ(text.Text, "Summer\nAt the beach");
    EXPECT_TRUE(text.MultiLine);
    EXPECT_TRUE(text.Font.Bold);
    EXPECT_EQ(text.Font.FrColor, 255u);
    EXPECT_EQ(text.Font.Name, "Times New Roman");
    EXPECT_EQ(text.Origin, (CPoint{130, 360}));
    ASSERT_EQ(album.PageAt(1)->ObjectCount(), 1);
    const CThumbObject& thumb = *album.PageAt(1)->ObjectAt(0)->thumbnail();
    EXPECT_EQ(thumb.ID, 1);
    EXPECT_EQ(thumb.Origin, (CPoint{100, 100}));
}

TEST(AlbumFile, TwoPageExampleSurvivesReadAndWriteByteForByte) {
    const std::string file = Lines(kTwoPageAlbumLines);
    EXPECT_EQ(AlbumText(Read(file)), file);
    // The same file with bare LF line ends reads the same and is written back with CR LF.
    EXPECT_EQ(AlbumText(Read(Lines(kTwoPageAlbumLines, "\n"))), file);
}

TEST(AlbumFile, ACopyOfTheAlbumHoldsEveryFieldInItsOwnObjects) {
    CAlbum album = Read(Lines(kTwoPageAlbumLines));
    album.BinderImg = "/a/binder.png";
    album.CornerImg = "/a/corner.png";
    album.HBoderImg = "/a/h.png";
    album.VBoderImg = "/a/v.png";
    album.bgimg = "/a/paper.png";
    album.paper = {{14800, 21000}, {1000, 1100, 1200, 1300}};
    // Taken before the copy is made, so it serves twice: as what the copy must hold and as what
    // the original must still hold after the copy is changed.
    const std::string file = AlbumText(album);
    CAlbum copy = CopyAlbum(album);
    EXPECT_EQ(AlbumText(copy), file);

    // Changes one object of each of two kinds in the copy. If the copy shared its objects with the
    // original, the original's text would change too.
    copy.PageAt(0)->ObjectAt(0)->picture()->Origin = {1, 2};
    copy.PageAt(0)->ObjectAt(1)->text()->Text = "changed";
    EXPECT_EQ(AlbumText(album), file);
}

TEST(AlbumFile, EveryFieldSurvivesWriteAndRead) {
    CAlbum album;
    album.BinderImg = "/a/binder.png";
    album.CornerImg = "/a/corner.png";
    album.HBoderImg = "/a/h.png";
    album.VBoderImg = "/a/v.png";
    album.bgimg = "/a/bg.jpg";
    album.paper.Size = {14800, 21000};
    album.paper.Margin = {1, 2, 3, 4};
    CAlbumPage* page = album.AppendPage();
    page->BgImg = "/a/page bg.jpg";
    CImageObject picture;
    picture.UseTransParencyColor = true;
    picture.TransIdx = 7;
    picture.TransClr = {1, 2, 3, 200};
    picture.ClipType = 3;
    // Negative coordinates, and further down a path with a non-ASCII letter, check that signs and
    // UTF-8 bytes come through as well.
    picture.ClipRgn = {-1, -2, 30, 40};
    picture.Rotate = 359;
    picture.TransParency = 12;
    picture.XFactor = 250;
    picture.YFactor = 33;
    picture.Size = {1, 2};
    picture.Origin = {-5, 6};
    picture.Path = "/photos/ü.jpg";
    page->Add(std::make_unique<CPageObject>(picture));
    CTextObject text;
    text.ThreeD = true;
    text.MultiLine = true;
    text.HorizontalText = false;
    text.Rilievo = true;
    text.WaterMark = true;
    text.Rotate = 270;
    text.Size = {300, 80};
    // A bare LF comes first and a CR LF second because that is the mix that reads back unchanged:
    // the first break always returns as LF, while a later one keeps its CR.
    text.Text = "one\ntwo\r\nthree";
    text.Font = {"Liberation Sans", 280, true, true, true, true, Rgb(1, 2, 3), Rgb(4, 5, 6), false};
    text.Origin = {9, 8};
    page->Add(std::make_unique<CPageObject>(text));
    CThumbObject thumb;
    // Must name a page that exists. The album has one page, and a thumbnail of page 2 would be
    // left out of the text.
    thumb.ID = 1;
    thumb.Ratio = 55;
    thumb.Rotate = 180;
    thumb.Origin = {3, 4};
    page->Add(std::make_unique<CPageObject>(thumb));

    const CAlbum back = Read(AlbumText(album));
    EXPECT_EQ(AlbumText(back), AlbumText(album));
    // Equal texts alone would not notice a field that the writer leaves out, since it would be
    // absent from both. These fields are therefore also compared with the values set above.
    const CImageObject& p = *back.PageAt(0)->ObjectAt(0)->picture();
    EXPECT_EQ(p.TransClr, (RgbQuad{1, 2, 3, 200}));
    EXPECT_EQ(p.ClipRgn, (CRect{-1, -2, 30, 40}));
    const CTextObject& t = *back.PageAt(0)->ObjectAt(1)->text();
    EXPECT_EQ(t.Text, "one\ntwo\r\nthree");
    EXPECT_FALSE(t.HorizontalText);
    EXPECT_FALSE(t.Font.TransParent);
    EXPECT_EQ(t.Font.BgColor, Rgb(4, 5, 6));
}

TEST(AlbumFile, TransparentColourIsWrittenAsBlueGreenRed) {
    CAlbum album;
    CImageObject picture;
    picture.TransClr = {1, 2, 3, 0};  // blue 1, green 2, red 3
    album.AppendPage()->Add(std::make_unique<CPageObject>(picture));
    const std::string text = AlbumText(album);
    // Blue is the highest of the three bytes: 1 * 65536 + 2 * 256 + 3 = 66051.
    EXPECT_NE(text.find("\r\nTransClr=66051\r\n"), std::string::npos);
    EXPECT_EQ(Read(text).PageAt(0)->ObjectAt(0)->picture()->TransClr, (RgbQuad{1, 2, 3, 0}));
}

TEST(AlbumFile, ThumbnailOfAMissingPageIsNotWritten) {
    CAlbum album;
    for (int i = 0; i < 4; ++i) {
        album.AppendPage();
    }
    CThumbObject thumb;
    // IDs count from 1, so with four pages 4 is the last valid one and 5 is just past it. Both
    // thumbnails are on the page in memory, and the writer drops the first.
    thumb.ID = 5;
    album.PageAt(0)->Add(std::make_unique<CPageObject>(thumb));
    thumb.ID = 4;
    album.PageAt(0)->Add(std::make_unique<CPageObject>(thumb));
    const std::string text = AlbumText(album);
    EXPECT_EQ(text.find("ID=5"), std::string::npos);
    EXPECT_NE(text.find("ID=4"), std::string::npos);
}

TEST(AlbumFile, TextLineBreakIsWrittenAsCrCrLfAndReadAsLf) {
    CAlbum album;
    CTextObject text;
    text.Text = "A\r\nB";
    album.AppendPage()->Add(std::make_unique<CPageObject>(text));
    const std::string file = AlbumText(album);
    // The writer turns the LF into CR LF and leaves the CR already in the text, which gives CR CR
    // LF. On reading, the line end takes CR LF away and the trimming of the value takes the
    // remaining CR, so the text returns as "A\nB" and not as it was set.
    EXPECT_NE(file.find("\r\nText=A\r\r\nB\r\nFont.Bold=0\r\n"), std::string::npos);
    EXPECT_EQ(Read(file).PageAt(0)->ObjectAt(0)->text()->Text, "A\nB");
}

// Small files read into a fresh album; each case says what the album must then hold.
struct ReadCase {
    // Goes to test::CaseName() for the name of the test, and GoogleTest wants such names unique
    // and made of letters, digits and underscores.
    const char* name;
    // Given without line ends, which Lines() adds.
    std::vector<std::string> lines;
    // A plain function pointer, so the lambdas in the list cannot capture anything and see just
    // the album passed in.
    void (*check)(const CAlbum&);
};

class ReadingCase : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadingCase, GivesTheDescribedAlbum) {
    GetParam().check(Read(Lines(GetParam().lines)));
}

// Expects a first page whose first object is a text, and checks neither. The reference points into
// the album, so the album must outlive it.
const CTextObject& FirstText(const CAlbum& album) {
    return *album.PageAt(0)->ObjectAt(0)->text();
}

INSTANTIATE_TEST_SUITE_P(
    AlbumFile, ReadingCase,
    testing::Values(ReadCase{"KeyInCapitalsWithBlanks",
                             {"Object=Paper", "SIZE.CX = 100", "  margin.TOP\t=  -7  "},
                             [](const CAlbum& a) {
                                 // Keys match in any case, and blanks or tabs around the key and
                                 // the value do not count.
                                 EXPECT_EQ(a.paper.Size.cx, 100);
                                 EXPECT_EQ(a.paper.Margin.top, -7);
                             }},
                    ReadCase{"SectionNameInAnyCase",
                             {"OBJECT = PAGE", "bgIMG=  /x.jpg  ", "object=IMAGE", "PATH=/p.png"},
                             [](const CAlbum& a) {
                                 // ASSERT returns from the lambda, so PageAt(0) is not
                                 // dereferenced when no page was read.
                                 ASSERT_EQ(a.PageCount(), 1);
                                 EXPECT_EQ(a.PageAt(0)->BgImg, "/x.jpg");
                                 EXPECT_EQ(a.PageAt(0)->ObjectAt(0)->picture()->Path, "/p.png");
                             }},
                    ReadCase{"MalformedNumbersReadAsLeadingDigitsOrZero",
                             {"Object=Paper", "Size.cx=12abc", "Size.cy=abc", "Margin.left=+15",
                              "Margin.right=99999999999999", "Margin.top=-99999999999999"},
                             [](const CAlbum& a) {
                                 // Parsing stops at the first character that is no digit, so
                                 // "12abc" gives 12 and "abc" gives 0. Numbers too large for an
                                 // int stop at its limits and do not wrap round.
                                 EXPECT_EQ(a.paper.Size.cx, 12);
                                 EXPECT_EQ(a.paper.Size.cy, 0);
                                 EXPECT_EQ(a.paper.Margin.left, 15);
                                 EXPECT_EQ(a.paper.Margin.right, INT_MAX);
                                 EXPECT_EQ(a.paper.Margin.top, INT_MIN);
                             }},
                    ReadCase{"AnyNonZeroIntegerIsTrue",
                             {"Object=Page", "Object=Text", "3D=-4", "MultiLine=0", "Rilievo=x"},
                             [](const CAlbum& a) {
                                 // Flags are parsed as integers first: -4 is not zero and so true,
                                 // while "x" reads as 0 and so false.
                                 EXPECT_TRUE(FirstText(a).ThreeD);
                                 EXPECT_FALSE(FirstText(a).MultiLine);
                                 EXPECT_FALSE(FirstText(a).Rilievo);
                             }},
                    ReadCase{"TextKeyInsideTextEndsItAndSetsTheField",
                             {"Object=Page", "Object=Text", "Text=first", "second", "rotate=9",
                              "third", "Font.Bold=1"},
                             [](const CAlbum& a) {
                                 // A text runs over the following lines until one holds a key of
                                 // the text section. "rotate=9" is such a key, in any case, so it
                                 // ends the text and sets the angle. "third" comes after the end
                                 // and is dropped.
                                 EXPECT_EQ(FirstText(a).Text, "first\nsecond");
                                 EXPECT_EQ(FirstText(a).Rotate, 9);
                                 EXPECT_TRUE(FirstText(a).Font.Bold);
                             }},
                    ReadCase{"UnknownKeyInsideTextBelongsToTheText",
                             {"Object=Page", "Object=Text", "Text=a", " x = 1 ", "", "Font.Bold=1"},
                             [](const CAlbum& a) {
                                 // "x" is no key of a text, so its line is kept as it stands,
                                 // blanks and equals sign included. The empty line after it adds
                                 // the last LF.
                                 EXPECT_EQ(FirstText(a).Text, "a\n x = 1 \n");
                             }},
                    ReadCase{"FileEndingAfterTheTextLineKeepsTheDefaultText",
                             {"Object=Page", "Object=Text", "Text=never finished", "more"},
                             [](const CAlbum& a) {
                                 // The text is stored when a later key ends it. Here the file ends
                                 // first, so the object keeps the text it was created with.
                                 EXPECT_EQ(FirstText(a).Text, "Input text here");
                             }},
                    ReadCase{"TwoPaperSectionsApplyToOnePaperTwoPagesGiveTwoPages",
                             {"Object=Paper", "Size.cx=1", "Object=Page", "Object=Paper",
                              "Size.cy=2", "Object=Page"},
                             [](const CAlbum& a) {
                                 // The second paper section goes on filling the same paper and
                                 // resets nothing: cx stays 1 while cy becomes 2.
                                 EXPECT_EQ(a.paper.Size, (CSize{1, 2}));
                                 EXPECT_EQ(a.PageCount(), 2);
                             }},
                    ReadCase{"KeysOfAnUnknownSectionAreIgnored",
                             {"Object=Page", "Object=Image", "Rotate=5", "Object=Sticker",
                              "Rotate=6", "Path=/nope", "BgImg=/nope", "Object=Image", "Rotate=7"},
                             [](const CAlbum& a) {
                                 // An unknown section still ends the one before it. Otherwise
                                 // Rotate=6 would overwrite the 5 of the first image and BgImg
                                 // would reach the page. The page itself stays current, so the
                                 // next image is added to it.
                                 ASSERT_EQ(a.PageAt(0)->ObjectCount(), 2);
                                 EXPECT_EQ(a.PageAt(0)->ObjectAt(0)->picture()->Rotate, 5);
                                 EXPECT_TRUE(a.PageAt(0)->ObjectAt(0)->picture()->Path.empty());
                                 EXPECT_TRUE(a.PageAt(0)->BgImg.empty());
                                 EXPECT_EQ(a.PageAt(0)->ObjectAt(1)->picture()->Rotate, 7);
                             }},
                    ReadCase{"ObjectsBeforeTheFirstPageAreSkipped",
                             {"Object=Image", "Path=/lost.jpg", "Object=Text", "Text=lost", "more",
                              "Font.Bold=1", "Object=Thumb", "ID=1", "Object=Page", "Object=Thumb",
                              "ID=1"},
                             [](const CAlbum& a) {
                                 // The image, text and thumbnail ahead of the page have nowhere to
                                 // go and are dropped with their keys. The one object left is the
                                 // thumbnail that follows the page.
                                 ASSERT_EQ(a.PageCount(), 1);
                                 ASSERT_EQ(a.PageAt(0)->ObjectCount(), 1);
                                 EXPECT_EQ(a.PageAt(0)->ObjectAt(0)->kind(),
                                           CPageObject::Thumbnail);
                             }},
                    ReadCase{"KeysBeforeAnySectionAreIgnored",
                             {"Size.cx=5", "bgimg=/x", "Object=Page"},
                             [](const CAlbum& a) {
                                 // 21000 is the width a new album starts with, so Size.cx=5 had no
                                 // effect outside a section.
                                 EXPECT_EQ(a.paper.Size.cx, 21000);
                                 EXPECT_TRUE(a.bgimg.empty());
                                 EXPECT_EQ(a.PageCount(), 1);
                             }},
                    ReadCase{"ValueRunsFromTheFirstEquals",
                             {"Object=Page", "BgImg= /a=b.jpg "},
                             [](const CAlbum& a) {
                                 // Only the first equals sign separates key and value, so a path
                                 // may contain more of them.
                                 EXPECT_EQ(a.PageAt(0)->BgImg, "/a=b.jpg");
                             }},
                    ReadCase{"TransClrReservedKeepsTheLowByte",
                             {"Object=Page", "Object=Image", "TransClr=-1", "TransClrReserved=258"},
                             [](const CAlbum& a) {
                                 // -1 has every bit set, so each of the three colour bytes reads
                                 // as 255. 258 is 256 + 2, and its low byte is 2.
                                 EXPECT_EQ(a.PageAt(0)->ObjectAt(0)->picture()->TransClr,
                                           (RgbQuad{255, 255, 255, 2}));
                             }}),
    test::CaseName());

TEST(AlbumFile, MultiLineTextKeepsLaterCrLfBreaks) {
    // As written for a text "A\r\nB\r\nC": the first break loses its CR to the trimming of the
    // value, later ones keep it.
    const CAlbum album =
        Read("Object=Page\r\nObject=Text\r\nText=A\r\r\nB\r\r\nC\r\nFont.Bold=0\r\n");
    EXPECT_EQ(FirstText(album).Text, "A\nB\r\nC");
}

TEST(AlbumFile, LoneCrIsKeptAndCrLfBecomesLf) {
    // The last line has no line end. It must still be read as a line, because it is the key that
    // ends the text. Without it the object would keep its default text.
    const CAlbum album = Read("Object=Page\r\nObject=Text\r\nText=a\r\nb\rc\r\nFont.Bold=0");
    EXPECT_EQ(FirstText(album).Text, "a\nb\rc");
}

TEST(AlbumFile, LongLinesComeBackWhole) {
    // A paragraph of 400 three-byte characters, far beyond any fixed line buffer, and a path of
    // 1500 bytes: both must read back exactly, not cut apart inside a character.
    std::string paragraph;
    // 400 times three bytes make a line of 1200 bytes.
    for (int i = 0; i < 400; ++i) {
        paragraph += "\xE5\xA4\xA7";
    }
    CAlbum album;
    CTextObject text;
    text.Text = "Title\r\n" + paragraph + "\r\nEnd";
    CImageObject picture;
    picture.Path = "/" + std::string(1499, 'p');
    CAlbumPage* page = album.AppendPage();
    page->Add(std::make_unique<CPageObject>(text));
    page->Add(std::make_unique<CPageObject>(picture));

    const CAlbum back = Read(AlbumText(album));
    // The break after "Title" follows the trimmed first line and loses its CR. The break after the
    // paragraph is on a later line and keeps it.
    EXPECT_EQ(FirstText(back).Text, "Title\n" + paragraph + "\r\nEnd");
    EXPECT_EQ(back.PageAt(0)->ObjectAt(1)->picture()->Path, picture.Path);
    // Starts from the album already read once, as the first reading changes the first break from
    // CR LF to LF. From then on writing and reading must change nothing more.
    EXPECT_EQ(AlbumText(Read(AlbumText(back))), AlbumText(back));
}

TEST(AlbumFile, LineOfExactlyABufferFullIsOneLine) {
    // 1023 bytes followed by the line end: no empty line may follow it into the text.
    const std::string text(1023 - 5, 't');
    const CAlbum album = Read("Object=Page\nObject=Text\nText=" + text + "\r\nFont.Bold=1\n");
    // An extra empty line would show up as an LF at the end of the text.
    EXPECT_EQ(FirstText(album).Text, text);
}

TEST(AlbumFile, ChunkBoundariesDoNotMatter) {
    const std::string file = Lines(kTwoPageAlbumLines);
    // Chunks of one byte split every CR LF pair and every key, so the reader has to carry an
    // unfinished line from one Feed() to the next.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{1000}}) {
        CAlbum album;
        AlbumReader reader(album);
        for (std::size_t i = 0; i < file.size(); i += chunk) {
            // substr() shortens the last chunk to what is left of the file.
            reader.Feed(std::string_view(file).substr(i, chunk));
        }
        // Tells the reader that no more bytes follow. Read() gets the whole input in one call and
        // is used without it.
        reader.Finish();
        EXPECT_EQ(AlbumText(album), file) << "chunks of " << chunk;
    }
}

TEST(AlbumFile, PagesArriveThroughTheAppendCallback) {
    std::vector<int> seen;
    CAlbum album;
    AlbumReader reader(album, [&](CAlbum& a) {
        // Records the count before the page is added, so two pages give 0 and 1. The page returned
        // is the one the reader fills, as the object on the second page shows.
        seen.push_back(a.PageCount());
        return a.AppendPage();
    });
    reader.Read(Lines(kTwoPageAlbumLines));
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
    EXPECT_EQ(album.PageAt(1)->ObjectCount(), 1);
}

// Files that are not albums: each reads without a crash into whatever it holds of an album.
TEST(AlbumFile, HostileInputsReadWithoutFailing) {
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(42);
    std::string binary(1 << 20, '\0');
    for (char& c : binary) {
        c = static_cast<char>(random());
    }
    const CAlbum fromBinary = Read(binary);
    // There is no expected content for random bytes. What can be asked is that the album read from
    // them is stable: its own text reads back to the same text.
    EXPECT_EQ(AlbumText(Read(AlbumText(fromBinary))), AlbumText(fromBinary));

    // 10 << 20 is ten times 1048576 bytes, all in one line, which must come back whole.
    const CAlbum fromLongLine =
        Read("Object=Page\nObject=Text\nText=" + std::string(10 << 20, 'x') + "\nFont.Bold=1\n");
    EXPECT_EQ(FirstText(fromLongLine).Text, std::string(10 << 20, 'x'));

    std::string sections;
    for (int i = 0; i < 100000; ++i) {
        sections += "Object=Page\r\nObject=Image\r\nObject=Thumb\r\nID=99999\r\n";
    }
    const CAlbum many = Read(sections);
    // Each round opens a page and adds an image and a thumbnail to it, hence two objects on the
    // last page, at index 99999.
    EXPECT_EQ(many.PageCount(), 100000);
    EXPECT_EQ(many.PageAt(99999)->ObjectCount(), 2);

    EXPECT_EQ(Read("").PageCount(), 0);
    // The length is passed because a plain literal would stop at the zero byte: 11 characters of
    // "Object=Page", the zero byte and the LF make 13.
    EXPECT_EQ(Read(std::string("Object=Page\0\n", 13)).PageCount(), 0);  // "page\0" is unknown
}

using AlbumFileOnDisk = test::TempFolderTest;

TEST_F(AlbumFileOnDisk, WriteThenReadFile) {
    CAlbum album = Read(Lines(kTwoPageAlbumLines));
    const fs::path path = folder_ / "two.abm";
    ASSERT_TRUE(AlbumWriter(album, path));
    // Compares the raw bytes on disk, so a changed line end would be noticed.
    EXPECT_EQ(test::ReadBytes(path), Lines(kTwoPageAlbumLines));

    CAlbum back;
    ASSERT_TRUE(ReadAlbumFile(path, back));
    EXPECT_EQ(back.PageCount(), 2);
}

TEST_F(AlbumFileOnDisk, UnreadableSourcesFailWithAMessage) {
    CAlbum album;
    // The message must name the file and give the system's reason, as this is what tells a missing
    // file from a folder.
    const Status missing = ReadAlbumFile(folder_ / "missing.abm", album);
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.message().find("missing.abm"), std::string::npos);
    EXPECT_NE(missing.message().find("No such file"), std::string::npos);
    const Status folder = ReadAlbumFile(folder_, album);
    EXPECT_FALSE(folder);
    EXPECT_NE(folder.message().find("is a folder"), std::string::npos);
    EXPECT_FALSE(ReadAlbumFile("/dev/zero", album));  // would never end
    // The same album was passed to all three failed reads, and none may have added a page.
    EXPECT_EQ(album.PageCount(), 0);
}

// A pipe named like an album would block a plain open for good; it, a folder and an endless
// device are each refused at once with their reason, and nothing is read into the album.
TEST_F(AlbumFileOnDisk, WhatIsNoRegularFileIsRefusedAtOnce) {
    for (const test::NonRegularFile& entry : test::MakeNonRegularFiles(folder_, "album.abm")) {
        CAlbum album;
        const Status read = ReadAlbumFile(entry.path, album);
        // The whole message is compared: the path followed directly by the reason that belongs to
        // this kind of entry. The kind itself just labels a failure.
        EXPECT_EQ(read.message(), entry.path.string() + entry.reason) << entry.kind;
        EXPECT_EQ(album.PageCount(), 0) << entry.kind;
    }
}

// The same size and seed always give the same bytes, and different seeds keep two blocks in one
// file from being equal. Each draw supplies one byte, its lowest eight bits.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random());
    }
    return bytes;
}

// The start of a JPEG photo (JFIF header, quantisation table marker) and then its scrambled data.
std::string JpegLikeBytes() {
    // The length 25 is given because the literal contains zero bytes: 20 bytes come before the
    // second marker, and the marker with what follows it takes 5.
    return std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"
                       "\xFF\xDB\x00\x43\x00",
                       25) +
           RandomBytes(8192, 7) + "\xFF\xD9";
}

struct AlbumOrNotCase {
    const char* name;
    std::string bytes;
    int pages;  // -1: not an album
};

// TempFolderTest supplies folder_ and the interface supplies GetParam(). TestWithParam would not
// fit here, as it brings in testing::Test a second time.
class AlbumOrNot : public test::TempFolderTest,
                   public testing::WithParamInterface<AlbumOrNotCase> {};

// A file is an album when an album, paper or page section appears in it, however damaged the
// rest is; anything else is refused before it can pass for an empty album.
TEST_P(AlbumOrNot, OnlyAFileWithAnAlbumPaperOrPageSectionIsAnAlbum) {
    const AlbumOrNotCase& c = GetParam();
    const fs::path path = folder_ / "given.abm";
    test::WriteBytes(path, c.bytes);
    CAlbum album;
    const Status read = ReadAlbumFile(path, album);
    // The same bytes also go straight into a reader, to check that FoundAlbumSection() agrees with
    // what ReadAlbumFile() decides for the file.
    CAlbum streamed;
    AlbumReader reader(streamed);
    reader.Read(c.bytes);
    if (c.pages < 0) {
        EXPECT_FALSE(read);
        EXPECT_EQ(read.message(), "cannot read " + path.string() + ": not an album file");
        EXPECT_FALSE(reader.FoundAlbumSection());
    } else {
        EXPECT_TRUE(read) << read.message();
        // Zero pages is a valid result: a lone paper or album section is enough to be accepted, so
        // the page count cannot decide what an album is.
        EXPECT_EQ(album.PageCount(), c.pages);
        EXPECT_TRUE(reader.FoundAlbumSection());
    }
}

// A section counts when its line stands by itself, which is why the damaged album has a CR LF
// between the random bytes and "Object=Page". Image, Photo and Thumb sections do not make an
// album, and a zero byte after "Page" makes it a different, unknown name.
INSTANTIATE_TEST_SUITE_P(
    Files, AlbumOrNot,
    testing::Values(
        AlbumOrNotCase{"JpegPhoto", JpegLikeBytes(), -1},
        AlbumOrNotCase{"RandomBytes", RandomBytes(64 * 1024, 3), -1},
        AlbumOrNotCase{"EmptyFile", "", -1},
        AlbumOrNotCase{"TextWithEqualsSigns", "Shopping list\r\neggs=6\r\nflour=1kg\r\n", -1},
        AlbumOrNotCase{"OnlySectionsThatAreNoAlbums",
                       "Object=Image\r\nPath=a.jpg\r\nObject=Photo\r\nObject=Thumb\r\n", -1},
        AlbumOrNotCase{"PageWithAHiddenByte", std::string("Object=Page\0\r\n", 14), -1},
        AlbumOrNotCase{"OnlyAPaperSection", "Object=Paper\r\nSize.cx=14800\r\n", 0},
        AlbumOrNotCase{"OnlyAnAlbumSection", "Object=Album\n", 0},
        AlbumOrNotCase{"PageInCapitalsWithBlanks", " OBJECT = PAGE \n", 1},
        AlbumOrNotCase{"DamagedAlbumWithAPage",
                       RandomBytes(4096, 5) + "\r\nObject=Page\r\nBgImg=paper.jpg\r\n" +
                           RandomBytes(4096, 6),
                       1},
        AlbumOrNotCase{"AlbumCutShort", Lines(kTwoPageAlbumLines).substr(0, 300), 1}),
    test::CaseName());

}  // namespace
}  // namespace pagemoor
