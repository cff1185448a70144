// The drawing layer's hot paths: the XOR blit of the rotated-picture composition, run over a
// whole bitmap, and word-wrapped text as a text box draws it.

#include "platform/device_context.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace pagemoor {
namespace {

void BM_BitBltSrcInvert(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    DeviceContext target(side, side);
    DeviceContext source(side, side);
    source.FillRect({0, 0, side, side}, Brush::DiagonalCross(Rgb(200, 40, 90)));
    for (auto _ : state) {
        target.BitBlt(0, 0, side, side, source, 0, 0, RasterOp::SrcInvert);
        benchmark::DoNotOptimize(target.GetPixel(side / 2, side / 2));
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_BitBltSrcInvert)->Arg(1000);

void BM_DrawTextWordBreak(benchmark::State& state) {
    DeviceContext dc(400, 400);
    LogicalFont font;
    font.height = -14;
    font.faceName = QStringLiteral("Times New Roman");
    dc.SelectFont(font);
    dc.SetBkMode(BackgroundMode::Transparent);
    const QString paragraph = QStringLiteral(
        "Summer at the lake: the long evenings on the jetty, the boat we painted blue and the "
        "storm that kept us indoors for three days with nothing but cards and old albums.\n"
        "Grandmother's recipes, copied out by hand, and the photographs of the garden before "
        "the new house was built on the far side of the orchard.");
    for (auto _ : state) {
        benchmark::DoNotOptimize(dc.DrawText(paragraph, {10, 10, 300, 390}, dt::WordBreak));
    }
}
BENCHMARK(BM_DrawTextWordBreak);

}  // namespace
}  // namespace pagemoor

int main(int argc, char** argv) {
    // Text needs a GUI application for its fonts; no display is needed.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
