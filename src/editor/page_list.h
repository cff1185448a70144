#pragma once

// The page list: one item per page of the album, in album order, labelled "Page %d" with its
// page number and showing a 50 x 50 miniature of its page. Selecting an item shows its page.
//
// Each item has a slot of the image list for its whole life; the slot holds the page's miniature
// or, until that is drawn, the placeholder picture. Slots are only added (a new album starts the
// image list again), so a deleted item leaves its slot behind unused.
//
// Miniatures are filled in after an album is opened, page by page, without holding up the user:
// the pictures a miniature needs are decoded into the picture cache on the task pool, and only
// the drawing from the cache, a few milliseconds, happens between two events on this thread. The
// result is what RefreshAllMiniatures draws. An edit draws only the miniature of the page it
// changed, at once.

#include "render/page_renderer.h"
#include "session/editing_session.h"
#include "tasks/task_pool.h"

#include <QImage>
#include <QListWidget>

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace pagemoor::editor {

class PageList : public QListWidget, private session::SessionObserver {
    Q_OBJECT

public:
    explicit PageList(session::EditingSession& session, QWidget* parent = nullptr);
    ~PageList() override;

    // A new slot holding the placeholder; its number.
    int AddMiniatureSlot();
    int SlotCount() const { return static_cast<int>(slots_.size()); }
    const QImage& SlotPicture(int slot) const { return slots_[static_cast<std::size_t>(slot)]; }
    // The slot of item `item`, or -1.
    int SlotOf(int item) const;
    // Whether item `item` shows its page as the page is now.
    bool MiniatureReady(int item) const;
    // Every miniature drawn now, on this thread.
    void RefreshAllMiniatures();
    // The current page's miniature drawn now.
    void RefreshCurrentMiniature();
    // True while miniatures are still to be filled in.
    bool Filling() const;

private:
    void AlbumReplaced() override;
    void PageAdded(int index) override;
    void PageRemoved(int index) override;
    void PageMoved(int from, int to) override;
    void PageChanged(int index) override;
    void CurrentPageChanged(int index) override;

    void Fill();
    void Relabel(int from);
    void DrawMiniature(int item);
    void SetSlot(int slot, QImage picture, bool ready);
    // Pages that show other pages through thumbnails may now show something else; `drawn` was
    // just drawn as it is now.
    void ThumbnailPagesChanged(int drawn = -1);
    void ScheduleFill();
    void FillStep();
    void SelectCurrent();

    session::EditingSession& session_;
    std::unique_ptr<PageRenderer> renderer_;
    QImage placeholder_;
    std::vector<QImage> slots_;
    // Whether a slot holds its page's miniature as the page is now.
    std::vector<bool> ready_;
    bool fillScheduled_ = false;
    // Pictures being decoded for the next miniature, on the task pool.
    std::optional<TaskPool::Batch> decoding_;
    // The pictures that did not load in the background (a missing or damaged photo) since the
    // album was read: they are not tried again, and the miniatures are drawn without them
    // instead of waiting for them forever.
    std::unordered_set<std::string> failed_;
    bool selecting_ = false;
};

}  // namespace pagemoor::editor
