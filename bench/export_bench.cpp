// The three exports of an album of 100 pages, one 12-megapixel photo a page (layout 0, with its
// file name as caption, as New builds it, less the title and catalog pages): Export photos as
// JPEG, Export web pages and Export viewer album, each into a folder under the temporary folder.
// Each runs warm (the decoded photos in the picture cache, as right after editing the album) and
// cold (the cache emptied before every export), on one thread and on every core, so the gain of
// drawing pages in parallel shows. A first export, untimed, writes every file once, so that the
// timed ones replace files as exporting again to the same folder does.
//
// The floor beside them is libjpeg-turbo's cjpeg at quality 75 encoding the same pages, drawn
// once at zoom 1.0 to PPM files beforehand, one process after the other and then as many at a
// time as there are cores (xargs -P); for the web export the pages and their thumbnails (150
// pixels on the longer side). The same runs of `true` show what starting the processes alone
// costs the floor. Our exports also draw the pages, and flush every file and its folder to the
// disk around renaming it into place, which cjpeg does not; the disk's delay shows in ours.
//
// The photos are copies of one 4000 x 3000 JPEG: the generated photo of the imaging benchmarks,
// or PAGEMOOR_BENCH_PHOTO (a BMP of a real photo) encoded at quality 75.

#include "bench_album.h"
#include "document/album.h"
#include "export/export_photos.h"
#include "export/export_viewer.h"
#include "export/export_web.h"
#include "imaging/file_types.h"
#include "render/album_builder.h"
#include "render/page_renderer.h"
#include "render/picture_cache.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace pagemoor::bench {
namespace {

constexpr int kPages = kFolderPhotos;
constexpr std::size_t kCacheBytes = std::size_t{512} << 20;  // as the programs' shared cache

const std::filesystem::path& PhotoFolder() {
    static const std::filesystem::path folder = MakePhotoFolder("pagemoor-export-bench-photos");
    return folder;
}

// Where the exports and the floor write, made afresh once per run.
const std::filesystem::path& WorkFolder() {
    static const std::filesystem::path folder = [] {
        const auto path = std::filesystem::temp_directory_path() / "pagemoor-export-bench";
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

bool HasPicture(const CAlbumPage& page) {
    for (int i = 0; i < page.ObjectCount(); ++i) {
        if (page.ObjectAt(i)->picture() != nullptr) {
            return true;
        }
    }
    return false;
}

// The album New makes of the photo folder with one photo a page, each with its file name under
// it, less the title and catalog pages, so that every page is a photo page.
const CAlbum& PhotoAlbum() {
    static CAlbum album;
    static const bool built = [] {
        NewAlbumChoices choices;
        choices.folder = PhotoFolder().string();
        choices.layout = 0;
        BuildAlbumFromFolder(album, choices);
        for (int i = album.PageCount() - 1; i >= 0; --i) {
            if (!HasPicture(*album.PageAt(i))) {
                (void)album.RemovePage(i);
            }
        }
        if (album.PageCount() != kPages) {
            std::fprintf(stderr, "the album has %d photo pages instead of %d\n", album.PageCount(),
                         kPages);
            std::exit(1);
        }
        // The copies are flushed now, so that writing them back does not slow the timed exports.
        ::sync();
        return true;
    }();
    (void)built;
    return album;
}

// The build's program folder (bin/ beside bench/), whose button pictures and viewer program the
// exports copy as they do for the editor; files missing there are left out, as by the exports.
std::string ProgramFolder() {
    std::error_code error;
    const auto bin =
        std::filesystem::canonical("/proc/self/exe", error).parent_path().parent_path() / "bin";
    return std::filesystem::is_directory(bin, error) ? bin.string() : std::string();
}

enum class Kind { Photos, Web, Viewer };

ExportReport Export(Kind kind, PictureCache& cache, int threads) {
    ExportOptions options;
    options.cache = &cache;
    options.threads = threads;
    options.programFolder = ProgramFolder();
    const CAlbum& album = PhotoAlbum();
    switch (kind) {
    case Kind::Photos: {
        PhotoExportChoices choices;
        choices.folder = (WorkFolder() / "photos").string();
        choices.type = *ExportTypeForExtension("jpg");
        return ExportPhotos(album, choices, options);
    }
    case Kind::Web:
        return ExportWebPages(album, (WorkFolder() / "web").string(), options);
    case Kind::Viewer:
        return ExportViewerAlbum(album, (WorkFolder() / "viewer").string(), options);
    }
    return {};
}

int Cores() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Stops the case with the first failure of the export, if any; false then.
bool Succeeded(benchmark::State& state, const ExportReport& report) {
    if (report.ok()) {
        return true;
    }
    const std::string reason =
        report.failures.empty() ? "the export stopped" : report.failures.front().reason;
    state.SkipWithError(reason.c_str());
    return false;
}

// Arguments: warm (1) or cold (0), and the drawing threads.
void TimeExport(benchmark::State& state, Kind kind) {
    const bool warm = state.range(0) != 0;
    const int threads = static_cast<int>(state.range(1));
    PictureCache cache(kCacheBytes);
    if (!Succeeded(state, Export(kind, cache, threads))) {
        return;
    }
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            cache.Clear();
            state.ResumeTiming();
        }
        if (!Succeeded(state, Export(kind, cache, threads))) {
            break;
        }
    }
    state.SetLabel(std::string(warm ? "warm, " : "cold, ") + std::to_string(threads) +
                   (threads == 1 ? " thread" : " threads"));
    state.counters["pages"] = kPages;
}

void BM_ExportPhotosJpeg(benchmark::State& state) {
    TimeExport(state, Kind::Photos);
}
void BM_ExportWebPages(benchmark::State& state) {
    TimeExport(state, Kind::Web);
}
void BM_ExportViewerAlbum(benchmark::State& state) {
    TimeExport(state, Kind::Viewer);
}

// Seconds each; two timed exports after the untimed one keep the whole program to a few minutes
// on two cores.
void ExportCases(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"warm", "threads"})
        ->ArgsProduct({{1, 0}, {1, Cores()}})
        ->Iterations(2)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}
