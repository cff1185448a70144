#pragma once

#include "document/album.h"

namespace pagemoor {

// What follows the album's pages on screen: the editor's page list, which keeps one item per
// page. Headless work (the command line, the exports, the tests) has none.
class PageListObserver {
public:
    virtual ~PageListObserver() = default;
    // A new empty page now stands at `index`; the pages from there on moved one place down.
    // With `select` the page list makes it the current page.
    virtual void PageAdded(int index, bool select) = 0;
};

// The album as the editor holds it for a whole run: the album itself and whether it changed
// since it was last created, opened or written. The editor, the album builder and the command
// line add pages through here, so that the page list and Modified follow in one place.
struct AlbumSession {
    CAlbum album;
    bool Modified = false;
    PageListObserver* pageList = nullptr;

    // A new empty page at the end. Modified is the caller's business (New Page sets it, the
    // album reader must not).
    CAlbumPage* AppendPage(bool select);
    // A new empty page before page `index` (0 <= index < page count), which marks the album
    // modified; null and nothing changed for any other index.
    CAlbumPage* InsertPageAt(int index);
};

}  // namespace pagemoor
