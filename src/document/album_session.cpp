/*
 * Adds pages to the album first and then notifies the page list, if one is attached.
 */
#include "document/album_session.h"

namespace pagemoor {

CAlbumPage* AlbumSession::AppendPage(bool select) {
    CAlbumPage* page = album.AppendPage();
    if (pageList != nullptr) {
        // PageCount already includes the new page, hence minus one.
        pageList->PageAdded(album.PageCount() - 1, select);
    }
    return page;
}

CAlbumPage* AlbumSession::InsertPageAt(int index) {
    CAlbumPage* page = album.InsertPageBefore(index);
    if (page == nullptr) {
        return nullptr;
    }
    if (pageList != nullptr) {
        pageList->PageAdded(index, false);
    }
    Modified = true;
    return page;
}

}  // namespace pagemoor