BENCHMARK(BM_ExportPhotosJpeg)->Apply(ExportCases);
BENCHMARK(BM_ExportWebPages)->Apply(ExportCases);
BENCHMARK(BM_ExportViewerAlbum)->Apply(ExportCases);

void WritePpm(const QImage& image, const std::filesystem::path& path) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << rgb.width() << ' ' << rgb.height() << "\n255\n";
    for (int y = 0; y < rgb.height(); ++y) {
        out.write(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
    }
    if (rgb.isNull() || !out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

// The cjpeg command lines for the floor, one a line for xargs, made once: the pages, then the
// pages and the thumbnails, each drawn once to a PPM file as the exports draw them.
struct FloorLists {
    std::filesystem::path pages;
    std::filesystem::path web;
};

const FloorLists& Floor() {
    static const FloorLists lists = [] {
        const auto folder = WorkFolder() / "floor";
        std::filesystem::create_directories(folder / "out");
        FloorLists made{folder / "pages.txt", folder / "web.txt"};
        std::ofstream pages(made.pages);
        std::ofstream web(made.web);
        const CAlbum& album = PhotoAlbum();
        PictureCache cache(kCacheBytes);
        PageRenderer renderer(album, nullptr, &cache);
        const CSize size = PagePixelSizeOnScreen(album.paper);
        const float thumbnail = 150.0f / static_cast<float>(std::max(size.cx, size.cy));
        for (int i = 0; i < album.PageCount(); ++i) {
            const std::string page = "page" + std::to_string(i);
            const std::string small = "tn_page" + std::to_string(i);
            WritePpm(renderer.RenderPageImage(album.PageAt(i)), folder / (page + ".ppm"));
            WritePpm(renderer.RenderPageImage(album.PageAt(i), thumbnail),
                     folder / (small + ".ppm"));
            const std::string pageLine = "-outfile " + (folder / "out" / page).string() + ".jpg " +
                                         (folder / page).string() + ".ppm\n";
            pages << pageLine;
            web << pageLine << "-outfile " << (folder / "out" / small).string() << ".jpg "
                << (folder / small).string() << ".ppm\n";
        }
        pages.close();
        web.close();
        if (!pages || !web) {
            std::fprintf(stderr, "cannot write the floor's lists in %s\n", folder.c_str());
            std::exit(1);
        }
        // Flushed now, so that writing the pictures back does not slow the timed runs.
        ::sync();
        return made;
    }();
    return lists;
}

// Runs the command once untimed, so that the timed runs replace files as the exports do, then
// once per iteration.
void TimeCommand(benchmark::State& state, const std::string& command) {
    const auto run = [&] {
        if (std::system(command.c_str()) == 0) {
            return true;
        }
        state.SkipWithError(("failed: " + command).c_str());
        return false;
    };
    if (!run()) {
        return;
    }
    for (auto _ : state) {
        if (!run()) {
            break;
        }
    }
}

// "xargs -P <processes> -L 1 <program> < <list>" for the floor's list of the files (0: the 100
// pages, 1: the pages and their thumbnails), and the case's label.
std::string XargsCommand(benchmark::State& state, const std::string& program) {
    const bool web = state.range(0) != 0;
    const int processes = static_cast<int>(state.range(1));
    state.SetLabel(std::string(web ? "100 pages + 100 thumbnails, " : "100 pages, ") +
                   std::to_string(processes) + (processes == 1 ? " process" : " processes"));
    return "xargs -P " + std::to_string(processes) + " -L 1 " + program + " < '" +
           (web ? Floor().web : Floor().pages).string() + "'";
}

void FloorCases(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"thumbnails", "processes"})
        ->ArgsProduct({{0, 1}, {1, Cores()}})
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

void BM_CjpegFloor(benchmark::State& state) {
    TimeCommand(state, XargsCommand(state, "cjpeg -quality 75"));
}
BENCHMARK(BM_CjpegFloor)->Apply(FloorCases);

// What starting the processes alone costs the floor: `true` in place of cjpeg, with the same
// arguments. Starting a process takes milliseconds on a virtual machine, a fair part of cjpeg's
// time on a page, which ours, one process for the whole export, does not pay.
void BM_ProcessStartInFloor(benchmark::State& state) {
    TimeCommand(state, XargsCommand(state, "true"));
}
BENCHMARK(BM_ProcessStartInFloor)->Apply(FloorCases);

}  // namespace
}  // namespace pagemoor::bench

int main(int argc, char** argv) {
    return pagemoor::bench::RunWithGuiApplication(argc, argv);
}
