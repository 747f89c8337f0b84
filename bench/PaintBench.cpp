#include "render/CellRenderer.h"
#include "app/KaroForm.h"
#include "editor/Brush.h"
#include "editor/Map.h"
#include "editor/Tile.h"
#include "platform/Bitmap.h"
#include "support/PlainRenderer.h"
#include "support/Records.h"
#include "widgets/DrawGrid.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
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

/// Adds up what the viewport it watches paints.
class PaintTally : public QObject {
public:
    explicit PaintTally(QWidget* view) : view_(view) { view->installEventFilter(this); }
    ~PaintTally() override { view_->removeEventFilter(this); }
    double pixels = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                pixels += double(r.width()) * double(r.height());
        return false;
    }

private:
    QWidget* view_;
};

// The scene's window shown at a zoom with a 4 x 4 brush of distinct strip
// tiles current, for the length of one benchmark; then hidden again with
// its map and selection as they were. Moves reach the map grid's viewport
// as mouse events; processing the events paints what they invalidated,
// through the window's backing store as on screen.
class ShownScene {
public:
    explicit ShownScene(int zoom)
        : form_(*Scene().form), cells_(form_.Maps->Current->Cells), selection_(form_.DrawGrid1->Selection())
    {
        form_.Zoom = zoom;
        form_.ApplyZoom();
        form_.DrawGrid2->SetSelection({0, 0, 3, 3});
        form_.Brushes->Grab(form_.DrawGrid2);
        form_.show();
        Settle();
    }
    ~ShownScene()
    {
        form_.Painting = false;
        form_.hide();
        form_.Maps->Current->Cells = cells_;
        form_.DrawGrid1->SetSelection(selection_);
    }

    DrawGrid& Grid() { return *form_.DrawGrid1; }
    const TKaroForm& Form() const { return form_; }

    void Send(QEvent::Type type, int col, int row, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        const Rect cell = Grid().CellRect(col, row);
        const QPoint at(cell.left + cell.Width() / 2, cell.top + cell.Height() / 2);
        QMouseEvent event(type, at, Grid().viewport()->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(Grid().viewport(), &event);
    }
    /// Paints what the events so far invalidated.
    static void Settle()
    {
        for (int pass = 0; pass < 10; ++pass)
            QApplication::processEvents();
    }

private:
    TKaroForm& form_;
    std::vector<MapCell> cells_;
    GridRect selection_;
};

// One step of a stroke or of a hover: the mouse moves one cell along a row
// of the map, to and fro within the view, and the window paints what the
// move changed. Dragging, every step pastes the brush onto cells that held
// it shifted by one, so all 16 cells change.
void RunStep(benchmark::State& state, bool painting)
{
    ShownScene shown(int(state.range(0)));
    DrawGrid& grid = shown.Grid();
    const int first = grid.FixedCols(), row = grid.FixedRows() + 1;
    // Columns whose footprint lies wholly in view.
    const int last = grid.LeftCol() + (grid.viewport()->width() / grid.DefaultColWidth()) - grid.FixedCols() - 4;
    if (last <= first) {
        state.SkipWithError("the view is too small for the brush");
        return;
    }
    shown.Send(QEvent::MouseMove, first, row, Qt::NoButton, Qt::NoButton);
    if (painting)
        shown.Send(QEvent::MouseButtonPress, first, row, Qt::LeftButton, Qt::LeftButton);
    const Qt::MouseButtons held = painting ? Qt::LeftButton : Qt::NoButton;
    ShownScene::Settle();
    PaintTally tally(grid.viewport());
    int col = first, step = 1;
    for (auto _ : state) {
        if (col + step < first || col + step > last)
            step = -step;
        col += step;
        shown.Send(QEvent::MouseMove, col, row, Qt::NoButton, held);
        QApplication::processEvents();
    }
    if (painting)
        shown.Send(QEvent::MouseButtonRelease, col, row, Qt::LeftButton, Qt::NoButton);
    const double cellPixels = double(grid.DefaultColWidth()) * double(grid.DefaultRowHeight());
    state.counters["cells_painted"] = benchmark::Counter(tally.pixels / cellPixels, benchmark::Counter::kAvgIterations);
    state.counters["view_cells"] =
        double(grid.viewport()->width()) * double(grid.viewport()->height()) / cellPixels;
}

void BM_PaintDragStep(benchmark::State& state) { RunStep(state, true); }

void BM_HoverStep(benchmark::State& state) { RunStep(state, false); }

} // namespace

BENCHMARK(BM_PaintMap)->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintMapCopyPerCell)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintMapExposed)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintDragStep)->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HoverStep)->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond);
