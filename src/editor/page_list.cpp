/*
 * Keeps one list item per page in step with the session and fills in the miniatures in the
 * background. Notifications either draw a miniature at once or mark its slot not ready and call
 * ScheduleFill. FillStep then takes the first row not ready, has its missing pictures decoded on
 * the task pool, draws it once they are dealt with and schedules the next step, until no row is
 * left. A row number is also the page's index in the album, while slots are found through the
 * item; selecting_ is set while the code itself changes the list, so that this is not taken for a
 * choice by the user.
 */
#include "editor/page_list.h"

#include "editor/editor_art.h"
#include "render/picture_cache.h"

#include <QIcon>
#include <QPixmap>
#include <QTimer>

#include <atomic>

namespace pagemoor::editor {
namespace {

constexpr int kMiniatureSide = 50;

// Falls back to a plain white square when the bitmap does not load, so a new slot has a picture
// either way.
QImage Placeholder() {
    QImage bitmap = LoadEditorBitmap(kMiniaturePlaceholder);
    if (bitmap.isNull()) {
        bitmap = QImage(kMiniatureSide, kMiniatureSide, QImage::Format_RGB32);
        bitmap.fill(Qt::white);
    }
    return bitmap;
}

bool HasThumbnail(const CAlbumPage& page) {
    for (int i = 0; i < page.ObjectCount(); ++i) {
        if (page.ObjectAt(i)->thumbnail() != nullptr) {
            return true;
        }
    }
    return false;
}

}  // namespace

PageList::PageList(session::EditingSession& session, QWidget* parent)
    : QListWidget(parent)
    , session_(session)
    , placeholder_(Placeholder()) {
    setObjectName(QStringLiteral("List1"));
    setViewMode(QListView::IconMode);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setResizeMode(QListView::Adjust);
    // Items must not be dragged about, because a row is used directly as a page index.
    setMovement(QListView::Static);
    setIconSize(QSize(kMiniatureSide, kMiniatureSide));
    setUniformItemSizes(true);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 means that no item is current, which is no page to show.
        if (!selecting_ && row >= 0) {
            session_.SetCurrentPage(row);
        }
    });
    session_.AddObserver(this);
    // The first filling takes the same path as a new album; placeholder_ is already set by then.
    AlbumReplaced();
}

PageList::~PageList() {
    session_.RemoveObserver(this);
    // The decoding under way ends before this list does; what it posted goes with the list.
    decoding_.reset();
}

// slots_ and ready_ grow together, so one number indexes both. With three slots present the new
// one is number 3.
int PageList::AddMiniatureSlot() {
    slots_.push_back(placeholder_);
    ready_.push_back(false);
    return static_cast<int>(slots_.size()) - 1;
}

// Read from the item because rows shift and slots do not: after the middle of three pages is
// deleted, rows 0 and 1 hold slots 0 and 2.
int PageList::SlotOf(int row) const {
    const QListWidgetItem* entry = item(row);
    return entry == nullptr ? -1 : entry->data(Qt::UserRole).toInt();
}

bool PageList::MiniatureReady(int row) const {
    const int slot = SlotOf(row);
    return slot >= 0 && ready_[static_cast<std::size_t>(slot)];
}

bool PageList::Filling() const {
    for (int row = 0; row < count(); ++row) {
        if (!MiniatureReady(row)) {
            return true;
        }
    }
    return false;
}

void PageList::SetSlot(int slot, QImage picture, bool ready) {
    slots_[static_cast<std::size_t>(slot)] = std::move(picture);
    ready_[static_cast<std::size_t>(slot)] = ready;
    const QIcon icon(QPixmap::fromImage(slots_[static_cast<std::size_t>(slot)]));
    // The item is searched for by slot, since its row may have changed since the slot was given
    // out.
    for (int row = 0; row < count(); ++row) {
        if (SlotOf(row) == slot) {
            item(row)->setIcon(icon);
        }
    }
}

// Draws whether or not the slot is marked ready, and marks it ready afterwards.
void PageList::DrawMiniature(int row) {
    const int slot = SlotOf(row);
    if (slot < 0) {
        return;
    }
    SetSlot(slot, renderer_->RenderPageMiniature(session_.Album().PageAt(row)), true);
}

void PageList::RefreshAllMiniatures() {
    for (int row = 0; row < count(); ++row) {
        DrawMiniature(row);
    }
}

void PageList::RefreshCurrentMiniature() {
    if (session_.Album().PageAt(session_.CurrentPage()) != nullptr) {
        DrawMiniature(session_.CurrentPage());
    }
}

// Rows before `from` keep their numbers, so an insertion or removal renames only what follows it.
void PageList::Relabel(int from) {
    for (int row = std::max(0, from); row < count(); ++row) {
        item(row)->setText(QStringLiteral("Page %1").arg(row + 1));
    }
}

void PageList::SelectCurrent() {
    // Without the flag setCurrentRow would send the page straight back to the session as a new
    // choice.
    selecting_ = true;
    setCurrentRow(session_.CurrentPage());
    selecting_ = false;
}

// ---- Filling in the miniatures ----

void PageList::ScheduleFill() {
    // At most one step is waiting or decoding at a time, so callers may ask as often as they like.
    // The zero timer lets the event loop run between two miniatures.
    if (fillScheduled_ || decoding_) {
        return;
    }
    fillScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        fillScheduled_ = false;
        FillStep();
    });
}

