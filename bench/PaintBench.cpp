#include "render/CellRenderer.h"
#include "app/KaroForm.h"
#include "editor/Map.h"
#include "editor/Tile.h"
#include "platform/Bitmap.h"
#include "support/PlainRenderer.h"
#include "support/Records.h"
#include "widgets/DrawGrid.h"

#include <QAction>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace {

constexpr int MapSide = 64;

// The main window with a 64 x 64 map of distinct 8 x 8 tiles, a third of
// them flipped, most with a collision shape, shown with the guide and the
// collision overlay on and the numbered border.
struct PaintScene {
    std::unique_ptr<TKaroForm> form = std::make_unique<TKaroForm>();

    PaintScene()
    {
        std::mt19937 random(11);
        TestTileSet tileSet;
        tileSet.palette = TestPalette();
        tileSet.across = MapSide;
        tileSet.down = MapSide;
        for (int t = 0; t < MapSide * MapSide; ++t) {
            std::vector<uint8_t> tile(64);
            for (uint8_t& p : tile)
                p = uint8_t(random());
            tileSet.tiles.push_back(tile);
        }
        AddTestTileSet(*form, tileSet);
        const uint8_t shapes[] = {0x05, 0x0A, 0x0F, 0x06, 0x09, 0x15, 0x1A, 0x0D};
        std::vector<MapCell> cells;
        for (int i = 0; i < MapSide * MapSide; ++i) {
            MapCell cell{i, uint32_t(i % 3 == 0 ? (i / 3) % 3 + 1 : 0)};
            if (i % 5 != 4)
                cell.SetCollisionCode(CollisionCode(shapes[i % 8]));
            cells.push_back(cell);
        }
        AddTestMap(*form, MapSide, MapSide, cells);
        form->MenuViewMapGuide->setChecked(true);
        form->MenuViewCollision->setChecked(true);
        form->DrawGrid1->SetSelection({MapSide + 5, MapSide + 5, MapSide + 5, MapSide + 5});
    }

    void SetZoom(int zoom)
    {
        form->Zoom = zoom;
        form->ApplyZoom();
        const int side = (MapSide + 1) * 8 * zoom;
        form->DrawGrid1->viewport()->resize(side, side);
    }

    QImage Render(const QRect& exposed)
    {
        QImage image(form->DrawGrid1->viewport()->size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        form->DrawGrid1->PaintCells(painter, exposed);
        return image;
    }
};

PaintScene& Scene()
{
    static PaintScene scene;
    return scene;
}

// The map grid's draw-cell event with the plain, uncached drawing.
void CopyPerCell(TKaroForm& f, int col, int row, const Rect& rect, GridDrawState state)
{
    Canvas& canvas = f.DrawGrid1->GetCanvas();
    const CellViewOptions view = f.ViewOptions(false);
    const ImageList* tiles = &f.Tiles->Current->Images;
    const int cellSize = f.DrawGrid1->DefaultColWidth();
    const int i = f.CellIndex(col, row);
    if (i == -1) {
        const int label = col == 0 && row == 0 ? -1 : col == 0 ? row : col;
        PlainDrawTileCell(canvas, view, tiles, nullptr, label, rect, state, cellSize);
        return;
    }
    PlainDrawTileCell(canvas, view, tiles, &f.Maps->Current->Cells[size_t(i)], -1, rect, state, cellSize);
}

void RunPaint(benchmark::State& state, const QRect& exposedAt3)
{
    PaintScene& scene = Scene();
    const int zoom = int(state.range(0));
    scene.SetZoom(zoom);
    const QSize size = scene.form->DrawGrid1->viewport()->size();
    const QRect exposed = exposedAt3.isNull() ? QRect(QPoint(0, 0), size) : exposedAt3;
    // Touch every page of the target before timing.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    for (auto _ : state) {
        scene.form->DrawGrid1->PaintCells(painter, exposed);
        benchmark::ClobberMemory();
    }
    state.counters["cache_MiB"] = double(scene.form->RenderCache->Bytes()) / double(1 << 20);
}

void BM_PaintMap(benchmark::State& state) { RunPaint(state, {}); }

void BM_PaintMapExposed(benchmark::State& state) { RunPaint(state, QRect(400, 300, 800, 600)); }

void BM_PaintMapCopyPerCell(benchmark::State& state)
{
    PaintScene& scene = Scene();
    scene.SetZoom(int(state.range(0)));
    DrawGrid* grid = scene.form->DrawGrid1;
    const QRect all(QPoint(0, 0), grid->viewport()->size());
    CanvasState{}.ApplyTo(grid->GetCanvas());
    const QImage cached = scene.Render(all);

    const auto keep = grid->OnDrawCell;
    grid->OnDrawCell = [&](int c, int r, const Rect& rect, GridDrawState s) { CopyPerCell(*scene.form, c, r, rect, s); };
    const auto opaque = grid->CellOpaque;
    grid->CellOpaque = nullptr;
    CanvasState{}.ApplyTo(grid->GetCanvas());
    if (scene.Render(all) != cached)
        state.SkipWithError("the cached drawing differs from the plain one");
    QImage image(all.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    for (auto _ : state) {
        grid->PaintCells(painter, all);
        benchmark::ClobberMemory();
    }
    grid->OnDrawCell = keep;
    grid->CellOpaque = opaque;
}

} // namespace

BENCHMARK(BM_PaintMap)->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintMapCopyPerCell)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintMapExposed)->Arg(3)->Unit(benchmark::kMillisecond);
