// Reading and writing album files. Reading must stay linear in the input, whatever it holds:
// compare the per-byte rates across sizes and shapes.

#include "document/album_file.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

using pagemoor::AlbumReader;
using pagemoor::AlbumText;
using pagemoor::CAlbum;

// An album of `pages` pages, each with a picture, a two-line text and a thumbnail.
std::string TypicalAlbum(int pages) {
    // The lines before the first page occur once and take 28 bytes, and each page adds 285, so 10
    // pages make 2,878 bytes and 100,000 pages about 28.5 MB.
    std::string text = "Object=Album\r\nObject=Paper\r\n";
    for (int i = 0; i < pages; ++i) {
        text += "Object=Page\r\nBgImg=/home/user/Pictures/paper.jpg\r\n"
                "Object=Image\r\nRotate=15\r\nXFactor=50\r\nYFactor=50\r\nSize.cx=640\r\n"
                "Size.cy=480\r\nPath=/home/user/Pictures/holiday/IMG_0001.JPG\r\n"
                "Object=Text\r\nMultiLine=1\r\nText=Summer\r\nAt the beach\r\nFont.Bold=1\r\n"
                "Font.Name=Times New Roman\r\nObject=Thumb\r\nID=1\r\n";
    }
    return text;
}

// Each round parses the same bytes into a new album, so nothing piles up from round to round;
// making and destroying the album is part of the measured time. The caller builds the input before
// the loop, where it is not timed.
void Read(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        CAlbum album;
        AlbumReader(album).Read(bytes);
        benchmark::DoNotOptimize(album.PageCount());
    }
    // Bytes per second, unlike time per round, can be compared between inputs of different
    // lengths: a linear reader keeps the rate roughly level as the size grows.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bytes.size()));
}

void BM_ReadTypicalAlbum(benchmark::State& state) {
    Read(state, TypicalAlbum(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ReadTypicalAlbum)->Arg(10)->Arg(1000)->Arg(100000);

void BM_ReadOneLongLine(benchmark::State& state) {
    // The value is a single unbroken line, so a reader that rescans or recopies a line as it grows
    // would show here. The fixed part adds 30 bytes: 1,024 letters give 1,054 bytes.
    Read(state, "Object=Page\nObject=Text\nText=" + std::string(state.range(0), 'x') + "\n");
}
BENCHMARK(BM_ReadOneLongLine)->Arg(1 << 10)->Arg(1 << 20)->Arg(10 << 20);

void BM_ReadRandomBytes(benchmark::State& state) {
    // The fixed seed gives the same bytes on every run, and a shorter input is the beginning of a
    // longer one.
    std::mt19937 random(1);
    std::string bytes(static_cast<std::size_t>(state.range(0)), '\0');
    for (char& c : bytes) {
        // Only the low eight bits are kept, so zero bytes and line breaks turn up among the rest,
        // a line feed about once in 256 bytes.
        c = static_cast<char>(random());
    }
    Read(state, bytes);
}
BENCHMARK(BM_ReadRandomBytes)->Arg(1 << 10)->Arg(1 << 20)->Arg(10 << 20);

void BM_ManySections(benchmark::State& state) {
    std::string bytes;
    for (int64_t i = 0; i < state.range(0); ++i) {
        // Three sections in 51 bytes, so starting objects weighs far more than in the typical
        // album; a million rounds make 51 MB.
        bytes += "Object=Page\r\nObject=Image\r\nObject=Text\r\nText=a\r\nb\r\n";
    }
    Read(state, bytes);
}
BENCHMARK(BM_ManySections)->Arg(1000)->Arg(100000)->Arg(1000000);

void BM_WriteTypicalAlbum(benchmark::State& state) {
    CAlbum album;
    // The album is filled once, before the loop, so only turning it into text is timed.
    AlbumReader(album).Read(TypicalAlbum(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        benchmark::DoNotOptimize(AlbumText(album));
    }
}
BENCHMARK(BM_WriteTypicalAlbum)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
