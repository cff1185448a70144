#pragma once

// The editor's album for a whole run: the album, the current page, the selected object, the
// album's file, whether it changed since it was created, opened or written, and the object
// clipboard. Everything that changes them goes through here, so that the page list, the canvas
// and the window's title follow from the notifications, and so that every change can be taken
// back.
//
// Undo: each change is a command object that can be applied and taken back. Commands were
// chosen over snapshots of pages because most edits touch one object, and a command keeps just
// that object's values (never a picture) instead of a whole page's. A command names pages and
// objects by position, not by address: undoing a deletion puts back an equal entry at the same
// place, and everything recorded later (the selection, the clipboard's reference, other
// commands) still finds it there. Before a command runs, the session notes the current page, the
// selection, the clipboard and Modified; taking the command back restores them.

#include "base/status.h"
#include "document/album.h"
#include "document/object_clipboard.h"
#include "render/album_builder.h"
#include "session/canvas_model.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pagemoor {
class PictureCache;
}

namespace pagemoor::session {

// What happened to an object.
enum class ObjectChange {
    Added,    // a new entry at that position; those above it moved up one
    Removed,  // the entry at that position left the page; those above it moved down one
    Changed,  // its values were replaced
};

// What the editor's widgets are told. Every function does nothing unless overridden, so each
// widget listens to what concerns it. Positions are 0-based and describe the album as it is once
// the change is done.
class SessionObserver {
public:
    virtual ~SessionObserver() = default;
    // A new page stands at `index`; the pages from there on moved one place down.
    virtual void PageAdded(int /*index*/) {}
    // The page at `index` left the album; the pages after it moved one place up.
    virtual void PageRemoved(int /*index*/) {}
    // The pages at `from` and `to` exchanged places.
    virtual void PageMoved(int /*from*/, int /*to*/) {}
    // The page's content or background changed: its miniature is drawn again.
    virtual void PageChanged(int /*index*/) {}
    virtual void ObjectChanged(int /*page*/, int /*object*/, ObjectChange /*change*/) {}
    // The page shown is now the one at `index` (-1 none); also when another page took the
    // place of the one shown.
    virtual void CurrentPageChanged(int /*index*/) {}
    // The selected object of the current page (-1 none).
    virtual void SelectionChanged(int /*object*/) {}
    // New or Open replaced the whole album: everything shown is read again.
    virtual void AlbumReplaced() {}
    virtual void ModifiedChanged(bool /*modified*/) {}
};

class EditingSession {
public:
    // A blank album of one empty page, not modified: what the editor starts with.
    EditingSession();
    ~EditingSession();
    EditingSession(const EditingSession&) = delete;
    EditingSession& operator=(const EditingSession&) = delete;

    const CAlbum& Album() const { return *album_; }
    // The index of the page shown, or -1 for an album without pages.
    int CurrentPage() const { return currentPage_; }
    // The page shown, or null.
    const CAlbumPage* CurrentPageObject() const { return album_->PageAt(currentPage_); }
    // The position of the selected object on the current page, or -1.
    int SelectionIndex() const { return selection_; }
    // The selected entry, or null.
    const CPageObject* Selection() const;
    // The album file Save writes to; empty for an album never written or read.
    const std::string& AlbumPath() const { return albumPath_; }
    bool Modified() const { return modified_; }
    const CObjectClipboard& Clipboard() const { return clipboard_; }

    // Observers are told in the order they were added; the session does not own them.
    void AddObserver(SessionObserver* observer);
    void RemoveObserver(SessionObserver* observer);

    // Album files. New and Open forget every change that could be taken back.

    // A blank album of the paper with one empty page, shown; no file; not modified.
    void NewBlankAlbum(const CPaperInfo& paper = {});
    // An album built from a folder of photos (see BuildAlbumFromFolder), its first page shown; no
    // file. Modified when it holds photos. When the progress call stops the building, the album
    // is a blank one of the chosen paper instead, not modified.
    FolderBuild NewAlbumFromFolder(const NewAlbumChoices& choices,
                                   const BuildProgress& progress = {},
                                   PictureCache* cache = nullptr);
    // Reads the album file; its first page is shown and it is not modified. On failure the
    // current album stays as it was.
    Status Open(const std::filesystem::path& path);
    // Writes the album to its file; fails without one. Modified is cleared only when the file
    // was written; a failed write keeps the album as it was, modified.
    Status Save();
    // Writes the album to `path`, which becomes its file once written.
    Status SaveAs(const std::filesystem::path& path);

