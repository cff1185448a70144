/*
 * Runs editor commands and mouse clicks against a real window and checks that the page list, the
 * session's current page and the canvas agree afterwards. Each test starts from MakeAlbum, which
 * gives page i the colour ColourOf(i), so a page can be recognised by one pixel wherever it ends
 * up. Tests that change the page order make the same change to colours_ and pass it to
 * ExpectItems. Miniatures are filled in the background, so WaitForMiniatures has to come before
 * pixels are read whenever a command leaves some still to draw.
 */
#include "editor/editor_commands.h"
#include "editor_window.h"

#include <QListWidget>
#include <QScrollBar>

#include <vector>

namespace pagemoor::editor {
namespace {

constexpr CSize kPage{793, 1122};

class PageListTest : public test::EditorWindowTest {
protected:
    // An album of `pages` pages, each covered by a picture of its own colour, page 1 shown.
    void MakeAlbum(int pages) {
        // The blank album already has one page, so the loop calls NewPage only from i = 1 on.
        // AddPicture works on the current page, which NewPage has just moved to the added one.
        Session().NewBlankAlbum();
        for (int i = 0; i < pages; ++i) {
            if (i > 0) {
                ASSERT_TRUE(Session().NewPage());
            }
            const QColor colour = ColourOf(i);
            // A small flat picture is enough, because picture.Size stretches it over the page. PNG
            // is lossless, so the exact colour can be compared later.
            QImage solid(16, 16, QImage::Format_RGB32);
            solid.fill(colour);
            const auto path = folder_ / ("page" + std::to_string(i) + ".png");
            ASSERT_TRUE(solid.save(QString::fromStdString(path.string())));
            CImageObject picture;
            picture.Path = path.string();
            picture.Size = kPage;
            ASSERT_TRUE(Session().AddPicture(picture));
        }
        // The loop ends on the last page; tests count on starting from the first.
        ASSERT_TRUE(Session().SetCurrentPage(0));
        colours_.clear();
        for (int i = 0; i < pages; ++i) {
            colours_.push_back(ColourOf(i));
        }
        WaitForMiniatures();
    }

    // Hues advance by 47 degrees: pages 0, 1 and 2 get 0, 47 and 94. As 47 and 360 share no
    // factor, no hue repeats within 360 pages. The detour through rgb() matters because QColor's
    // equality also compares the colour model, and the colours read from pixels are RGB, not HSV.
    static QColor ColourOf(int page) {
        return QColor(QColor::fromHsv((page * 47) % 360, 200, 220).rgb());
    }

    // The macro keeps processing events while it polls, which lets the background filling go on;
    // it gives up after 20 seconds.
    void WaitForMiniatures() { QTRY_VERIFY_WITH_TIMEOUT(!Pages().Filling(), 20000); }

    // The middle of the item's miniature: its page's colour, or white for an empty page.
    QColor Miniature(int row) {
        // Pictures are kept by slot, not by row, so the row has to go through SlotOf first.
        return QColor(Pages().SlotPicture(Pages().SlotOf(row)).pixel(25, 25));
    }

    // Every item in album order, labelled with its page number, showing its page, and only
    // the current one selected.
    void ExpectItems(const std::vector<QColor>& colours) {
        QListWidget* list = Window().PageList();
        // The counts are asserted, not just expected, because the loop below indexes colours by
        // list row.
        ASSERT_EQ(list->count(), static_cast<int>(colours.size()));
        ASSERT_EQ(Session().Album().PageCount(), list->count());
        for (int row = 0; row < list->count(); ++row) {
            EXPECT_EQ(list->item(row)->text(), QStringLiteral("Page %1").arg(row + 1));
            EXPECT_EQ(Miniature(row), colours[static_cast<std::size_t>(row)]) << "item " << row;
        }
        EXPECT_EQ(list->currentRow(), Session().CurrentPage());
        // Asserted as well: front() on an empty selection would be undefined.
        ASSERT_EQ(list->selectedItems().size(), 1);
        EXPECT_EQ(list->row(list->selectedItems().front()), Session().CurrentPage());
    }

    // The middle of the page the canvas shows.
    QColor Shown() {
        const QImage& image = Canvas().PageImage();
        return QColor(image.pixel(image.width() / 2, image.height() / 2));
    }

