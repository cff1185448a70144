/*
 * Keeps an album's pages, and each page's objects, in vectors of owning pointers whose order is
 * the index order. Lookups lend a bare pointer, or null when there is no such item, while removals
 * hand the ownership to the caller. Since each item has its own allocation, a lent pointer stays
 * good when the vector grows or is reordered, and ends only with the item itself.
 */
#include "document/album.h"

#include <algorithm>
#include <utility>

namespace pagemoor {
namespace {

// Compares addresses, not contents, so an equal copy is not found. Gives -1 when the item is
// absent.
template <typename T>
int IndexIn(const std::vector<std::unique_ptr<T>>& list, const T* item) {
    const auto it = std::find_if(list.begin(), list.end(),
                                 [item](const std::unique_ptr<T>& p) { return p.get() == item; });
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The list is const but the item is not; the const overloads of ObjectAt and PageAt add const
// again.
template <typename T>
T* At(const std::vector<std::unique_ptr<T>>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index].get() : nullptr;
}

}  // namespace

const CPageObject* CAlbumPage::ObjectAt(int index) const {
    return At(objects_, index);
}

CPageObject* CAlbumPage::ObjectAt(int index) {
    return At(objects_, index);
}

int CAlbumPage::Find(const CPageObject* entry) const {
    return IndexIn(objects_, entry);
}

CPageObject* CAlbumPage::Add(std::unique_ptr<CPageObject> entry) {
    if (!entry) {
        // Null is refused because CopyAlbum dereferences the entries unchecked.
        return nullptr;
    }
    objects_.push_back(std::move(entry));
    return objects_.back().get();
}

std::unique_ptr<CPageObject> CAlbumPage::Remove(const CPageObject* entry) {
    const int index = Find(entry);
    if (index < 0) {
        return nullptr;
    }
    // Moved out before the erase, which would otherwise destroy the object. A caller that drops
    // the result destroys it.
    auto taken = std::move(objects_[index]);
    objects_.erase(objects_.begin() + index);
    return taken;
}

std::vector<std::unique_ptr<CPageObject>> CAlbumPage::TakeAll() {
    // Leaves an empty list behind, so the page can be filled again.
    return std::exchange(objects_, {});
}

const CAlbumPage* CAlbum::PageAt(int index) const {
    return At(pages_, index);
}

CAlbumPage* CAlbum::PageAt(int index) {
    return At(pages_, index);
}

int CAlbum::IndexOf(const CAlbumPage* page) const {
    return IndexIn(pages_, page);
}

CAlbumPage* CAlbum::AppendPage() {
    pages_.push_back(std::make_unique<CAlbumPage>());
    return pages_.back().get();
}

CAlbumPage* CAlbum::InsertPageBefore(int index) {
    // The index just past the end is refused too: with 3 pages 0 to 2 are taken, and a page at the
    // end comes from AppendPage.
    if (index < 0 || index >= PageCount()) {
        return nullptr;
    }
    return pages_.insert(pages_.begin() + index, std::make_unique<CAlbumPage>())->get();
}

std::unique_ptr<CAlbumPage> CAlbum::RemovePage(int index) {
    // The last remaining page cannot be removed here; only TakeAllPages empties the album.
    if (index < 0 || index >= PageCount() || PageCount() < 2) {
        return nullptr;
    }
    auto taken = std::move(pages_[index]);
    pages_.erase(pages_.begin() + index);
    return taken;
}

bool CAlbum::MovePageUp(int index) {
    if (index <= 0 || index >= PageCount()) {
        return false;
    }
    std::swap(pages_[index], pages_[index - 1]);
    return true;
}

bool CAlbum::MovePageDown(int index) {
    // With 3 pages only 0 and 1 can move down. In an empty album the bound is -1, which refuses
    // every index.
    if (index < 0 || index >= PageCount() - 1) {
        return false;
    }
    std::swap(pages_[index], pages_[index + 1]);
    return true;
}

std::vector<std::unique_ptr<CAlbumPage>> CAlbum::TakeAllPages() {
    return std::exchange(pages_, {});
}

// The owning lists cannot be copied by assignment, so the copy is built field by field; a field
// added to CAlbum or CAlbumPage must be added here as well.
CAlbum CopyAlbum(const CAlbum& album) {
    CAlbum copy;
    copy.paper = album.paper;
    copy.HBoderImg = album.HBoderImg;
    copy.VBoderImg = album.VBoderImg;
    copy.CornerImg = album.CornerImg;
    copy.BinderImg = album.BinderImg;
    copy.bgimg = album.bgimg;
    copy.folder = album.folder;
    for (int i = 0; i < album.PageCount(); ++i) {
        const CAlbumPage& source = *album.PageAt(i);
        CAlbumPage& page = *copy.AppendPage();
        page.BgImg = source.BgImg;
        for (int j = 0; j < source.ObjectCount(); ++j) {
            page.Add(std::make_unique<CPageObject>(*source.ObjectAt(j)));
        }
    }
    return copy;
}

}  // namespace pagemoor
