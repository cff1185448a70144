#pragma once

#include "base/geometry.h"
#include "document/page_objects.h"

#include <memory>
#include <string>
#include <vector>

namespace pagemoor {

// Paper size and margins in hundredths of a millimetre; the default is A4 portrait with margins
// of 31.7 mm left and right and 25.4 mm top and bottom.
struct CPaperInfo {
    CSize Size{21000, 29700};
    CRect Margin{3170, 2540, 3170, 2540};  // left, top, right, bottom
};

// One page: an optional background picture tiled inside the margins, and objects in drawing
// order (a later entry lies on top of an earlier one). Pages carry no name; the user sees
// "Page n" with the page's 1-based position.
class CAlbumPage {
public:
    std::string BgImg;

    int ObjectCount() const { return static_cast<int>(objects_.size()); }
    // The entry at a 0-based position, or null outside 0..count-1. A const page hands out
    // only const entries: whoever draws or reads a page cannot change it.
    const CPageObject* ObjectAt(int index) const;
    CPageObject* ObjectAt(int index);
    // Position of the entry in this page's list, or -1 when it is not on this page.
    int Find(const CPageObject* entry) const;

    // Appends the entry on top of all others and returns it.
    CPageObject* Add(std::unique_ptr<CPageObject> entry);
    // Takes the entry out of the list without destroying it; null when it is not on this page.
    [[nodiscard]] std::unique_ptr<CPageObject> Remove(const CPageObject* entry);
    // Takes every entry out, in list order.
    [[nodiscard]] std::vector<std::unique_ptr<CPageObject>> TakeAll();

private:
    std::vector<std::unique_ptr<CPageObject>> objects_;
};

// The album: its paper and its ordered pages. Pages are addressed by 0-based index; nothing
// here renumbers page thumbnails, which name their page by position.
//
// Operations that take pages or entries out of the album hand them back instead of destroying
// them, so that the editor can pass them through the object clipboard, which adopts the entry
// it refers to (see CObjectClipboard::Dispose).
class CAlbum {
public:
    CPaperInfo paper;
    // Album-wide picture paths: read from the album file, kept and written back unchanged.
    std::string HBoderImg;
    std::string VBoderImg;
    std::string CornerImg;
    std::string BinderImg;
    // The album background, which the album property dialog copies into every page's BgImg.
    std::string bgimg;
    // The folder of the album file the album was read from or written to: relative picture paths
    // count from here, and photos moved along with the album are looked for here. Not part of the
    // file; empty for an album that never was in one (paths then count from the current folder).
    std::string folder;

    int PageCount() const { return static_cast<int>(pages_.size()); }
    // The page at a 0-based index, or null outside 0..count-1. A const album hands out only
    // const pages, so several threads may draw one album at once.
    const CAlbumPage* PageAt(int index) const;
    CAlbumPage* PageAt(int index);
    // Index of the page, or -1 when it is not in this album.
    int IndexOf(const CAlbumPage* page) const;

    // A new empty page at the end.
    CAlbumPage* AppendPage();
    // A new empty page at position index, for 0 <= index < count; otherwise nothing and null.
    CAlbumPage* InsertPageBefore(int index);
    // Takes the page out; refused (null) for an index outside the album and for the last page,
    // so an album that has pages never loses its last one.
    [[nodiscard]] std::unique_ptr<CAlbumPage> RemovePage(int index);
    // Exchange with the previous / next page; false when there is none.
    bool MovePageUp(int index);
    bool MovePageDown(int index);

    // Takes every page out, in order; the album is left without pages.
    [[nodiscard]] std::vector<std::unique_ptr<CAlbumPage>> TakeAllPages();

private:
    std::vector<std::unique_ptr<CAlbumPage>> pages_;
};

// A copy of the album with copies of all its pages and objects.
CAlbum CopyAlbum(const CAlbum& album);

}  // namespace pagemoor