    // The expected colour of each page in album order, filled by MakeAlbum and then edited by the
    // tests to mirror what a command does.
    std::vector<QColor> colours_;
};

TEST_F(PageListTest, InsertPagePutsAnEmptyPageInPlaceOfTheCurrentOne) {
    MakeAlbum(5);
    ASSERT_TRUE(Session().SetCurrentPage(2));
    Window().RunCommand(kCmdInsertPage);
    EXPECT_EQ(Session().CurrentPage(), 2);
    // Pages 0 1 2 3 4 become 0 1 empty 2 3 4: index 2 stays current but now means the new page,
    // and the former page 2 moves to index 3.
    colours_.insert(colours_.begin() + 2, QColor(Qt::white));
    WaitForMiniatures();
    ExpectItems(colours_);
    EXPECT_EQ(Shown(), QColor(Qt::white));
    EXPECT_TRUE(Session().Modified());
}

TEST_F(PageListTest, NewPageAddsTheLastPageAndShowsIt) {
    MakeAlbum(3);
    Window().RunCommand(kCmdNewPage);
    // Page 0 was current, so index 3 shows that the new page goes to the end of the album and not
    // next to the current page.
    EXPECT_EQ(Session().CurrentPage(), 3);
    colours_.push_back(Qt::white);
    WaitForMiniatures();
    ExpectItems(colours_);
    EXPECT_EQ(Shown(), QColor(Qt::white));
}

TEST_F(PageListTest, DeletePageShowsThePageAfterOrTheNewLastOne) {
    MakeAlbum(4);
    ASSERT_TRUE(Session().SetCurrentPage(3));
    Window().RunCommand(kCmdDeletePage);
    // Index 3 was the last of four and has no page after it, so the view falls back to index 2.
    // The list is checked without waiting: a deletion must leave the remaining miniatures ready.
    EXPECT_EQ(Session().CurrentPage(), 2);
    colours_.pop_back();
    ExpectItems(colours_);
    EXPECT_EQ(Shown(), colours_[2]);

    ASSERT_TRUE(Session().SetCurrentPage(1));
    Window().RunCommand(kCmdDeletePage);
    EXPECT_EQ(Session().CurrentPage(), 1);
    colours_.erase(colours_.begin() + 1);
    ExpectItems(colours_);
    EXPECT_EQ(Shown(), ColourOf(2));  // the former page 3, now labelled "Page 2"
}

TEST_F(PageListTest, TheLastPageIsNeverDeleted) {
    MakeAlbum(1);
    // Replaces the coloured album by an untouched one, so that the Modified check below can only
    // be tripped by the two delete commands.
    Session().NewBlankAlbum();
    Window().RunCommand(kCmdDeletePage);
    Window().RunCommand(kCmdToolDelete);
    EXPECT_FALSE(Session().Modified());
    ExpectItems({QColor(Qt::white)});
}

TEST_F(PageListTest, MovePageDownTakesTheMiniatureAlongAndStaysOnThePage) {
    MakeAlbum(3);
    ASSERT_TRUE(Session().SetCurrentPage(1));
    Window().RunCommand(kCmdMovePageDown);
    EXPECT_EQ(Session().CurrentPage(), 2);
    // The order 0 1 2 becomes 0 2 1, and the current index follows the moved page from 1 to 2.
    std::swap(colours_[1], colours_[2]);
    ExpectItems(colours_);
    EXPECT_EQ(Shown(), ColourOf(1));
    Window().RunCommand(kCmdMovePageDown);  // the last page: nothing
    EXPECT_EQ(Session().CurrentPage(), 2);

    // Two moves up take page 1 from 0 2 1 through 0 1 2 to 1 0 2, the order expected at the end.
    Window().RunCommand(kCmdMovePageUp);
    Window().RunCommand(kCmdMovePageUp);
    EXPECT_EQ(Session().CurrentPage(), 0);
    Window().RunCommand(kCmdMovePageUp);  // the first page: nothing
    EXPECT_EQ(Session().CurrentPage(), 0);
    ExpectItems({ColourOf(1), ColourOf(0), ColourOf(2)});
}

TEST_F(PageListTest, ChoosingAnotherItemShowsItsPageFromTheTopWithoutSelection) {
    MakeAlbum(3);
    // A scroll bar clamps its value to its range, so the page is enlarged first to give both bars
    // room to move; at 0 from the start, the later checks for 0 would prove nothing.
    Window().RunCommand(kCmdZoomIn);
    Window().RunCommand(kCmdZoomIn);
    Window().HorizontalScroll()->setValue(10);
    Window().VerticalScroll()->setValue(20);
    QTest::mouseClick(&Canvas(), Qt::LeftButton, {}, {200, 200});
    ASSERT_NE(Session().Selection(), nullptr);

    QListWidget* list = Window().PageList();
    // Item views take their clicks on the viewport, and visualItemRect is given in its
    // coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(2)).center());
    EXPECT_EQ(Session().CurrentPage(), 2);
    EXPECT_EQ(Window().HorizontalScroll()->value(), 0);
    EXPECT_EQ(Window().VerticalScroll()->value(), 0);
    EXPECT_EQ(Canvas().ViewRect().left, 0);
    EXPECT_EQ(Session().Selection(), nullptr);
    EXPECT_TRUE(Canvas().Tracker().IsEmpty());
    EXPECT_EQ(Shown(), ColourOf(2));
}

TEST_F(PageListTest, AnObjectCopiedFromADeletedPageCanStillBePasted) {
    MakeAlbum(2);
    ASSERT_TRUE(Session().SetCurrentPage(1));
    ASSERT_TRUE(Session().Select(0));
    ASSERT_TRUE(Session().Copy());
    Window().RunCommand(kCmdToolDelete);  // an object is selected: not the page
    EXPECT_EQ(Session().Album().PageCount(), 2);
    // With no object selected the same command now applies to the page.
    Session().Deselect();
    Window().RunCommand(kCmdToolDelete);
    ASSERT_EQ(Session().Album().PageCount(), 1);
    ASSERT_TRUE(Session().Paste());
    const CAlbumPage& page = *Session().CurrentPageObject();
    // Page 0's own picture plus the pasted one. The path below proves that the second came from
    // the deleted page.
    ASSERT_EQ(page.ObjectCount(), 2);
    EXPECT_NE(page.ObjectAt(1)->picture()->Path.find("page1.png"), std::string::npos);
}

TEST_F(PageListTest, MiniaturesFilledInTheBackgroundAreThoseDrawnAtOnce) {
    MakeAlbum(3);
    ASSERT_TRUE(Session().SetCurrentPage(1));
    CThumbObject thumbnail;
    thumbnail.ID = 3;
    thumbnail.Ratio = 50;
    ASSERT_TRUE(Session().AddThumbnail(thumbnail).ok());
    ASSERT_TRUE(Session().SetCurrentPage(0));
    Window().RunCommand(kCmdInsertCatalog);
    ASSERT_GT(Session().Album().PageCount(), 3);
    EXPECT_EQ(Session().CurrentPage(), 0);
    WaitForMiniatures();
    // Copies are kept, since the refresh below renews the pictures in the same slots. It draws
    // them before it returns, so no wait follows.
    std::vector<QImage> filled;
    for (int row = 0; row < Window().PageList()->count(); ++row) {
        filled.push_back(Pages().SlotPicture(Pages().SlotOf(row)));
    }
    Pages().RefreshAllMiniatures();
    for (int row = 0; row < Window().PageList()->count(); ++row) {
        EXPECT_EQ(Pages().SlotPicture(Pages().SlotOf(row)), filled[static_cast<std::size_t>(row)])
            << "item " << row;
    }
    // The catalog page shows the photo pages: not an empty miniature.
    EXPECT_NE(filled[0], Pages().SlotPicture(Pages().SlotOf(Window().PageList()->count() - 1)));
}

// A photo gone from the disk, shown on one page and through a thumbnail on another, does not
// hold up the miniatures: every page's is drawn, without it, once.
TEST_F(PageListTest, AMissingPhotoDoesNotHoldUpTheMiniatures) {
    MakeAlbum(3);
    ASSERT_TRUE(Session().SetCurrentPage(1));
    CImageObject gone;
    gone.Path = (folder_ / "gone.png").string();
    gone.Size = {100, 100};
    // The answer has to be queued before AddPicture, because the message comes up during that
    // call.
    prompter_.Reply(Answer::Ok);  // the canvas could not draw it
    ASSERT_TRUE(Session().AddPicture(gone));
    ASSERT_TRUE(Session().SetCurrentPage(2));
    CThumbObject thumbnail;
    // Refers to the page at index 1, the one with the missing photo, so that page 2 depends on the
    // photo indirectly.
    thumbnail.ID = 2;
    ASSERT_TRUE(Session().AddThumbnail(thumbnail).ok());
    const std::filesystem::path file = folder_ / "album.abm";
    ASSERT_TRUE(Session().SaveAs(file).ok());

    // One answer is queued for the whole opening, although two pages lead to the missing photo.
    prompter_.Reply(Answer::Ok);  // the message naming the missing photo
    ASSERT_TRUE(Window().OpenAtStart(QString::fromStdString(file.string())));
    WaitForMiniatures();
    ExpectItems(colours_);
}

TEST_F(PageListTest, AnEditRedrawsTheCurrentMiniatureAtOnce) {
    MakeAlbum(2);
    const QImage before = Pages().SlotPicture(Pages().SlotOf(0));
    const QImage other = Pages().SlotPicture(Pages().SlotOf(1));
    CTextObject text;
    text.Size = {793, 1122};
    // An opaque black box of the page's full size, so the edit is sure to show at the sampled
    // pixel.
    text.Font.TransParent = false;
    text.Font.BgColor = Rgb(0, 0, 0);
    ASSERT_TRUE(Session().AddText(text));
    // No events processed in between: the miniature is drawn with the edit.
    EXPECT_EQ(Miniature(0), QColor(Qt::black));
    EXPECT_NE(Pages().SlotPicture(Pages().SlotOf(0)), before);
    // The other page's miniature must be neither changed nor queued for drawing again.
    EXPECT_EQ(Pages().SlotPicture(Pages().SlotOf(1)), other);
    EXPECT_TRUE(Pages().MiniatureReady(1));
}

}  // namespace
}  // namespace pagemoor::editor
