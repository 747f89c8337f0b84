/*
 * Times two Canvas drawing operations on an off-screen QImage, so no window is involved. Image,
 * canvas and pen are set up before the timed loop, which leaves only the drawing calls in the
 * measurement.
 */
#include "platform/Canvas.h"

#include <QImage>
#include <benchmark/benchmark.h>

// The selection marquee of a 24-pixel cell: four inverting diagonals of
// single pixels, over a 64 x 64 block of cells.
static void BM_CanvasInvertingLines(benchmark::State& state)
{
    QImage image(64 * 24, 64 * 24, QImage::Format_RGB32);
    image.fill(Qt::gray);
    auto canvas = Canvas::OnImage(image);
    canvas->SetPenMode(PenMode::Not);
    for (auto _ : state) {
        for (int cy = 0; cy < 64; ++cy) {
            for (int cx = 0; cx < 64; ++cx) {
                const int l = cx * 24, t = cy * 24;
                // s takes 0, 6, 12 and 18. At s = 6 the first line runs from (l + 6, t) to (l, t +
                // 6) and the second from (l + 6, t + 24) to (l + 24, t + 6); at s = 0 the first
                // starts and ends on the cell's corner.
                for (int s = 0; s < 24; s += 6) {
                    canvas->MoveTo(l + s, t);
                    canvas->LineTo(l, t + s);
                    canvas->MoveTo(l + s, t + 24);
                    canvas->LineTo(l + 24, t + s);
                }
            }
        }
        benchmark::ClobberMemory();
    }
    // An item is a cell, not a line: 4,096 per pass.
    state.SetItemsProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(BM_CanvasInvertingLines)->Unit(benchmark::kMillisecond);

// Stretch-drawing an 8 x 8 palettised tile to 24 x 24 pixels, cell after cell.
static void BM_CanvasStretchDraw(benchmark::State& state)
{
    QImage image(64 * 24, 64 * 24, QImage::Format_RGB32);
    QImage tile(8, 8, QImage::Format_RGB32);
    tile.fill(Qt::darkGreen);
    auto canvas = Canvas::OnImage(image);
    for (auto _ : state) {
        for (int cy = 0; cy < 64; ++cy)
            for (int cx = 0; cx < 64; ++cx)
                canvas->StretchDraw({cx * 24, cy * 24, cx * 24 + 24, cy * 24 + 24}, tile);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(BM_CanvasStretchDraw)->Unit(benchmark::kMillisecond);
