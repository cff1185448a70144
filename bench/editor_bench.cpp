// The editor's canvas and page list on albums of real-size photos: a redraw after moving a
// picture on a page of four 12-megapixel photos, a scroll step and a selection change (each with
// the canvas repainted), and opening an album of 300 pages of four photos: until page 1 is shown
// and the window answers input, then while the miniatures fill in (the longest wait for input
// on the way, and the peak memory).

#include "bench_album.h"
#include "bench_photo.h"
#include "document/album.h"
#include "document/album_file.h"
#include "editor/album_editor_dlg.h"
#include "editor/page_canvas.h"
#include "editor/page_list.h"
#include "imaging/file_types.h"
#include "render/picture_cache.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollBar>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>

namespace pagemoor::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kLargeAlbumPages = 300;
constexpr int kPhotosPerPage = 4;

// One 12-megapixel JPEG, and as many names for it as asked: hard links, so that every photo has
// a file of its own (the picture cache knows each by its path) without gigabytes on disk.
fs::path PhotoFolder(int photos) {
    const fs::path folder = fs::temp_directory_path() / "pagemoor-editor-bench";
    static bool made = false;
    if (!made) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        CxImage photo = Photo();
        if (!photo.Save((folder / "IMG_0000.jpg").string(), ImageFormat::Jpg)) {
            std::fprintf(stderr, "cannot write the benchmark photo\n");
            std::exit(1);
        }
        made = true;
    }
    for (int i = 1; i < photos; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.jpg", i);
        if (!fs::exists(folder / name)) {
            fs::create_hard_link(folder / "IMG_0000.jpg", folder / name);
        }
    }
    return folder;
}

// An album of `pages` pages, each with four photos in its quarters, as the new-album wizard lays
// them out; written to a file and its path returned.
std::string WriteAlbum(int pages) {
    const fs::path folder = PhotoFolder(pages * kPhotosPerPage);
    CAlbum album;
    const CPoint quarters[kPhotosPerPage] = {{20, 40}, {410, 40}, {20, 580}, {410, 580}};
    for (int p = 0; p < pages; ++p) {
        CAlbumPage* page = album.AppendPage();
        for (int k = 0; k < kPhotosPerPage; ++k) {
            char name[32];
            std::snprintf(name, sizeof name, "IMG_%04d.jpg", p * kPhotosPerPage + k);
            CImageObject picture;
            picture.Path = (folder / name).string();
            picture.Size = {Photo().GetWidth(), Photo().GetHeight()};
            picture.XFactor = 9;  // 4000 x 3000 at 9 %: 360 x 270, a quarter of the page
            picture.YFactor = 9;
            picture.Origin = quarters[k];
            page->Add(std::make_unique<CPageObject>(picture));
        }
    }
    const fs::path path = folder / ("album-" + std::to_string(pages) + ".abm");
    if (!AlbumWriter(album, path)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    return path.string();
}

std::unique_ptr<editor::CAlbumEditorDlg> OpenWindow(const std::string& album) {
    auto window = std::make_unique<editor::CAlbumEditorDlg>();
    window->resize(1024, 768);
    if (!window->OpenAtStart(QString::fromStdString(album))) {
        std::fprintf(stderr, "cannot open %s\n", album.c_str());
        std::exit(1);
    }
    window->show();
    return window;
}

void WaitForMiniatures(editor::CAlbumEditorDlg& window) {
    while (window.Pages()->Filling()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
}

void BM_RedrawAfterMovingAPicture(benchmark::State& state) {
    auto window = OpenWindow(WriteAlbum(1));
    WaitForMiniatures(*window);
    editor::PageCanvas& canvas = *window->Canvas();
    session::EditingSession& session = window->Session();
    session.Select(0);
    int step = 1;
    for (auto _ : state) {
        // The frame dropped one pixel to the side, and back on the next round.
        CRect frame = canvas.Tracker().Rect();
        frame.left += step;
        frame.right += step;
        step = -step;
        session.MoveObject(frame, canvas.Mapping());
        canvas.repaint();
    }
}
BENCHMARK(BM_RedrawAfterMovingAPicture)->Unit(benchmark::kMillisecond);

void BM_ScrollStep(benchmark::State& state) {
    auto window = OpenWindow(WriteAlbum(1));
    WaitForMiniatures(*window);
    window->RunCommand(287);  // Zoom In: 1.5, larger than the canvas
    QScrollBar* bar = window->HorizontalScroll();
    int step = 1;
    for (auto _ : state) {
        bar->triggerAction(step > 0 ? QAbstractSlider::SliderSingleStepAdd
                                    : QAbstractSlider::SliderSingleStepSub);
        step = -step;
        window->Canvas()->repaint();
    }
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMicrosecond);

void BM_SelectionChange(benchmark::State& state) {
    auto window = OpenWindow(WriteAlbum(1));
    WaitForMiniatures(*window);
    session::EditingSession& session = window->Session();
    int object = 0;
    for (auto _ : state) {
        session.Select(object);
        object = (object + 1) % kPhotosPerPage;
        window->Canvas()->repaint();
    }
}
BENCHMARK(BM_SelectionChange)->Unit(benchmark::kMicrosecond);

// Opening: from the window's creation until page 1 is drawn and a posted event (input) is
// handled. Then the miniatures fill in: the counters give the time that took, the longest an
// event waited meanwhile, and the process's peak memory.
void BM_OpenLargeAlbum(benchmark::State& state) {
    const std::string album = WriteAlbum(kLargeAlbumPages);
    for (auto _ : state) {
        PictureCache::Shared().Clear();
        QElapsedTimer clock;
        clock.start();
        auto window = OpenWindow(album);
        bool answered = false;
        QTimer::singleShot(0, [&answered] { answered = true; });
        while (!answered) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        const double opened = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(opened);
        if (window->Canvas()->PageRenders() == 0) {
            state.SkipWithError("page 1 was not drawn");
        }

        // A timer every 10 ms: how late it fires is how long input would have waited.
        QElapsedTimer sinceTick;
        sinceTick.start();
        qint64 longestWait = 0;
        QTimer ticker;
        ticker.setInterval(10);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestWait = std::max(longestWait, sinceTick.elapsed() - 10);
            sinceTick.restart();
        });
        ticker.start();
        QElapsedTimer filling;
        filling.start();
        WaitForMiniatures(*window);
        ticker.stop();
        state.counters["fill_s"] = static_cast<double>(filling.elapsed()) / 1000.0;
        state.counters["longest_input_wait_ms"] = static_cast<double>(longestWait);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["cache_MiB"] =
        static_cast<double>(PictureCache::Shared().BytesHeld()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_OpenLargeAlbum)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace pagemoor::bench

int main(int argc, char** argv) {
    return pagemoor::bench::RunWithGuiApplication<QApplication>(argc, argv);
}
