#pragma once

#include "document/album.h"

#include <memory>

namespace pagemoor {

// The editor's clipboard for page objects; one for the whole run.
//
// Copy keeps a reference to an entry that stays on its page, so a later paste reproduces the
// entry as it is at that moment. Invariant: an entry the clipboard refers to without owning it
// lies on a page of the current album. Everything that takes entries out of the album (delete,
// page delete, replacing the album) therefore hands them to Dispose, which adopts the one the
// clipboard refers to and destroys the rest.
class CObjectClipboard {
public:
    CObjectClipboard() = default;
    CObjectClipboard(const CObjectClipboard&) = delete;
    CObjectClipboard& operator=(const CObjectClipboard&) = delete;

    // The entry a paste copies, or null.
    const CPageObject* Entry() const { return entry_; }
    // True when the entry is on no page and belongs to the clipboard.
    bool Owns() const { return owned_ != nullptr; }

    // Refer to an entry that stays on its page; an entry owned so far is destroyed.
    void Copy(const CPageObject* entry);
    // Copy, then take the entry off its page and own it. False, changing nothing, when the
    // entry is not on that page.
    bool Cut(const CPageObject* entry, CAlbumPage& page);
    // Appends a copy of the entry, 10 page units right of and below it, to the page and returns
    // it; null when the clipboard is empty. The clipboard keeps its entry.
    CPageObject* Paste(CAlbumPage& page) const;

    // Entries, pages and albums leaving the album come through here.
    void Dispose(std::unique_ptr<CPageObject> entry);
    void Dispose(std::unique_ptr<CAlbumPage> page);
    void Dispose(std::unique_ptr<CAlbum> album);

private:
    const CPageObject* entry_ = nullptr;
    std::unique_ptr<CPageObject> owned_;  // set only while it is entry_
};

}  // namespace pagemoor
