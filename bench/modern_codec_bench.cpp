// Decoding a 12-megapixel HEIC and AVIF photo (the generated photo of bench_photo.h, or
// $PAGEMOOR_BENCH_PHOTO), beside the libraries' own command-line decoders on the same file:
// heif-convert and avifdec (on one thread, its default, and on every core), writing raw YUV
// (y4m), which costs them no encoding and no colour conversion. Each figure is wall-clock time,
// since the decoders run on several threads and the tools in their own process. The target:
// ours within 1.2 x of the tool's.
//
// The files are made once by heif-enc and avifenc (from scripts/setup's packages) in a
// temporary folder; a missing tool stops the benchmark with its name. $PAGEMOOR_BENCH_HEIC and
// $PAGEMOOR_BENCH_AVIF name files to decode instead (a real phone photo, or to skip encoding,
// which takes x265 a minute of processor time).

#include "bench_photo.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace pagemoor {
namespace {

std::filesystem::path Folder() {
    return std::filesystem::temp_directory_path() /
           ("pagemoor-modern-bench-" + std::to_string(::getpid()));
}

int Run(const std::string& line) {
    return std::system((line + " >/dev/null 2>&1").c_str());
}

// The photo encoded by the format's own encoder, made once; empty when the encoder failed.
const std::filesystem::path& Encoded(const std::string& extension, const std::string& encoder) {
    static std::map<std::string, std::filesystem::path> files;
    auto found = files.find(extension);
    if (found != files.end()) {
        return found->second;
    }
    const std::string variable =
        extension == "heic" ? "PAGEMOOR_BENCH_HEIC" : "PAGEMOOR_BENCH_AVIF";
    if (const char* given = std::getenv(variable.c_str()); given != nullptr) {
        return files[extension] = given;
    }
    std::filesystem::create_directories(Folder());
    const auto png = Folder() / "photo.png";
    if (!std::filesystem::exists(png)) {
        CxImage photo = bench::Photo();
        if (!photo.Save(png.string(), ImageFormat::Png)) {
            std::abort();
        }
    }
    const auto file = Folder() / ("photo." + extension);
    std::string line = encoder;
    line.replace(line.find("{in}"), 4, "'" + png.string() + "'");
    line.replace(line.find("{out}"), 5, "'" + file.string() + "'");
    return files[extension] = Run(line) == 0 ? file : std::filesystem::path();
}

std::vector<std::uint8_t> Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void DecodeOurs(benchmark::State& state, const std::string& extension, const std::string& encoder,
                ImageFormat format) {
    const std::filesystem::path& file = Encoded(extension, encoder);
    if (file.empty()) {
        state.SkipWithError(("cannot run " + encoder).c_str());
        return;
    }
    const std::vector<std::uint8_t> bytes = Bytes(file);
    for (auto _ : state) {
        CxImage image;
        if (const Status decoded = image.Decode(bytes, format); !decoded) {
            state.SkipWithError(decoded.message().c_str());
            break;
        }
        benchmark::DoNotOptimize(image.GetBits());
    }
}

void DecodeTool(benchmark::State& state, const std::string& extension, const std::string& encoder,
                const std::string& decoder) {
    const std::filesystem::path& file = Encoded(extension, encoder);
    if (file.empty()) {
        state.SkipWithError(("cannot run " + encoder).c_str());
        return;
    }
    std::filesystem::create_directories(Folder());
    const std::string line =
        decoder + " '" + file.string() + "' '" + (Folder() / "decoded.y4m").string() + "'";
    for (auto _ : state) {
        if (Run(line) != 0) {
            state.SkipWithError(("cannot run " + line).c_str());
            break;
        }
    }
}

const std::string kHeifEnc = "heif-enc -q 85 -o {out} {in}";
const std::string kAvifEnc = "avifenc -s 8 {in} {out}";

void BM_HeicDecode(benchmark::State& state) {
    DecodeOurs(state, "heic", kHeifEnc, ImageFormat::Heif);
}
void BM_HeicDecodeHeifConvert(benchmark::State& state) {
    DecodeTool(state, "heic", kHeifEnc, "heif-convert");
}
void BM_AvifDecode(benchmark::State& state) {
    DecodeOurs(state, "avif", kAvifEnc, ImageFormat::Avif);
}
void BM_AvifDecodeAvifdec(benchmark::State& state) {
    DecodeTool(state, "avif", kAvifEnc, "avifdec");
}
// avifdec decodes on one thread unless told otherwise; ours runs on every core, as this does.
void BM_AvifDecodeAvifdecAllCores(benchmark::State& state) {
    DecodeTool(state, "avif", kAvifEnc, "avifdec -j all");
}

// libheif's own tool on the AVIF file, for what libheif's AV1 path costs by itself.
void BM_AvifDecodeHeifConvert(benchmark::State& state) {
    DecodeTool(state, "avif", kAvifEnc, "heif-convert");
}

BENCHMARK(BM_HeicDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_HeicDecodeHeifConvert)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_AvifDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_AvifDecodeAvifdec)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_AvifDecodeAvifdecAllCores)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_AvifDecodeHeifConvert)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// The files go with the process.
struct RemoveFolder {
    ~RemoveFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(Folder(), ignored);
    }
} removeFolder;

}  // namespace
}  // namespace pagemoor

BENCHMARK_MAIN();
