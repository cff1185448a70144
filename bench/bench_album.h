#pragma once

// What the benchmarks of whole albums share: a folder of photos to build albums from, and the
// entry point that gives the drawing a Qt GUI application.

#include "bench_photo.h"
#include "imaging/file_types.h"
#include "tasks/task_pool.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace pagemoor::bench {

inline constexpr int kFolderPhotos = 100;

// The folder `name` in the temporary folder, made afresh with kFolderPhotos copies of the
// benchmark photo as a JPEG (quality 75), IMG_0001.jpg to IMG_0100.jpg. Copies of one file keep
// the setup short; the picture cache still knows every copy by its own path.
inline std::filesystem::path MakePhotoFolder(const std::string& name) {
    const auto path = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    CxImage photo = Photo();
    const auto first = path / "IMG_0001.jpg";
    if (!photo.Save(first.string(), ImageFormat::Jpg)) {
        std::fprintf(stderr, "cannot write %s\n", first.c_str());
        std::exit(1);
    }
    for (int i = 2; i <= kFolderPhotos; ++i) {
        char file[32];
        std::snprintf(file, sizeof file, "IMG_%04d.jpg", i);
        std::filesystem::copy_file(first, path / file);
    }
    return path;
}

// The whole main of a benchmark program that draws: pages are drawn with Qt, which wants a GUI
// application (a widgets one for benchmarks of windows), on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise.
template <typename Application = QGuiApplication>
int RunWithGuiApplication(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Application app(argc, argv);
    const TaskPool::SharedWorkersScope workers;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace pagemoor::bench
