// The viewer going to the next page: a 24-megapixel JPEG (6000 x 4000) shown at Fit Window in
// the page view of a 1920 x 1080 screen (1920 x 1024 below the button row), timed from the
// command to the painted view. Once decoded directly, as a page nobody prepared, and once taken
// from the preparer that decoded it ahead, and reduced it to the size it is shown at, while the
// previous page was shown. The parts beside them show where the time goes.
//
// The page is the bench photo (the generated one, or PAGEMOOR_BENCH_PHOTO, a BMP of a real
// photo) enlarged to 6000 x 4000 and written by the kit as a JPEG at quality 75, once per run.
// Enlarged, it is smoother than a camera's own file; PAGEMOOR_VIEWER_PAGE names a JPEG to use as
// it is instead, such as a real photo straight from a camera.

#include "bench_album.h"
#include "bench_photo.h"
#include "viewer/page_painter.h"
#include "viewer/page_source.h"
#include "viewer/viewer_model.h"

#include <QImageReader>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace pagemoor::bench {
namespace {

constexpr int kPageWidth = 6000;
constexpr int kPageHeight = 4000;
const QSize kView(1920, 1024);

const QString& PagePath() {
    static const QString path = [] {
        if (const char* page = std::getenv("PAGEMOOR_VIEWER_PAGE")) {
            return QString::fromLocal8Bit(page);
        }
        const auto folder = std::filesystem::temp_directory_path() / "pagemoor-viewer-bench";
        std::filesystem::create_directories(folder);
        const auto file = folder / "00000001.jpg";
        CxImage page;
        Status written = Photo().ResampleTo(kPageWidth, kPageHeight, 0, page);
        if (written) {
            written = page.Save(file.string(), ImageFormat::Jpg);
        }
        if (!written) {
            std::fprintf(stderr, "cannot write %s: %s\n", file.c_str(), written.message().c_str());
            std::exit(1);
        }
        return QString::fromStdString(file.string());
    }();
    return path;
}

viewer::ViewerModel FitWindowModel() {
    viewer::ViewerModel model;
    model.SetViewSize(kView);
    model.FitWindow();
    return model;
}

// What the window does with a decoded page: the model refitted to it and the view painted.
void Show(const viewer::ShownPage& page, viewer::ViewerModel& model, QImage& view) {
    model.SetImageSize(page.Page().size());
    model.Refit();
    QPainter painter(&view);
    viewer::PaintPageView(painter, page, model);
}

// `page` gives the file; a page that does not come out `width` pixels wide (0: any width) did
// not load as it should.
void BM_NextNotPrepared(benchmark::State& state, const QString& (*page)(), int width) {
    const QString& path = page();
    viewer::ViewerModel model = FitWindowModel();
    QImage view(kView, QImage::Format_RGB32);
    for (auto _ : state) {
        const viewer::ShownPage shown(viewer::LoadPage(path));
        if (shown.IsNull() || (width > 0 && shown.Page().width() != width)) {
            state.SkipWithError("the page did not load upright");
            break;
        }
        Show(shown, model, view);
        benchmark::DoNotOptimize(view.constBits());
    }
    state.SetLabel("zoom " + std::to_string(model.Zoom()) + "%");
}
BENCHMARK_CAPTURE(BM_NextNotPrepared, upright, &PagePath, 0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_NextPrepared(benchmark::State& state) {
    const QString& path = PagePath();
    viewer::ViewerModel model = FitWindowModel();
    QImage view(kView, QImage::Format_RGB32);
    viewer::PagePreparer preparer;
    for (auto _ : state) {
        state.PauseTiming();
        preparer.Prepare(path, model.Rule());
        while (!preparer.IsReady(path)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        state.ResumeTiming();
        const viewer::ShownPage page = preparer.Take(path);
        if (page.IsNull()) {
            state.SkipWithError("the page did not load");
            break;
        }
        Show(page, model, view);
        benchmark::DoNotOptimize(view.constBits());
    }
    state.SetLabel("zoom " + std::to_string(model.Zoom()) + "%");
}
BENCHMARK(BM_NextPrepared)->Unit(benchmark::kMillisecond)->UseRealTime();

// A phone photo held sideways: the same page stored turned, with EXIF orientation 6.
const QString& TurnedPagePath() {
    static const QString path = [] {
        const auto file =
            std::filesystem::temp_directory_path() / "pagemoor-viewer-bench" / "00000002.jpg";
        CxImage page;
        std::vector<std::uint8_t> bytes;
        if (!Photo().ResampleTo(kPageHeight, kPageWidth, 0, page) ||
            !page.Encode(ImageFormat::Jpg, bytes)) {
            std::fprintf(stderr, "cannot make the turned page\n");
            std::exit(1);
        }
        // APP1 with a minimal EXIF block, one IFD holding Orientation = 6, right after SOI.
        const std::uint8_t app1[] = {
            0xFF, 0xE1, 0,  34, 'E', 'x', 'i', 'f', 0, 0,        // marker, length, EXIF header
            'I',  'I',  42, 0,  8,   0,   0,   0,                // TIFF header, first IFD at 8
            1,    0,                                             // one entry
            0x12, 0x01, 3,  0,  1,   0,   0,   0,   6, 0, 0, 0,  // Orientation, SHORT, 1, 6
            0,    0,    0,  0};                                  // no next IFD
        bytes.insert(bytes.begin() + 2, std::begin(app1), std::end(app1));
        std::FILE* out = std::fopen(file.c_str(), "wb");
        if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            std::exit(1);
        }
        std::fclose(out);
        return QString::fromStdString(file.string());
    }();
    return path;
}

BENCHMARK_CAPTURE(BM_NextNotPrepared, turned, &TurnedPagePath, kPageWidth)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The parts: Qt's decoding into an image it allocates itself on the ordinary heap, the kit's
// decoding, the reduction to the size shown, and a repaint from the reduced copy.
void BM_QtDecodeOnTheHeap(benchmark::State& state) {
    const QString& path = PagePath();
    for (auto _ : state) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        QImage page(reader.size(), reader.imageFormat());
        if (!reader.read(&page)) {
            state.SkipWithError("Qt did not read the page");
            break;
        }
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(BM_QtDecodeOnTheHeap)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KitDecode(benchmark::State& state) {
    const std::string path = PagePath().toStdString();
    for (auto _ : state) {
        CxImage page;
        if (!page.Load(path, ImageFormat::Jpg)) {
            state.SkipWithError("the kit did not read the page");
            break;
        }
        benchmark::DoNotOptimize(page.GetBits());
    }
}
BENCHMARK(BM_KitDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReduceFitWindow(benchmark::State& state) {
    const QImage decoded = viewer::LoadPage(PagePath());
    viewer::ViewerModel model = FitWindowModel();
    model.SetImageSize(decoded.size());
    model.Refit();
    for (auto _ : state) {
        const viewer::ShownPage page(decoded);
        const QImage& reduced = page.ReducedFor(model.Zoom(), model.ZoomedSize());
        if (reduced.isNull()) {
            state.SkipWithError("the page was not reduced");
            break;
        }
        benchmark::DoNotOptimize(reduced.constBits());
    }
    state.SetLabel("zoom " + std::to_string(model.Zoom()) + "%");
}
BENCHMARK(BM_ReduceFitWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PaintFitWindow(benchmark::State& state) {
    const viewer::ShownPage page(viewer::LoadPage(PagePath()));
    viewer::ViewerModel model = FitWindowModel();
    model.SetImageSize(page.Page().size());
    model.Refit();
    // A repaint: the reduced copy is made by the first paint at a zoom and kept.
    page.ReducedFor(model.Zoom(), model.ZoomedSize());
    QImage view(kView, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&view);
        viewer::PaintPageView(painter, page, model);
        painter.end();
        benchmark::DoNotOptimize(view.constBits());
    }
}
BENCHMARK(BM_PaintFitWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace pagemoor::bench

int main(int argc, char** argv) {
    return pagemoor::bench::RunWithGuiApplication(argc, argv);
}
