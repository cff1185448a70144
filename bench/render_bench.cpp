// Page rendering on 12-megapixel photos: a page of four drawn at zoom 1.0, its 50 x 50
// miniature, a catalog page of twelve such pages, and an album of a folder of 100 photos built
// and every page drawn once. Each runs cold (no decoded picture kept, as after opening an album)
// and warm (the pictures decoded by an earlier drawing, as on every redraw after an edit).
// The floor beside them is djpeg decoding the same files at the same reductions.
//
// The photos are copies of one 4000 x 3000 JPEG: the generated photo of the imaging benchmarks,
// or PAGEMOOR_BENCH_PHOTO (a BMP of a real photo) encoded at quality 75.

#include "bench_album.h"
#include "bench_photo.h"
#include "document/album.h"
#include "imaging/file_types.h"
#include "platform/device_context.h"
#include "render/album_builder.h"
#include "render/page_renderer.h"
#include "render/picture_cache.h"
#include "render/thumbnail.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace pagemoor::bench {
namespace {

// Made once per run.
const std::filesystem::path& PhotoFolder() {
    static const std::filesystem::path folder = MakePhotoFolder("pagemoor-render-bench");
    return folder;
}

std::string PhotoPath(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%04d.jpg", i + 1);
    return (PhotoFolder() / name).string();
}

// An album of `pages` photo pages of four photos each (layout 3, captions), the photos taken
// in order from the folder, as New builds it but without title and catalog pages.
CAlbum PhotoPages(int pages) {
    CAlbum album;
    int next = 0;
    for (int p = 0; p < pages; ++p) {
        CAlbumPage* page = album.AppendPage();
        for (int i = 0; i < 4; ++i) {
            CImageObject picture;
            picture.Path = PhotoPath(next++ % kFolderPhotos);
            CRect caption;
            PlacePhoto(picture, Photo().GetWidth(), Photo().GetHeight(), true, true, "IMG_0000.jpg",
                       3, i, album.paper, caption);
            page->Add(std::make_unique<CPageObject>(picture));
        }
    }
    return album;
}

void DrawWhole(PageRenderer& renderer, const CAlbumPage* page) {
    const CSize size = renderer.PageSize();
    DeviceContext context(size.cx, size.cy);
    context.FillRect({0, 0, size.cx, size.cy}, Brush::White());
    CRect rect{0, 0, size.cx, size.cy};
    renderer.DrawPage(page, context, rect, {.guides = true});
    benchmark::DoNotOptimize(context.GetPixel(size.cx / 2, size.cy / 2));
}

// Runs `draw` with a cache that is emptied before every iteration (cold) or filled by one
// drawing before the timing starts (warm).
template <typename Draw>
void WithCache(benchmark::State& state, Draw draw) {
    const bool warm = state.range(0) != 0;
    PictureCache cache(std::size_t{512} << 20);
    if (warm) {
        draw(cache);
    }
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            cache.Clear();
            state.ResumeTiming();
        }
        draw(cache);
    }
    state.SetLabel(warm ? "warm" : "cold");
}

void BM_PageOfFourPhotos(benchmark::State& state) {
    const CAlbum album = PhotoPages(1);
    WithCache(state, [&](PictureCache& cache) {
        PageRenderer renderer(album, nullptr, &cache);
        DrawWhole(renderer, album.PageAt(0));
    });
}
BENCHMARK(BM_PageOfFourPhotos)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MiniatureOfFourPhotos(benchmark::State& state) {
    const CAlbum album = PhotoPages(1);
    WithCache(state, [&](PictureCache& cache) {
        PageRenderer renderer(album, nullptr, &cache);
        benchmark::DoNotOptimize(renderer.RenderPageMiniature(album.PageAt(0)));
    });
}
BENCHMARK(BM_MiniatureOfFourPhotos)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A catalog page showing twelve pages of four photos: 48 photos drawn as thumbnails.
void BM_CatalogOfTwelvePages(benchmark::State& state) {
    CAlbum album = PhotoPages(12);
    InsertCatalogPages(album, 0);
    WithCache(state, [&](PictureCache& cache) {
        PageRenderer renderer(album, nullptr, &cache);
        DrawWhole(renderer, album.PageAt(0));
    });
}
BENCHMARK(BM_CatalogOfTwelvePages)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// New from a folder of 100 photos (layout 3, captions): probing every file, placing the
// photos, the title and catalog pages, then every page drawn once at zoom 1.0, as the page list
// and a first look through the album do.
void BM_AlbumFromFolder(benchmark::State& state) {
    for (auto _ : state) {
        PictureCache cache(std::size_t{512} << 20);
        CAlbum album;
        NewAlbumChoices choices;
        choices.folder = PhotoFolder().string();
        choices.layout = 3;
        BuildAlbumFromFolder(album, choices, {}, &cache);
        PageRenderer renderer(album, nullptr, &cache);
        for (int i = 0; i < album.PageCount(); ++i) {
            DrawWhole(renderer, album.PageAt(i));
        }
        state.counters["pages"] = album.PageCount();
    }
}
BENCHMARK(BM_AlbumFromFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The floor: djpeg decoding the same files at the same reductions, one process per file as a
// drawing decodes one file after another. The reductions are the ones the drawings above use
// on this screen: 1/8 for the photos of a four-photo page and anything smaller.
void BM_DjpegFloor(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    const int reduction = static_cast<int>(state.range(1));
    std::string command;
    for (int i = 0; i < files; ++i) {
        command += "djpeg -dct int -scale 1/" + std::to_string(reduction) +
                   " -outfile /dev/null '" + PhotoPath(i % kFolderPhotos) + "'; ";
    }
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("djpeg failed");
            break;
        }
    }
    state.SetLabel(std::to_string(files) + " files at 1/" + std::to_string(reduction));
}
BENCHMARK(BM_DjpegFloor)
    ->Args({4, 8})
    ->Args({48, 8})
    ->Args({100, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace pagemoor::bench

int main(int argc, char** argv) {
    return pagemoor::bench::RunWithGuiApplication(argc, argv);
}
