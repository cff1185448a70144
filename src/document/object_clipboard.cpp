/*
 * Keeps a reference to one page entry, which it may also own, and pastes clones of it; entries
 * leaving an album pass through Dispose.
 */
#include "document/object_clipboard.h"

namespace pagemoor {

void CObjectClipboard::Copy(const CPageObject* entry) {
    // Copying the entry already owned must not destroy it, or entry_ would dangle.
    if (owned_ && owned_.get() != entry) {
        owned_.reset();
    }
    entry_ = entry;
}

bool CObjectClipboard::Cut(const CPageObject* entry, CAlbumPage& page) {
    if (!entry || page.Find(entry) < 0) {
        return false;
    }
    Copy(entry);
    owned_ = page.Remove(entry);
    return true;
}

CPageObject* CObjectClipboard::Paste(CAlbumPage& page) const {
    if (!entry_) {
        return nullptr;
    }
    return page.Add(entry_->CloneWithOffset());
}

void CObjectClipboard::Dispose(std::unique_ptr<CPageObject> entry) {
    // An entry not adopted here is destroyed when the parameter goes out of scope.
    if (entry && entry.get() == entry_ && !owned_) {
        owned_ = std::move(entry);
    }
}

void CObjectClipboard::Dispose(std::unique_ptr<CAlbumPage> page) {
    if (!page) {
        return;
    }
    for (auto& entry : page->TakeAll()) {
        Dispose(std::move(entry));
    }
}

void CObjectClipboard::Dispose(std::unique_ptr<CAlbum> album) {
    if (!album) {
        return;
    }
    for (auto& page : album->TakeAllPages()) {
        Dispose(std::move(page));
    }
}

}  // namespace pagemoor
