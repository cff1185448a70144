/*
 * Checks how a session wraps page operations: appending and inserting change its album and report
 * the new page's index and selection to an attached page list. A successful insert also marks the
 * session modified, while an append does not.
 */
#include "document/album_session.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace pagemoor {
namespace {

// Records what the page list is told.
class RecordingPageList : public PageListObserver {
public:
    void PageAdded(int index, bool select) override { added.emplace_back(index, select); }
    std::vector<std::pair<int, bool>> added;
};

TEST(AlbumSessionTest, AppendTellsThePageListAndLeavesModifiedAlone) {
    // Declared before the session, so it is destroyed after the session that was given its
    // address.
    RecordingPageList list;
    AlbumSession session;
    session.pageList = &list;
    CAlbumPage* first = session.AppendPage(false);
    CAlbumPage* second = session.AppendPage(true);
    EXPECT_EQ(session.album.PageAt(0), first);
    EXPECT_EQ(session.album.PageAt(1), second);
    EXPECT_EQ(list.added, (std::vector<std::pair<int, bool>>{{0, false}, {1, true}}));
    EXPECT_FALSE(session.Modified);
}

TEST(AlbumSessionTest, InsertPutsTheNewPageBeforeAndMarksModified) {
    RecordingPageList list;
    AlbumSession session;
    CAlbumPage* a = session.AppendPage(false);
    CAlbumPage* b = session.AppendPage(false);
    // Attached only after the two appends, so the insert is the one call recorded.
    session.pageList = &list;
    CAlbumPage* inserted = session.InsertPageAt(1);
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(session.album.PageAt(0), a);
    EXPECT_EQ(session.album.PageAt(1), inserted);
    EXPECT_EQ(session.album.PageAt(2), b);
    EXPECT_EQ(list.added, (std::vector<std::pair<int, bool>>{{1, false}}));
    EXPECT_TRUE(session.Modified);
}

TEST(AlbumSessionTest, InsertOutsideThePagesChangesNothing) {
    // With two pages only 0 and 1 are valid, and 2 is already one past the end. A fresh session
    // for each index keeps the checks independent.
    for (const int index : {-1, 2, 3}) {
        AlbumSession session;
        session.AppendPage(false);
        session.AppendPage(false);
        EXPECT_EQ(session.InsertPageAt(index), nullptr) << index;
        EXPECT_EQ(session.album.PageCount(), 2) << index;
        EXPECT_FALSE(session.Modified) << index;
    }
}

}  // namespace
}  // namespace pagemoor
