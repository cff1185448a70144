// The album jobs of pagemoor-cli as a user runs them, on albums of 15, 45, 90 and 150 photos:
// `new --from` (one photo a page, with captions, so a title page and catalog pages of thumbnails
// come first), `print` to a PDF, and the three exports. Every run is the real program in a
// process of its own, so that its CPU time and its peak memory are its own; beside the wall time
// each case reports
//   cpu_s         user and system time of the process, in seconds;
//   cpu_ms/photo  that time per photo, which should stay the same from 15 photos to 150: a job
//                 must cost in proportion to the album, not more;
//   peak_MB       the largest resident size the process reached, which must stay under 700 MB
//                 whatever the album's size.
//
// The photos are a handful of large pictures linked under IMG_1 ... IMG_N, each link a photo of
// its own to the program (the picture cache knows files by their paths): PAGEMOOR_BENCH_PHOTOS
// names a folder of real photos (JPEG and PNG) to take them from; without it two are generated,
// a 5120 x 2880 JPEG and a 3840 x 2160 PNG. PAGEMOOR_BENCH_CLI runs another pagemoor-cli than
// the one built beside this benchmark (an older build, to compare).

#include "bench_photo.h"
#include "imaging/file_types.h"
#include "imaging/ximage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace pagemoor::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kPhotoCounts[] = {15, 45, 90, 150};

const fs::path& WorkFolder() {
    static const fs::path folder = [] {
        const fs::path path = fs::temp_directory_path() / "pagemoor-album-jobs-bench";
        fs::remove_all(path);
        fs::create_directories(path);
        return path;
    }();
    return folder;
}

// The photos the albums are made of.
std::vector<fs::path> SourcePhotos() {
    std::vector<fs::path> photos;
    if (const char* folder = std::getenv("PAGEMOOR_BENCH_PHOTOS")) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            ImageFormat format = ImageFormat::Unknown;
            if (entry.is_regular_file() && FormatFromExtension(entry.path().string(), format)) {
                photos.push_back(fs::absolute(entry.path()));
            }
        }
        std::sort(photos.begin(), photos.end());
        if (!photos.empty()) {
            return photos;
        }
        std::fprintf(stderr, "no photos in %s; generating two\n", folder);
    }
    const struct {
        int width;
        int height;
        const char* name;
        ImageFormat format;
    } generated[] = {{5120, 2880, "generated.jpg", ImageFormat::Jpg},
                     {3840, 2160, "generated.png", ImageFormat::Png}};
    for (const auto& g : generated) {
        CxImage photo;
        const fs::path path = WorkFolder() / g.name;
        Status written = Photo().ResampleTo(g.width, g.height, 0, photo);
        if (written) {
            written = photo.Save(path.string(), g.format);
        }
        if (!written) {
            std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), written.message().c_str());
            std::exit(1);
        }
        photos.push_back(path);
    }
    return photos;
}

// The folder of `count` photos, made on first use.
fs::path PhotoFolder(int count) {
    static const std::vector<fs::path> sources = SourcePhotos();
    const fs::path folder = WorkFolder() / ("photos" + std::to_string(count));
    if (!fs::exists(folder)) {
        fs::create_directories(folder);
        for (int i = 0; i < count; ++i) {
            const fs::path& source = sources[static_cast<std::size_t>(i) % sources.size()];
            fs::create_symlink(
                source, folder / ("IMG_" + std::to_string(i + 1) + source.extension().string()));
        }
    }
    return folder;
}

struct ProcessRun {
    double wallSeconds = 0;
    double cpuSeconds = 0;
    double peakMegabytes = 0;
    int status = -1;
};

// Runs pagemoor-cli with the arguments to its end, its output thrown away.
ProcessRun RunCli(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    const char* other = std::getenv("PAGEMOOR_BENCH_CLI");
    std::string program = other != nullptr ? other : PAGEMOOR_CLI;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& arg : copies) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    ProcessRun run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) {
        return run;
    }
    run.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto seconds = [](const timeval& t) {
        return t.tv_sec + t.tv_usec / 1e6;
    };
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.peakMegabytes = usage.ru_maxrss / 1024.0;  // kilobytes on Linux
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string AlbumPath(int count) {
    return (WorkFolder() / ("album" + std::to_string(count) + ".abm")).string();
}

// The album of `count` photos, built once, untimed, for the jobs that read it.
const std::string& Album(int count) {
    static std::vector<std::pair<int, std::string>> built;
    for (const auto& [c, path] : built) {
        if (c == count) {
            return path;
        }
    }
    const ProcessRun run = RunCli({"new", AlbumPath(count), "--from", PhotoFolder(count).string()});
    if (run.status != 0) {
        std::fprintf(stderr, "new failed for %d photos\n", count);
        std::exit(1);
    }
    built.emplace_back(count, AlbumPath(count));
    return built.back().second;
}

enum class Job { New, Print, ExportPhotos, ExportWeb, ExportViewer };

std::vector<std::string> Arguments(Job job, int count) {
    const std::string out = (WorkFolder() / ("out" + std::to_string(count))).string();
    switch (job) {
    case Job::New:
        return {"new", AlbumPath(count), "--from", PhotoFolder(count).string()};
    case Job::Print:
        return {"print", Album(count), out + ".pdf"};
    case Job::ExportPhotos:
        return {"export-photos", Album(count), out, "--type", "jpg"};
    case Job::ExportWeb:
        return {"export-web", Album(count), out};
    case Job::ExportViewer:
        return {"export-viewer", Album(count), out};
    }
    return {};
}

void AlbumJob(benchmark::State& state, Job job) {
    const int count = static_cast<int>(state.range(0));
    ProcessRun total;
    for (auto _ : state) {
        const std::vector<std::string> args = Arguments(job, count);  // builds the album once
        fs::remove_all(WorkFolder() / ("out" + std::to_string(count)));
        const ProcessRun run = RunCli(args);
        if (run.status != 0) {
            state.SkipWithError("pagemoor-cli failed");
            return;
        }
        state.SetIterationTime(run.wallSeconds);
        total.cpuSeconds += run.cpuSeconds;
        total.peakMegabytes = std::max(total.peakMegabytes, run.peakMegabytes);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["cpu_s"] = total.cpuSeconds / runs;
    state.counters["cpu_ms/photo"] = total.cpuSeconds / runs / count * 1000;
    state.counters["peak_MB"] = total.peakMegabytes;
}

void Register(const char* name, Job job) {
    auto* bench = benchmark::RegisterBenchmark(name, AlbumJob, job);
    for (const int count : kPhotoCounts) {
        bench->Arg(count);
    }
    bench->ArgName("photos")->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
}

}  // namespace
}  // namespace pagemoor::bench

int main(int argc, char** argv) {
    using pagemoor::bench::Job;
    using pagemoor::bench::Register;
    Register("New", Job::New);
    Register("Print", Job::Print);
    Register("ExportPhotos", Job::ExportPhotos);
    Register("ExportWeb", Job::ExportWeb);
    Register("ExportViewer", Job::ExportViewer);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
