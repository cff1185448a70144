/*
 * Runs edits on the open album as commands that can be undone, and tells observers what changed.
 * An edit checks that it applies, packs two closures into a Change and passes it to Execute; Apply
 * notes the surrounding state, runs the change and puts it on done_. Undo runs the other closure,
 * then Restore puts back the clipboard, the page shown and the selection; Redo goes through Apply
 * again. The closures name pages and entries by index, which holds because changes are taken back
 * strictly in reverse order. Choosing a page or a selection bypasses the history, and ReplaceAlbum
 * empties it.
 */
#include "session/editing_session.h"

#include "document/album_file.h"
#include "render/page_renderer.h"
#include "render/thumbnail.h"

#include <algorithm>
#include <utility>

namespace pagemoor::session {

// A page as values: its background and copies of its entries.
struct EditingSession::PageValues {
    std::string background;
    std::vector<CPageObject> objects;
};

// What a command may change besides the album, noted before it runs.
struct EditingSession::State {
    int currentPage = -1;
    int selection = -1;
    // The clipboard: a reference to the entry at (page, object), or the values of an entry it
    // owns, or neither when it is empty.
    int clipPage = -1;
    int clipObject = -1;
    std::optional<CPageObject> clipOwned;
};

// A command: `apply` makes the change and returns false when it does not apply (then it changed
// nothing); `revert` takes it back once the album is as `apply` left it. Each is called again
// for every undo and redo, so whatever `apply` learns for `revert` it learns anew each time.
struct EditingSession::Change {
    std::function<bool()> apply;
    std::function<void()> revert;
    bool changesAlbum = true;   // sets Modified; Copy changes only the clipboard
    bool changesPages = false;  // pages added, removed or moved: the page shown is told again
    // Which change this is, for telling whether the album is the one in its file; kept through
    // undo and redo.
    long serial = 0;
    // Filled by Apply on each run, redo included, so an undo after a redo returns to the page and
    // selection that were current at the redo.
    State before;
};

EditingSession::EditingSession()
    : album_(std::make_unique<CAlbum>()) {
    // A new session starts with one blank page, so there is a current page to edit from the
    // outset.
    album_->AppendPage();
    currentPage_ = 0;
}

// Defaulted here, where Change is a complete type, because destroying the two history stacks needs
// its definition.
EditingSession::~EditingSession() = default;

const CPageObject* EditingSession::Selection() const {
    const CAlbumPage* page = CurrentPageObject();
    // With nothing selected the index is -1 and ObjectAt is relied on to give null; the commands
    // below use that null as their test for a selection.
    return page != nullptr ? page->ObjectAt(selection_) : nullptr;
}

void EditingSession::AddObserver(SessionObserver* observer) {
    // Null and repeated observers are ignored, so that no observer hears the same change twice.
    if (observer != nullptr &&
        std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) {
        observers_.push_back(observer);
    }
}

void EditingSession::RemoveObserver(SessionObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

bool EditingSession::CanUndo() const {
    return !done_.empty();
}

bool EditingSession::CanRedo() const {
    return !undone_.empty();
}

// ---- The state around the album ----

EditingSession::State EditingSession::Capture() const {
    State state;
    state.currentPage = currentPage_;
    state.selection = selection_;
    if (const CPageObject* entry = clipboard_.Entry()) {
        if (clipboard_.Owns()) {
            state.clipOwned = *entry;
        } else {
            // The clipboard refers to a copied entry by address, but undo and redo rebuild entries
            // from copies at new addresses. The place in the album is noted instead, and Restore
            // looks the entry up there again.
            for (int p = 0; p < album_->PageCount() && state.clipPage < 0; ++p) {
                const int index = album_->PageAt(p)->Find(entry);
                if (index >= 0) {
                    state.clipPage = p;
                    state.clipObject = index;
                }
            }
        }
    }
    return state;
}

// The album must already be back as it was when `state` was captured, because the page and entry
// indices in it refer to that album.
void EditingSession::Restore(const State& state, bool pagesChanged) {
    if (state.clipOwned) {
        // The clipboard takes an equal entry off a page of its own, which is how it comes to own
        // one.
        CAlbumPage holder;
        clipboard_.Cut(holder.Add(std::make_unique<CPageObject>(*state.clipOwned)), holder);
    } else if (state.clipPage >= 0) {
        clipboard_.Copy(album_->PageAt(state.clipPage)->ObjectAt(state.clipObject));
    } else {
        clipboard_.Copy(nullptr);
    }
    // The page goes first: ShowPage clears the selection when it switches, so a selection set
    // before it would be lost.
    ShowPage(state.currentPage, pagesChanged);
    SetSelection(state.selection);
}

bool EditingSession::Apply(Change& change) {
    // Captured before `apply` runs, since many commands clear the selection or switch the page as
    // part of their work.
    change.before = Capture();
    if (!change.apply()) {
        return false;
    }
    done_.push_back(std::move(change));
    // The change has to be on done_ by now, because AlbumMark reads the serial of the newest entry
    // there. A Copy leaves the modified flag alone.
    if (done_.back().changesAlbum) {
        SetModified(AlbumMark() != savedMark_);
    }
    return true;
}

bool EditingSession::Execute(Change change) {
    // The serial is given here and not in Apply, so a redo keeps the number the change had at
    // first.
    change.serial = nextSerial_++;
    if (!Apply(change)) {
        return false;
    }
    // Only a command that took effect discards the redo steps; one that did not apply leaves them
    // usable.
    undone_.clear();
    return true;
}

long EditingSession::AlbumMark() const {
    // Changes that touch only the clipboard are skipped: with a paste of serial 4 followed by a
    // copy of serial 5 the mark is still 4. An empty history gives 0, the mark ReplaceAlbum stores
    // for an unmodified album.
    for (auto change = done_.rbegin(); change != done_.rend(); ++change) {
        if (change->changesAlbum) {
            return change->serial;
        }
    }
    return 0;
}

bool EditingSession::Undo() {
    if (done_.empty()) {
        return false;
    }
    Change change = std::move(done_.back());
    done_.pop_back();
    // The revert comes before Restore, which looks entries up by their old indices in the reverted
    // album.
    change.revert();
    Restore(change.before, change.changesPages);
    undone_.push_back(std::move(change));
    if (undone_.back().changesAlbum) {
        // Saving at serial 3 and undoing to 2 makes the album modified, and redoing to 3 makes it
        // unmodified. A new edit after the undo gets a fresh serial, so it is not mistaken for the
        // saved state although the history is as long.
        SetModified(AlbumMark() != savedMark_);
    }
    return true;
}

bool EditingSession::Redo() {
    if (undone_.empty()) {
        return false;
    }
    Change change = std::move(undone_.back());
    undone_.pop_back();
    // Goes through Apply rather than Execute, which would clear the remaining redo steps and hand
    // out a new serial.
    return Apply(change);
}

// ---- Primitives ----

CAlbumPage* EditingSession::MutablePage(int index) {
    return album_->PageAt(index);
}

void EditingSession::InsertPageValues(int index, const PageValues& values) {
    // InsertPageBefore needs a page to stand before, so an index equal to the page count appends
    // instead.
    CAlbumPage* page =
        index == album_->PageCount() ? album_->AppendPage() : album_->InsertPageBefore(index);
    page->BgImg = values.background;
    for (const CPageObject& entry : values.objects) {
        page->Add(std::make_unique<CPageObject>(entry));
    }
    // Told once the background and entries are in place, so observers see the finished page.
    Tell([&](SessionObserver& o) { o.PageAdded(index); });
}

// Returns the page as values for a later InsertPageValues. The copies are made before the removal,
// and the removed page goes through the clipboard, which may still refer to one of its entries.
EditingSession::PageValues EditingSession::TakePage(int index) {
    PageValues values;
    const CAlbumPage* page = album_->PageAt(index);
    values.background = page->BgImg;
    for (int i = 0; i < page->ObjectCount(); ++i) {
        values.objects.push_back(*page->ObjectAt(i));
    }
    // This happens when a page added to an empty album is undone.
    if (album_->PageCount() == 1) {
        // The album keeps its last page against a plain removal; taking a change back may empty
        // it all the same.
        for (auto& taken : album_->TakeAllPages()) {
            clipboard_.Dispose(std::move(taken));
        }
    } else {
        clipboard_.Dispose(album_->RemovePage(index));
    }
    Tell([&](SessionObserver& o) { o.PageRemoved(index); });
    return values;
}

void EditingSession::SwapPages(int first, int second) {
    // Swapping neighbours is the same as moving the upper one down, so one call serves both
    // directions; `first` and `second` must be adjacent.
    album_->MovePageDown(std::min(first, second));
    Tell([&](SessionObserver& o) { o.PageMoved(first, second); });
}

void EditingSession::InsertObject(int page, int index, const CPageObject& values) {
    CAlbumPage* target = MutablePage(page);
    if (index >= target->ObjectCount()) {
        target->Add(std::make_unique<CPageObject>(values));
    } else {
        // An entry is put in the middle by emptying the page and adding the entries again in
        // order. With entries A, B, C and index 1 the page ends as A, new, B, C, and so keeps
        // which object covers which.
        std::vector<std::unique_ptr<CPageObject>> entries = target->TakeAll();
        entries.insert(entries.begin() + index, std::make_unique<CPageObject>(values));
        for (auto& entry : entries) {
            target->Add(std::move(entry));
        }
    }
    Tell([&](SessionObserver& o) { o.ObjectChanged(page, index, ObjectChange::Added); });
    Tell([&](SessionObserver& o) { o.PageChanged(page); });
}

CPageObject EditingSession::TakeObject(int page, int index) {
    CAlbumPage* source = MutablePage(page);
    const CPageObject* entry = source->ObjectAt(index);
    // Copied before Remove, because `entry` points into the page and must not be read once the
    // object is disposed of.
    CPageObject values = *entry;
    clipboard_.Dispose(source->Remove(entry));
    Tell([&](SessionObserver& o) { o.ObjectChanged(page, index, ObjectChange::Removed); });
    Tell([&](SessionObserver& o) { o.PageChanged(page); });
    return values;
}

CPageObject EditingSession::ReplaceObject(int page, int index, const CPageObject& values) {
    // The values are assigned into the existing entry, so its address and place in the page stay
    // the same and a clipboard reference to it remains valid.
    CPageObject* entry = MutablePage(page)->ObjectAt(index);
    CPageObject old = *entry;
    *entry = values;
    Tell([&](SessionObserver& o) { o.ObjectChanged(page, index, ObjectChange::Changed); });
    Tell([&](SessionObserver& o) { o.PageChanged(page); });
    return old;
}

void EditingSession::SetBackground(int page, const std::string& path) {
    MutablePage(page)->BgImg = path;
    Tell([&](SessionObserver& o) { o.PageChanged(page); });
}

void EditingSession::ShowPage(int index, bool always) {
    // `always` serves commands that add, remove or move pages: the index may be unchanged while a
    // different page now stands there, and observers have to hear of it.
    if (index == currentPage_ && !always) {
        return;
    }
    // A selection is an index into the current page, so it is dropped while that page is still the
    // current one.
    SetSelection(-1);
    currentPage_ = index;
    Tell([&](SessionObserver& o) { o.CurrentPageChanged(index); });
}

void EditingSession::SetSelection(int object) {
    if (object == selection_) {
        return;
    }
    selection_ = object;
    Tell([&](SessionObserver& o) { o.SelectionChanged(object); });
}

void EditingSession::SetModified(bool modified) {
    if (modified == modified_) {
        return;
    }
    modified_ = modified;
    Tell([&](SessionObserver& o) { o.ModifiedChanged(modified); });
}

// ---- Album files ----

void EditingSession::ReplaceAlbum(std::unique_ptr<CAlbum> album, std::string path, bool modified) {
    // The old album is kept until the new one is in place and then handed to the clipboard, which
    // may refer to an entry in it.
    std::unique_ptr<CAlbum> old = std::move(album_);
    album_ = std::move(album);
    clipboard_.Dispose(std::move(old));
    albumPath_ = std::move(path);
    currentPage_ = album_->PageCount() > 0 ? 0 : -1;
    selection_ = -1;
    // The recorded changes name pages and entries of the old album by index and would act on
    // unrelated ones in the new album.
    done_.clear();
    undone_.clear();
    // An album that is a change already (built from a folder) is its file's album at no step.
    savedMark_ = modified ? -1 : 0;
    Tell([](SessionObserver& o) { o.AlbumReplaced(); });
    // Comes after AlbumReplaced, so an observer told of the flag has already heard of the album it
    // belongs to.
    SetModified(modified);
}

void EditingSession::NewBlankAlbum(const CPaperInfo& paper) {
    auto album = std::make_unique<CAlbum>();
    album->paper = paper;
    album->AppendPage();
    ReplaceAlbum(std::move(album), {}, false);
}

FolderBuild EditingSession::NewAlbumFromFolder(const NewAlbumChoices& choices,
                                               const BuildProgress& progress, PictureCache* cache) {
    auto album = std::make_unique<CAlbum>();
    FolderBuild build = BuildAlbumFromFolder(*album, choices, progress, cache);
    // A cancelled build does not keep the album that was open: it is replaced by a blank one on
    // the chosen paper.
    if (build.cancelled) {
        NewBlankAlbum(choices.paper);
        return build;
    }
    // A folder that yields no photos leaves an album that counts as unmodified.
    ReplaceAlbum(std::move(album), {}, build.photos > 0);
    return build;
}

Status EditingSession::Open(const std::filesystem::path& path) {
    // Read into a separate album, so that a file that fails to load leaves the open album, its
    // history and its path untouched.
    auto album = std::make_unique<CAlbum>();
    if (Status read = ReadAlbumFile(path, *album); !read) {
        return read;
    }
    ReplaceAlbum(std::move(album), path.string(), false);
    return {};
}

Status EditingSession::Save() {
    if (albumPath_.empty()) {
        return Status::Failure("the album has no file yet: save it under a name first");
    }
    // The string is converted to a temporary path, so SaveAs can assign albumPath_ without
    // changing its own argument.
    return SaveAs(albumPath_);
}

Status EditingSession::SaveAs(const std::filesystem::path& path) {
    // The path, the folder and the saved mark change only after the file is written; a failed save
    // leaves the album modified and under its old name.
    if (Status written = AlbumWriter(*album_, path); !written) {
        return written;
    }
    albumPath_ = path.string();
    album_->folder = AlbumFolderOf(path);
    // The history is kept across a save, so edits made before it can still be undone and then show
    // the album as modified.
    savedMark_ = AlbumMark();
    SetModified(false);
    return {};
}

// ---- Pages ----

bool EditingSession::NewPage() {
    Change change;
    change.changesPages = true;
    change.apply = [this] {
        const int index = album_->PageCount();
        InsertPageValues(index, {});
        ShowPage(index, true);
        return true;
    };
    change.revert = [this] {
        // At this point the album is as `apply` left it, so the added page is the last one.
        TakePage(album_->PageCount() - 1);
    };
    return Execute(std::move(change));
}

bool EditingSession::InsertPage() {
    // The index is fixed when the command is made, not read inside the closures, because by the
    // time of an undo or redo the user may be on another page.
    const int index = currentPage_;
    if (index < 0) {
        return false;
    }
    Change change;
    change.changesPages = true;
    change.apply = [this, index] {
        InsertPageValues(index, {});
        ShowPage(index, true);
        return true;
    };
    change.revert = [this, index] {
        TakePage(index);
    };
    return Execute(std::move(change));
}

int EditingSession::InsertCatalog() {
    const int first = currentPage_;
    if (first < 0) {
        return 0;
    }
    // Shared by both closures and by the return value below; a count captured by value would stay
    // 0 in `revert`.
    auto count = std::make_shared<int>(0);
    Change change;
    change.changesPages = true;
    change.apply = [this, first, count] {
        *count = InsertCatalogPages(*album_, first);
        for (int i = first; i < first + *count; ++i) {
            Tell([&](SessionObserver& o) { o.PageAdded(i); });
        }
        if (*count > 0) {
            ShowPage(first, true);
        }
        // With no page inserted the command reports that it did not apply, and no undo step is
        // recorded.
        return *count > 0;
    };
    change.revert = [this, first, count] {
        // Taken from the last to the first, so each removal leaves the indices still to come
        // unchanged.
        for (int i = first + *count - 1; i >= first; --i) {
            TakePage(i);
        }
    };
    return Execute(std::move(change)) ? *count : 0;
}

bool EditingSession::DeletePage() {
    const int index = currentPage_;
    // An album keeps at least one page, so the only page cannot be deleted.
    if (album_->PageCount() < 2 || index < 0) {
        return false;
    }
    auto taken = std::make_shared<PageValues>();
    Change change;
    change.changesPages = true;
    change.apply = [this, index, taken] {
        const int count = album_->PageCount();
        SetSelection(-1);
        *taken = TakePage(index);
        // The page that followed is shown, or the new last one when the last was deleted: index 4
        // of 5 pages gives min(4, 3) = 3.
        ShowPage(count == 2 ? 0 : std::min(index, count - 2), true);
        return true;
    };
    change.revert = [this, index, taken] {
        InsertPageValues(index, *taken);
    };
    return Execute(std::move(change));
}

bool EditingSession::MovePageUp() {
    return MovePage(-1);
}

bool EditingSession::MovePageDown() {
    return MovePage(1);
}

bool EditingSession::MovePage(int step) {
    const int index = currentPage_;
    const int target = index + step;
    // PageAt gives null beyond either end, which stops the first page from moving up and the last
    // from moving down.
    if (index < 0 || album_->PageAt(target) == nullptr) {
        return false;
    }
    Change change;
    change.changesPages = true;
    change.apply = [this, index, target] {
        SwapPages(index, target);
        ShowPage(target, true);
        return true;
    };
    change.revert = [this, index, target] {
        SwapPages(target, index);
    };
    return Execute(std::move(change));
}

bool EditingSession::SetCurrentPage(int index) {
    if (album_->PageAt(index) == nullptr) {
        return false;
    }
    // Not a command, so it cannot be undone itself; but undoing an edit returns to the page that
    // was shown when the edit was applied.
    ShowPage(index, false);
    return true;
}

// ---- Selection ----

bool EditingSession::Select(int object) {
    const CAlbumPage* page = CurrentPageObject();
    if (page == nullptr || page->ObjectAt(object) == nullptr) {
        return false;
    }
    SetSelection(object);
    return true;
}

void EditingSession::Deselect() {
    SetSelection(-1);
}

// ---- Objects ----

bool EditingSession::AddObject(const CPageObject& entry) {
    const int page = currentPage_;
    if (album_->PageAt(page) == nullptr) {
        return false;
    }
    Change change;
    change.apply = [this, page, entry] {
        // Added at the end, above the other objects. Their indices do not shift, so the selection
        // can stay.
        InsertObject(page, album_->PageAt(page)->ObjectCount(), entry);
        return true;
    };
    change.revert = [this, page] {
        TakeObject(page, album_->PageAt(page)->ObjectCount() - 1);
    };
    return Execute(std::move(change));
}

bool EditingSession::AddPicture(CImageObject picture) {
    return AddObject(CPageObject(std::move(picture)));
}

bool EditingSession::AddText(CTextObject text) {
    return AddObject(CPageObject(std::move(text)));
}

Status EditingSession::AddThumbnail(CThumbObject thumbnail) {
    // Page numbers in ID count from 1 and currentPage_ from 0: on page index 2 an ID of 3 is
    // refused.
    if (currentPage_ >= 0 && thumbnail.ID == currentPage_ + 1) {
        return Status::Failure("Cannot add thumbnail of current page itself.");
    }
    if (!AddObject(CPageObject(thumbnail))) {
        return Status::Failure("There is no page to add the thumbnail to.");
    }
    return {};
}

bool EditingSession::Cut() {
    const int page = currentPage_;
    const int index = selection_;
    if (Selection() == nullptr) {
        return false;
    }
    auto taken = std::make_shared<std::optional<CPageObject>>();
    Change change;
    change.apply = [this, page, index, taken] {
        // The values are copied for `revert` before the clipboard takes the entry off the page.
        // TakeObject is not used, since the entry goes to the clipboard instead of being disposed
        // of.
        const CPageObject* entry = album_->PageAt(page)->ObjectAt(index);
        *taken = *entry;
        SetSelection(-1);
        clipboard_.Cut(entry, *MutablePage(page));
        Tell([&](SessionObserver& o) { o.ObjectChanged(page, index, ObjectChange::Removed); });
        Tell([&](SessionObserver& o) { o.PageChanged(page); });
        return true;
    };
    change.revert = [this, page, index, taken] {
        InsertObject(page, index, **taken);
    };
    return Execute(std::move(change));
}

bool EditingSession::Copy() {
    if (Selection() == nullptr) {
        return false;
    }
    const int page = currentPage_;
    const int index = selection_;
    Change change;
    change.changesAlbum = false;
    change.apply = [this, page, index] {
        clipboard_.Copy(album_->PageAt(page)->ObjectAt(index));
        return true;
    };
    // Nothing to do here: Undo calls Restore afterwards, which puts the earlier clipboard back.
    change.revert = [] {
    };
    return Execute(std::move(change));
}

bool EditingSession::Paste() {
    const int page = currentPage_;
    if (clipboard_.Entry() == nullptr || album_->PageAt(page) == nullptr) {
        return false;
    }
    Change change;
    change.apply = [this, page] {
        SetSelection(-1);
        clipboard_.Paste(*MutablePage(page));
        // The pasted entry is the last on the page, which is also where `revert` takes it from. A
        // redo pastes again from the clipboard, so it relies on Restore having brought that back.
        const int index = album_->PageAt(page)->ObjectCount() - 1;
        Tell([&](SessionObserver& o) { o.ObjectChanged(page, index, ObjectChange::Added); });
        Tell([&](SessionObserver& o) { o.PageChanged(page); });
        return true;
    };
    change.revert = [this, page] {
        TakeObject(page, album_->PageAt(page)->ObjectCount() - 1);
    };
    return Execute(std::move(change));
}

bool EditingSession::DeleteObject() {
    if (Selection() == nullptr) {
        return false;
    }
    const int page = currentPage_;
    const int index = selection_;
    auto taken = std::make_shared<std::optional<CPageObject>>();
    Change change;
    change.apply = [this, page, index, taken] {
        // Cleared before the removal, because the entries behind the removed one move down and the
        // old index would name another object.
        SetSelection(-1);
        *taken = TakeObject(page, index);
        return true;
    };
    change.revert = [this, page, index, taken] {
        InsertObject(page, index, **taken);
    };
    return Execute(std::move(change));
}

bool EditingSession::ReplaceSelected(const CPageObject& values) {
    return SetObjectValues(selection_, values);
}

bool EditingSession::MoveObject(const CRect& frame, const CanvasMapping& mapping) {
    const CPageObject* entry = Selection();
    if (entry == nullptr) {
        return false;
    }
    const CPoint origin = MovedOrigin(frame, mapping, PagePixelSizeOnScreen(album_->paper));
    // The move is made on a copy and goes through the history as a replacement of values; the
    // entry on the page is not touched directly.
    CPageObject moved = *entry;
    if (CImageObject* picture = moved.picture()) {
        picture->Origin = origin;
    } else if (CTextObject* text = moved.text()) {
        text->Origin = origin;
    } else {
        moved.thumbnail()->Origin = origin;
    }
    return ReplaceSelected(moved);
}

bool EditingSession::ResizeObject(const CRect& frame, const CanvasMapping& mapping,
                                  const CSize* pictureSize) {
    const CPageObject* entry = Selection();
    if (entry == nullptr) {
        return false;
    }
    if (const CImageObject* picture = entry->picture()) {
        return ReplaceSelected(CPageObject(ResizedPicture(*picture, frame, mapping, pictureSize)));
    }
    if (const CTextObject* text = entry->text()) {
        return ReplaceSelected(CPageObject(ResizedText(*text, frame, mapping)));
    }
    // A thumbnail ends here, as its size does not come from a frame.
    return false;
}

bool EditingSession::SetObjectValues(int object, const CPageObject& values) {
    const int page = currentPage_;
    const CAlbumPage* target = CurrentPageObject();
    // An entry may be replaced only by one of its own kind, so a picture cannot turn into a text
    // box in place.
    if (target == nullptr || target->ObjectAt(object) == nullptr ||
        target->ObjectAt(object)->kind() != values.kind()) {
        return false;
    }
    auto old = std::make_shared<std::optional<CPageObject>>();
    Change change;
    change.apply = [this, page, object, values, old] {
        *old = ReplaceObject(page, object, values);
        return true;
    };
    change.revert = [this, page, object, old] {
        ReplaceObject(page, object, **old);
    };
    return Execute(std::move(change));
}

bool EditingSession::SetPageBackground(int page, const std::string& path) {
    if (album_->PageAt(page) == nullptr) {
        return false;
    }
    // Can be read once, outside the closures: whenever `apply` runs again, undo has put this same
    // background back.
    const std::string old = album_->PageAt(page)->BgImg;
    Change change;
    change.apply = [this, page, path] {
        SetBackground(page, path);
        return true;
    };
    change.revert = [this, page, old] {
        SetBackground(page, old);
    };
    return Execute(std::move(change));
}

void EditingSession::SetAlbumBackground(const std::string& path) {
    auto old = std::make_shared<std::pair<std::string, std::vector<std::string>>>();
    Change change;
    change.apply = [this, path, old] {
        old->first = album_->bgimg;
        // `apply` runs again on redo, and without this the page backgrounds would be appended
        // behind those of the earlier run.
        old->second.clear();
        album_->bgimg = path;
        for (int i = 0; i < album_->PageCount(); ++i) {
            old->second.push_back(album_->PageAt(i)->BgImg);
            SetBackground(i, path);
        }
        return true;
    };
    change.revert = [this, old] {
        album_->bgimg = old->first;
        for (int i = 0; i < album_->PageCount(); ++i) {
            // Backgrounds are matched to pages by index, which holds because the pages are in the
            // same number and order as when `apply` ran.
            SetBackground(i, old->second[static_cast<std::size_t>(i)]);
        }
    };
    static_cast<void>(Execute(std::move(change)));
}

void EditingSession::SetPaper(const CPaperInfo& paper) {
    auto old = std::make_shared<CPaperInfo>();
    const auto setPaper = [this](const CPaperInfo& value) {
        album_->paper = value;
        // The paper belongs to the whole album, so a new one is announced as a change to every
        // page.
        for (int i = 0; i < album_->PageCount(); ++i) {
            Tell([&](SessionObserver& o) { o.PageChanged(i); });
        }
    };
    Change change;
    change.apply = [this, paper, old, setPaper] {
        *old = album_->paper;
        setPaper(paper);
        return true;
    };
    change.revert = [old, setPaper] {
        setPaper(*old);
    };
    static_cast<void>(Execute(std::move(change)));
}

}  // namespace pagemoor::session