    // Pages. Each returns false, changing nothing, when it does not apply.

    // A new empty page at the end, shown.
    bool NewPage();
    // A new empty page before the current one, shown in its place.
    bool InsertPage();
    // Catalog pages of the current page and all after it, inserted before it; the first catalog
    // page is shown. Returns the number of pages inserted.
    int InsertCatalog();
    // Deletes the current page when there are at least two; the page after it is shown, or the
    // new last page when it was the last.
    bool DeletePage();
    bool MovePageUp();
    bool MovePageDown();
    // Shows another page; the selection goes.
    bool SetCurrentPage(int index);

    // The selection: an object of the current page, or none.
    bool Select(int object);
    void Deselect();

    // Objects of the current page. A new object goes on top of the others and the selection
    // stays as it was.
    bool AddPicture(CImageObject picture);
    bool AddText(CTextObject text);
    // Refused, with the message for the user, for a thumbnail of the page that would hold it.
    Status AddThumbnail(CThumbObject thumbnail);
    // The selected object to the clipboard, taken off its page.
    bool Cut();
    // The clipboard refers to the selected object, which stays on its page; the album does not
    // change.
    bool Copy();
    // A copy of the clipboard's object, 10 page units right of and below it, on top of the
    // current page.
    bool Paste();
    bool DeleteObject();
    // The selected object's origin where its frame was dropped, kept on the paper.
    bool MoveObject(const CRect& frame, const CanvasMapping& mapping);
    // The selected picture or text box resized to its dropped frame (see ResizedPicture and
    // ResizedText); `pictureSize` is the size of a picture's file, null when it does not load.
    // Thumbnails keep their size: false.
    bool ResizeObject(const CRect& frame, const CanvasMapping& mapping,
                      const CSize* pictureSize = nullptr);
    // The values of an object of the current page replaced by those of an entry of the same
    // kind (what a property dialog's OK does).
    bool SetObjectValues(int object, const CPageObject& values);
    // A page's background picture.
    bool SetPageBackground(int page, const std::string& path);
    // The album's background picture, copied into every page's background.
    void SetAlbumBackground(const std::string& path);
    void SetPaper(const CPaperInfo& paper);

    // Taking changes back and applying them again: every change to the album, and Cut, Copy and
    // Paste, in the reverse order they were made.
    bool CanUndo() const;
    bool CanRedo() const;
    bool Undo();
    bool Redo();

private:
    struct PageValues;
    struct State;
    struct Change;

    State Capture() const;
    void Restore(const State& state, bool pagesChanged);
    // Runs the command and keeps it to be taken back; false when it does not apply.
    bool Apply(Change& change);
    // The same for a new command, after which nothing taken back can be applied again.
    bool Execute(Change change);
    // The serial of the last change done that changed the album, or 0.
    long AlbumMark() const;
    void ReplaceAlbum(std::unique_ptr<CAlbum> album, std::string path, bool modified);

    // The primitives every command is made of; each tells the observers.
    CAlbumPage* MutablePage(int index);
    void InsertPageValues(int index, const PageValues& values);
    PageValues TakePage(int index);
    void SwapPages(int first, int second);
    void InsertObject(int page, int index, const CPageObject& values);
    CPageObject TakeObject(int page, int index);
    CPageObject ReplaceObject(int page, int index, const CPageObject& values);
    void SetBackground(int page, const std::string& path);
    void ShowPage(int index, bool always);
    void SetSelection(int object);
    void SetModified(bool modified);
    bool AddObject(const CPageObject& entry);
    // The current page exchanged with the one `step` places after it (-1 before).
    bool MovePage(int step);
    bool ReplaceSelected(const CPageObject& values);

    template <typename Call>
    void Tell(Call&& call) {
        for (SessionObserver* observer : observers_) {
            call(*observer);
        }
    }

    std::unique_ptr<CAlbum> album_;
    int currentPage_ = -1;
    int selection_ = -1;
    std::string albumPath_;
    bool modified_ = false;
    // The album is the one in its file (not Modified) while the last album change done is the
    // one done when it was written (0: none; -1: no step gives it back). Taking changes back or
    // applying them again to that point clears Modified; going past it sets it.
    long savedMark_ = 0;
    long nextSerial_ = 1;
    CObjectClipboard clipboard_;
    std::vector<SessionObserver*> observers_;
    std::vector<Change> done_;
    std::vector<Change> undone_;
};

}  // namespace pagemoor::session
