/*
 * Checks a clipboard that refers to an entry and clones it on each paste. After Copy the entry
 * still belongs to its page; after Cut it belongs to the clipboard, and Owns tells the two apart.
 * Whatever leaves the album has to be handed to Dispose, which keeps the entry the clipboard
 * refers to. Without that step a later paste would read a destroyed entry.
 */
#include "document/object_clipboard.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

namespace pagemoor {
namespace {

CTextObject TextAt(int x, int y, const char* text) {
    CTextObject object;
    object.Origin = {x, y};
    object.Text = text;
    return object;
}

// Two pages with one text at (100, 50) on the first. Members are destroyed in reverse order, so
// the clipboard goes before the album whose entry it may refer to.
struct Fixture {
    CAlbum album;
    CObjectClipboard clipboard;
    CAlbumPage* first;
    CAlbumPage* second;
    CPageObject* entry;

    Fixture() {
        first = album.AppendPage();
        second = album.AppendPage();
        entry = first->Add(std::make_unique<CPageObject>(TextAt(100, 50, "hello")));
    }
};

TEST(ObjectClipboard, EmptyClipboardPastesNothing) {
    Fixture f;
    EXPECT_EQ(f.clipboard.Paste(*f.second), nullptr);
    EXPECT_EQ(f.second->ObjectCount(), 0);
}

TEST(ObjectClipboard, PastingTwiceGivesTwoCopiesAtTheSamePlace) {
    Fixture f;
    f.clipboard.Copy(f.entry);
    CPageObject* a = f.clipboard.Paste(*f.first);
    CPageObject* b = f.clipboard.Paste(*f.first);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // The offset counts from the source and not from the previous paste, so both copies land at
    // 100 + 10, 50 + 10.
    EXPECT_EQ(a->text()->Origin, (CPoint{110, 60}));
    EXPECT_EQ(b->text()->Origin, (CPoint{110, 60}));
    EXPECT_EQ(f.first->ObjectCount(), 3);
    EXPECT_FALSE(f.clipboard.Owns());
}

TEST(ObjectClipboard, PasteReproducesTheSourceAsItIsNow) {
    Fixture f;
    f.clipboard.Copy(f.entry);
    // The clipboard holds a reference and no snapshot, so an edit made through the page's entry
    // reaches the next paste.
    f.entry->text()->Text = "changed after the copy";
    EXPECT_EQ(f.clipboard.Paste(*f.second)->text()->Text, "changed after the copy");
}

TEST(ObjectClipboard, CutTakesTheEntryOffItsPage) {
    Fixture f;
    ASSERT_TRUE(f.clipboard.Cut(f.entry, *f.first));
    EXPECT_EQ(f.first->ObjectCount(), 0);
    EXPECT_TRUE(f.clipboard.Owns());
    // Pasting leaves the cut entry with the clipboard, so it can be pasted again.
    EXPECT_EQ(f.clipboard.Paste(*f.second)->text()->Text, "hello");
    EXPECT_EQ(f.clipboard.Paste(*f.second)->text()->Origin, (CPoint{110, 60}));
    // Not on that page: refused, nothing changes.
    EXPECT_FALSE(f.clipboard.Cut(f.second->ObjectAt(0), *f.first));
    EXPECT_EQ(f.second->ObjectCount(), 2);
}

TEST(ObjectClipboard, CopyingAnotherEntryDestroysTheOwnedOne) {
    Fixture f;
    ASSERT_TRUE(f.clipboard.Cut(f.entry, *f.first));
    CPageObject* other = f.second->Add(std::make_unique<CPageObject>(TextAt(0, 0, "other")));
    f.clipboard.Copy(other);
    EXPECT_FALSE(f.clipboard.Owns());
    EXPECT_EQ(f.clipboard.Entry(), other);
    // Copying the entry it already owns keeps it.
    ASSERT_TRUE(f.clipboard.Cut(other, *f.second));
    // The clipboard has to recognise its own entry here, or it would destroy the very object it is
    // about to refer to.
    f.clipboard.Copy(f.clipboard.Entry());
    EXPECT_TRUE(f.clipboard.Owns());
    EXPECT_EQ(f.clipboard.Paste(*f.first)->text()->Text, "other");
}

// Every way an entry leaves the album: the clipboard adopts the one it refers to, so a paste
// afterwards still works (and AddressSanitizer sees neither a dangling use nor a leak).
struct LeavingCase {
    const char* name;
    void (*leave)(Fixture&);
};

class EntryLeavingTheAlbum : public testing::TestWithParam<LeavingCase> {};

TEST_P(EntryLeavingTheAlbum, PassesIntoTheClipboard) {
    Fixture f;
    f.clipboard.Copy(f.entry);
    GetParam().leave(f);
    EXPECT_TRUE(f.clipboard.Owns());
    // Pastes into a separate album, because the fixture's first page may be gone or its album
    // moved from by now.
    CAlbum fresh;
    CAlbumPage* page = fresh.AppendPage();
    CPageObject* pasted = f.clipboard.Paste(*page);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->text()->Text, "hello");
    EXPECT_EQ(pasted->text()->Origin, (CPoint{110, 60}));
}

INSTANTIATE_TEST_SUITE_P(ObjectClipboard, EntryLeavingTheAlbum,
                         testing::Values(LeavingCase{"DeleteObject",
                                                     [](Fixture& f) {
                                                         f.clipboard.Dispose(
                                                             f.first->Remove(f.entry));
                                                     }},
                                         LeavingCase{"DeletePage",
                                                     [](Fixture& f) {
                                                         // The whole page is handed over and the clipboard
                                                         // has to pick its entry out of it. The removal
                                                         // succeeds because the fixture has a second page; a
                                                         // last remaining page would be refused.
                                                         f.clipboard.Dispose(f.album.RemovePage(0));
                                                     }},
                                         LeavingCase{"ReplaceAlbum",
                                                     [](Fixture& f) {
                                                         // The album is moved into an owner that Dispose can
                                                         // take, so the fixture's page pointers must not be
                                                         // used after this.
                                                         auto owned = std::make_unique<CAlbum>(
                                                             std::move(f.album));
                                                         f.clipboard.Dispose(std::move(owned));
                                                     }}),
                         test::CaseName());

TEST(ObjectClipboard, OtherEntriesLeavingTheAlbumAreDestroyed) {
    Fixture f;
    CPageObject* other = f.first->Add(std::make_unique<CPageObject>(TextAt(0, 0, "other")));
    f.clipboard.Copy(f.entry);
    // The clipboard refers to another entry, so it does not adopt this one.
    f.clipboard.Dispose(f.first->Remove(other));
    EXPECT_FALSE(f.clipboard.Owns());
    EXPECT_EQ(f.clipboard.Entry(), f.entry);
}

}  // namespace
}  // namespace pagemoor