void PageList::FillStep() {
    if (decoding_) {
        return;
    }
    // Starts from the top each time, as an edit may have marked an earlier row not ready since the
    // last step.
    int row = 0;
    while (row < count() && MiniatureReady(row)) {
        ++row;
    }
    if (row == count()) {
        return;
    }
    PictureCache& cache = PictureCache::Shared();
    // Shared ownership, because the decoding tasks and the closing call use the list after this
    // function has returned.
    auto requests = std::make_shared<std::vector<PictureRequest>>(
        renderer_->MiniaturePictures(session_.Album().PageAt(row)));
    // What is left needs decoding: pictures already cached cost nothing, and those that failed
    // would only fail again.
    std::erase_if(*requests, [this, &cache](const PictureRequest& r) {
        return cache.Holds(r) || failed_.count(r.path) != 0;
    });
    if (requests->empty()) {
        DrawMiniature(row);
        ScheduleFill();
        return;
    }
    // Decoding takes the time; it happens on the pool, and the miniature is drawn from the cache
    // once every picture is there. The album may change meanwhile: the next step looks again.
    auto left = std::make_shared<std::atomic<int>>(static_cast<int>(requests->size()));
    decoding_.emplace(
        TaskPool::Shared().Start(static_cast<int>(requests->size()), [this, requests, left](int i) {
            static_cast<void>(PictureCache::Shared().Get((*requests)[static_cast<std::size_t>(i)]));
            // fetch_sub returns the value before the subtraction: with three pictures the tasks
            // see 3, 2 and 1, and the one that sees 1 is the last. It posts the rest to this
            // object's thread, where decoding_, failed_ and the items are used.
            if (left->fetch_sub(1) == 1) {
                QMetaObject::invokeMethod(
                    this,
                    [this, requests] {
                        // Has to come before ScheduleFill, which does nothing while decoding_ is
                        // set.
                        decoding_.reset();
                        for (const PictureRequest& request : *requests) {
                            if (!PictureCache::Shared().Holds(request)) {
                                failed_.insert(request.path);
                            }
                        }
                        ScheduleFill();
                    },
                    Qt::QueuedConnection);
            }
        }));
}

// Only marks the slots; their old pictures stay on show until a fill step replaces them. The fill
// is scheduled even when no page has a thumbnail, so callers rely on it for slots they marked
// themselves.
void PageList::ThumbnailPagesChanged(int drawn) {
    const CAlbum& album = session_.Album();
    for (int row = 0; row < count(); ++row) {
        if (row == drawn) {
            continue;
        }
        const CAlbumPage* page = album.PageAt(row);
        const int slot = SlotOf(row);
        if (page != nullptr && slot >= 0 && HasThumbnail(*page)) {
            ready_[static_cast<std::size_t>(slot)] = false;
        }
    }
    ScheduleFill();
}

// ---- The session ----

void PageList::AlbumReplaced() {
    renderer_ = std::make_unique<PageRenderer>(session_.Album(), nullptr, &PictureCache::Shared());
    failed_.clear();
    // Clearing and adding items can change the current row, which must not reach the session as a
    // choice.
    selecting_ = true;
    clear();
    slots_.clear();
    ready_.clear();
    const QIcon placeholder(QPixmap::fromImage(placeholder_));
    for (int page = 0; page < session_.Album().PageCount(); ++page) {
        auto* entry = new QListWidgetItem(placeholder, QStringLiteral("Page %1").arg(page + 1));
        entry->setData(Qt::UserRole, AddMiniatureSlot());
        addItem(entry);
    }
    selecting_ = false;
    SelectCurrent();
    ScheduleFill();
}

void PageList::PageAdded(int index) {
    const int slot = AddMiniatureSlot();
    auto* entry = new QListWidgetItem(QIcon(QPixmap::fromImage(placeholder_)), QString());
    entry->setData(Qt::UserRole, slot);
    selecting_ = true;
    insertItem(index, entry);
    selecting_ = false;
    // Gives the new item its label, left empty above, and renumbers the pages after it.
    Relabel(index);
    ThumbnailPagesChanged();
}

void PageList::PageRemoved(int index) {
    selecting_ = true;
    // takeItem hands the item over to the caller, so it is deleted here.
    delete takeItem(index);
    selecting_ = false;
    Relabel(index);
    ThumbnailPagesChanged();
}

void PageList::PageMoved(int from, int to) {
    // The two pages changed places and each item stays where it is: the items' pictures change
    // places with them.
    const int a = SlotOf(from);
    const int b = SlotOf(to);
    if (a < 0 || b < 0) {
        return;
    }
    // Copied before slot a is overwritten. The ready flags travel with the pictures, so a page
    // still waiting to be drawn goes on waiting in its new place.
    QImage first = slots_[static_cast<std::size_t>(a)];
    const bool firstReady = ready_[static_cast<std::size_t>(a)];
    SetSlot(a, slots_[static_cast<std::size_t>(b)], ready_[static_cast<std::size_t>(b)]);
    SetSlot(b, std::move(first), firstReady);
    ThumbnailPagesChanged();
}

void PageList::PageChanged(int index) {
    const int slot = SlotOf(index);
    if (slot < 0) {
        return;
    }
    if (index == session_.CurrentPage()) {
        DrawMiniature(index);
        // The row just drawn is passed along; otherwise a page with thumbnails of its own would be
        // marked not ready again at once.
        ThumbnailPagesChanged(index);
        return;
    }
    // Changes to pages not shown come many at a time (a new paper changes every page): they are
    // filled in like an album just opened.
    ready_[static_cast<std::size_t>(slot)] = false;
    ThumbnailPagesChanged();
}

void PageList::CurrentPageChanged(int index) {
    SelectCurrent();
    // The page the user goes to is drawn now and does not wait for its turn in the filling.
    if (index >= 0 && !MiniatureReady(index)) {
        DrawMiniature(index);
    }
}

}  // namespace pagemoor::editor
