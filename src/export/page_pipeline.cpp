#include "export/page_pipeline.h"

#include "base/safe_file.h"
#include "render/page_renderer.h"
#include "tasks/task_pool.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>

namespace pagemoor {

namespace {

// Pages each thread may have encoded ahead of the writer: enough to keep the cores busy while a
// file is written, few enough that a long album never holds more than a handful of pages.
constexpr int kPagesAheadPerThread = 2;

class Pipeline {
public:
    Pipeline(int pageCount, int threads)
        : results_(static_cast<std::size_t>(pageCount))
        , ahead_(threads * kPagesAheadPerThread) {}

    // The next page for a drawing thread, or -1 when all are taken or the pipeline stopped.
    // Waits while the writer is too far behind.
    int Take() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopped_ || next_ < written_ + ahead_; });
        if (stopped_ || next_ >= static_cast<int>(results_.size())) {
            return -1;
        }
        return next_++;
    }

    void Put(int index, std::vector<EncodedFile> files) {
        {
            std::lock_guard lock(mutex_);
            results_[static_cast<std::size_t>(index)] = std::move(files);
        }
        changed_.notify_all();
    }

    // The files of the page the writer needs next. While they are not ready the writer draws a
    // page no one has taken yet with `drawHere` rather than wait, so the export goes on when
    // every worker of the pool is busy elsewhere, and never waits for a worker that cannot come.
    template <typename DrawHere>
    std::vector<EncodedFile> Next(const DrawHere& drawHere) {
        std::unique_lock lock(mutex_);
        for (;;) {
            auto& slot = results_[static_cast<std::size_t>(written_)];
            if (slot.has_value()) {
                std::vector<EncodedFile> files = std::move(*slot);
                slot.reset();
                return files;
            }
            if (next_ < static_cast<int>(results_.size()) && next_ < written_ + ahead_) {
                const int index = next_++;
                lock.unlock();
                std::vector<EncodedFile> files = drawHere(index);
                lock.lock();
                results_[static_cast<std::size_t>(index)] = std::move(files);
                continue;
            }
            changed_.wait(lock);
        }
    }

    void Written() {
        {
            std::lock_guard lock(mutex_);
            ++written_;
        }
        changed_.notify_all();
    }

    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<std::vector<EncodedFile>>> results_;
    const int ahead_;
    int next_ = 0;
    int written_ = 0;
    bool stopped_ = false;
};

// The encoder's files, or one failure naming the page when drawing it ran out of memory: a
// page's bitmap, its pictures and its encoded bytes grow with the album's paper and photos.
std::vector<EncodedFile> EncodeSafely(const PageEncoder& encode, PageRenderer& renderer,
                                      int index) {
    try {
        return encode(renderer, index);
    } catch (const std::bad_alloc&) {
        return {EncodedFile{
            {},
            Status::Failure("cannot draw page " + std::to_string(index + 1) + ": memory ran out")}};
    }
}

}  // namespace

bool EncodePagesInOrder(const CAlbum& album, PictureCache* cache, int threads,
                        const PageEncoder& encode, const PageWriter& write,
                        UndrawnPictures* undrawn) {
    const int count = album.PageCount();
    if (count == 0) {
        return true;
    }
    // The calling thread draws too (see Pipeline::Next), so the pool lends one thread fewer.
    TaskPool& pool = TaskPool::Shared();
    const int drawers = std::min(threads > 0 ? threads : pool.Threads() + 1, count);
    Pipeline pipeline(count, drawers);
    // Every drawing thread has its own renderer, which keeps the bitmaps it draws on; the album
    // is drawn by all of them at once and never changed by it.
    PageRenderer own(album, nullptr, cache, undrawn);
    const auto drawHere = [&](int index) {
        return EncodeSafely(encode, own, index);
    };
    TaskPool::Batch helpers = pool.Start(drawers - 1, [&](int) {
        PageRenderer renderer(album, nullptr, cache, undrawn);
        for (int index = pipeline.Take(); index >= 0; index = pipeline.Take()) {
            pipeline.Put(index, EncodeSafely(encode, renderer, index));
        }
    });
    // Whatever way this function is left, the drawing threads are told to stop; the batch then
    // waits for them before the pipeline and the renderers go away.
    struct StopFirst {
        Pipeline& pipeline;
        ~StopFirst() { pipeline.Stop(); }
    } stopFirst{pipeline};

    for (int index = 0; index < count; ++index) {
        std::vector<EncodedFile> files = pipeline.Next(drawHere);
        const bool goOn = write(index, files);
        pipeline.Written();
        if (!goOn) {
            return false;
        }
    }
    return true;
}

bool ExportPages(const CAlbum& album, const ExportOptions& options, ExportReport& report,
                 const PageEncoder& encode, const std::function<void(int index)>& afterPage) {
    const int total = album.PageCount();
    const PageWriter write = [&](int index, std::vector<EncodedFile>& files) {
        for (const EncodedFile& file : files) {
            if (const Status written = WriteEncodedFile(file); !written) {
                report.failures.push_back({file.path, written.message()});
            }
        }
        if (afterPage) {
            afterPage(index);
        }
        return !options.progress || options.progress(index + 1, total);
    };
    UndrawnPictures undrawn;
    report.cancelled =
        !EncodePagesInOrder(album, options.cache, options.threads, encode, write, &undrawn);
    report.undrawnPictures = undrawn.Entries();
    return !report.cancelled;
}

Status WriteEncodedFile(const EncodedFile& file) {
    if (!file.bytes) {
        return file.path.empty()
                   ? file.bytes.status()
                   : Status::Failure("cannot write " + file.path + ": " + file.bytes.message());
    }
    return ReplaceFileContents(file.path, *file.bytes);
}

}  // namespace pagemoor
