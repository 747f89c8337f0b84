// Builds the main window offscreen with a generated tile set and a painted
// map, and saves what the window shows at Zoom 1, 3 and 8, the Collision tab,
// the Brushes tab with a brush and the map after a few edits made with the
// mouse (strokes, flipped blocks, marked collision), the Edit menu after an
// undo, and the Resize Map, New Map, New Tileset and New Brush dialogs, as
// PNG files in the folder named on the command line.

#include "app/KaroForm.h"
#include "dialogs/HardwareExport.h"
#include "editor/Project.h"
#include "dialogs/NewBrush.h"
#include "dialogs/NewMap.h"
#include "dialogs/NewTileset.h"
#include "dialogs/ResizeMap.h"
#include "editor/Brush.h"
#include "editor/Collision.h"
#include "editor/Map.h"
#include "support/Records.h"
#include "widgets/Controls.h"
#include "widgets/DrawGrid.h"
#include "widgets/PageControl.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <cstdio>
#include <random>
#include <utility>

namespace {

enum Kind { Sky, Cloud, Grass, Dirt, Brick, Water, Stone, Leaves, Trunk, Flower, KindCount };

// Palette: a ramp of 16 shades for each kind of tile.
Palette256 LandscapePalette()
{
    const QColor base[KindCount] = {QColor(90, 160, 235), QColor(240, 245, 250), QColor(70, 170, 60),
                                    QColor(140, 95, 55),  QColor(180, 70, 50),   QColor(40, 90, 200),
                                    QColor(130, 130, 140), QColor(40, 130, 50),  QColor(110, 75, 40),
                                    QColor(230, 80, 150)};
    Palette256 palette{};
    for (int k = 0; k < KindCount; ++k)
        for (int s = 0; s < 16; ++s) {
            const QColor c = base[k].lighter(70 + s * 4);
            palette[size_t(k * 16 + s)] = PaletteEntry::FromRgb(c.rgb());
        }
    palette[255] = PaletteEntry::FromRgb(qRgb(20, 20, 20));
    return palette;
}

std::vector<uint8_t> MakeTile(Kind kind, int variant, std::mt19937& random)
{
    std::vector<uint8_t> p(64);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            int shade = int(random() % 4) + 6;
            switch (kind) {
            case Sky: shade = 4 + variant * 2 + int(random() % 2); break;
            case Cloud: shade = (x + y + variant) % 5 == 0 ? 6 : 12; break;
            case Grass: shade = y < 2 + (x + variant) % 3 ? 12 : 5 + int(random() % 3); break;
            case Dirt: shade = 3 + int(random() % 6); break;
            case Brick: shade = (y % 4 == 3 || (x + (y / 4) * 4 + variant) % 8 == 0) ? 14 : 6 + int(random() % 3); break;
            case Water: shade = (x + 2 * y + variant * 3) % 7 < 2 ? 13 : 6 + int(random() % 2); break;
            case Stone: shade = ((x * 3 + y * 5 + variant) % 9 == 0) ? 2 : 8 + int(random() % 4); break;
            case Leaves: shade = (x * y + variant) % 5 == 0 ? 14 : 4 + int(random() % 6); break;
            case Trunk: shade = x == 2 || x == 5 ? 3 : 8; break;
            case Flower: shade = (x - 3) * (x - 3) + (y - 3) * (y - 3) < 5 ? 12 : 0; break;
            default: break;
            }
            p[size_t(y * 8 + x)] = uint8_t(kind * 16 + std::clamp(shade, 0, 15));
            if (kind == Flower && shade == 0)
                p[size_t(y * 8 + x)] = uint8_t(Grass * 16 + 8);
        }
    if (kind == Stone && variant == 1)  // a slope edge, drawn on one side only
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8 - y; ++x)
                p[size_t(y * 8 + x)] = uint8_t(Sky * 16 + 6);
    return p;
}

/// A mouse event of type on the map grid's cell (col, row), as a user's
/// mouse gives it.
void SendToMap(TKaroForm& form, QEvent::Type type, int col, int row, Qt::MouseButton button, Qt::MouseButtons held)
{
    QWidget* view = form.DrawGrid1->viewport();
    const Rect cell = form.DrawGrid1->CellRect(col, row);
    const QPoint at(cell.left + cell.Width() / 2, cell.top + cell.Height() / 2);
    QMouseEvent event(type, at, view->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

/// Presses the left button over (c0, r0), drags along the row to c1 and
/// releases it there.
void DragOnMap(TKaroForm& form, int c0, int r0, int c1, int r1)
{
    SendToMap(form, QEvent::MouseMove, c0, r0, Qt::NoButton, Qt::NoButton);
    SendToMap(form, QEvent::MouseButtonPress, c0, r0, Qt::LeftButton, Qt::LeftButton);
    for (int c = c0, r = r0; c != c1 || r != r1;) {
        c += c < c1 ? 1 : c > c1 ? -1 : 0;
        r += r < r1 ? 1 : r > r1 ? -1 : 0;
        SendToMap(form, QEvent::MouseMove, c, r, Qt::NoButton, Qt::LeftButton);
    }
    SendToMap(form, QEvent::MouseButtonRelease, c1, r1, Qt::LeftButton, Qt::NoButton);
}

bool Save(QWidget& window, const QDir& folder, const QString& name)
{
    const QString file = folder.filePath(name);
    if (!window.grab().save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: karo_screenshot <folder>\n");
        return 2;
    }
    const QDir folder(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
    QDir().mkpath(folder.path());
    // The window reads and writes KARO.ini in the current directory: keep
    // it away from the caller's.
    const QTemporaryDir scratch;
    QDir::setCurrent(scratch.path());

    TKaroForm form;
    form.MenuFileNewProject->trigger();
    std::mt19937 random(3);

    // Four variants of each kind, laid out as a 10 x 4 source picture.
    TestTileSet tileSet;
    tileSet.palette = LandscapePalette();
    tileSet.across = KindCount;
    tileSet.down = 4;
    for (int v = 0; v < 4; ++v)
        for (int k = 0; k < KindCount; ++k)
            tileSet.tiles.push_back(MakeTile(Kind(k), v, random));
    std::vector<MapCell> layout;
    for (int i = 0; i < KindCount * 4; ++i)
        layout.push_back({i, 0});
    layout[5].SetDuplicate(true);
    layout[17].SetDuplicate(true);
    tileSet.cells = layout;
    AddTestTileSet(form, tileSet);
    SetHeight(form.PanelBottom, 3 * 8 * 4 + 50);
    form.MenuViewShowDups->setChecked(true);

    // A small scene: sky, a cloud, a hill with a slope, a brick platform,
    // a tree, water and ground. Solid ground carries collision shapes.
    const int w = 34, h = 18;
    const auto tile = [](Kind k, int v) { return v * KindCount + k; };
    std::vector<MapCell> cells(size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            MapCell& c = cells[size_t(y * w + x)];
            const int ground = 12 - (x > 6 && x < 16 ? 1 : 0);
            if (y < ground) {
                c = {tile(Sky, y * 4 / ground), 0};
            } else if (y == ground) {
                c = {tile(Grass, x % 4), 0};
                c.SetCollisionCode(CollisionCode(0x05));
            } else if (x > 19 && x < 26 && y < ground + 3) {
                c = {tile(Water, (x + y) % 4), uint32_t(x % 2)};
            } else {
                // Stone variant 1 is the slope, kept for the hill's sides.
                const int v = (x * 7 + y) % 3;
                c = {tile(y > ground + 3 ? Stone : Dirt, v == 1 ? 3 : v), uint32_t((x + y) % 5 == 0 ? 1 : 0)};
            }
        }
    for (int x = 18; x < 25; ++x) {
        MapCell& c = cells[size_t(8 * w + x)];
        c = {tile(Brick, x % 4), 0};
        c.SetCollisionCode(CollisionCode(0x05));
    }
    // A slope up to the hill, and its mirror going down.
    cells[size_t(11 * w + 6)] = {tile(Stone, 1), 0};
    cells[size_t(11 * w + 6)].SetCollisionCode(CollisionCode(0x0D));
    cells[size_t(11 * w + 16)] = {tile(Stone, 1), MapCell::XFlipBit};
    cells[size_t(11 * w + 16)].SetCollisionCode(CollisionCode(0x07));
    for (int y = 2; y < 4; ++y)
        for (int x = 8; x < 14; ++x)
            cells[size_t(y * w + x)] = {tile(Cloud, (x + y) % 4), 0};
    for (int y = 8; y < 12; ++y)
        cells[size_t(y * w + 30)] = {tile(Trunk, 0), 0};
    for (int y = 5; y < 8; ++y)
        for (int x = 28; x < 33; ++x)
            cells[size_t(y * w + x)] = {tile(Leaves, (x + y) % 4), uint32_t((x + y) % 3)};
    cells[size_t(11 * w + 26)] = {tile(Flower, 0), 0};
    cells[size_t(11 * w + 27)] = {tile(Flower, 1), MapCell::XFlipBit};
    AddTestMap(form, w, h, cells);
    form.DrawGrid1->SetSelection({3, 13, 5, 14});

    form.setWindowState(Qt::WindowNoState);
    form.resize(1100, 760);
    form.show();
    QApplication::processEvents();
    for (int zoom : {1, 3, 8}) {
        form.Zoom = zoom;
        form.ApplyZoom();
        // At the largest step show the platform, the tree and the ground.
        form.DrawGrid1->SetLeftCol(zoom == 8 ? 18 : 1);
        form.DrawGrid1->SetTopRow(zoom == 8 ? 7 : 1);
        QApplication::processEvents();
        const QString file = folder.filePath(QString("karo-zoom%1.png").arg(zoom));
        if (!form.grab().save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("%s\n", qPrintable(file));
    }

    // View > Preview on GBA at twice the size, then with the collision
    // bytes shown (Start, on Enter).
    form.MenuViewPreview->trigger();
    if (!form.Preview) {
        std::fprintf(stderr, "the preview did not open\n");
        return 1;
    }
    form.Preview->resize(form.Preview->sizeHint());
    QApplication::processEvents();
    form.Preview->RunFrames(10);
    QApplication::processEvents();
    if (!Save(*form.Preview, folder, "karo-preview.png"))
        return 1;
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(form.Preview, &enter);
    form.Preview->RunFrames(2);
    QKeyEvent released(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(form.Preview, &released);
    form.Preview->RunFrames(2);
    QApplication::processEvents();
    if (!Save(*form.Preview, folder, "karo-preview-collision.png"))
        return 1;
    form.Preview->close();
    QApplication::processEvents();

    // The Collision tab with its preview drawn, as activation draws it.
    form.PageControl1->SetActivePage(form.TabSheetCollision);
    form.FormActivate();
    QApplication::processEvents();
    const QString file = folder.filePath("karo-collision.png");
    if (!form.grab().save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 1;
    }
    std::printf("%s\n", qPrintable(file));

    // The Brushes tab showing a block of ground picked in the strip, kept
    // as a named brush.
    form.PageControl1->SetActivePage(form.TabSheetBrushes);
    form.Zoom = 3;
    form.ApplyZoom();
    form.DrawGrid1->SetLeftCol(1);
    form.DrawGrid1->SetTopRow(1);
    form.DrawGrid2->SetSelection({2, 0, 4, 1});
    form.Brushes->Grab(form.DrawGrid2);
    form.Brushes->AddNamed("Ground");
    QApplication::processEvents();
    const QString brushes = folder.filePath("karo-brushes.png");
    if (!form.grab().save(brushes)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(brushes));
        return 1;
    }
    std::printf("%s\n", qPrintable(brushes));

    // Edits made with the mouse, in grid coordinates (the border is on): a
    // row of bricks painted across the sky with a 1 x 1 brush, a pile of
    // ground dragged down the left edge, the brick row marked with a slope
    // shape, the hill's left slope mirrored with its shape, and the tree
    // turned upside down and left selected.
    form.Brushes->Deselect();
    form.DrawGrid2->SetSelection({Brick, 1, Brick, 1});
    form.Brushes->Grab(form.DrawGrid2);
    DragOnMap(form, 3, 6, 14, 6);
    form.DrawGrid2->SetSelection({Grass, 0, Dirt, 1});
    form.Brushes->Grab(form.DrawGrid2);
    DragOnMap(form, 1, 9, 1, 11);
    form.MenuEditMapBlock->trigger();
    form.DrawGrid1->SetSelection({3, 6, 14, 6});
    form.Coll->CurrentCode = CollisionCode(0x09);
    form.PUSetCollision->trigger();
    form.DrawGrid1->SetSelection({6, 12, 9, 12});
    form.MenuEditBlockVFlip->trigger();
    form.DrawGrid1->SetSelection({29, 6, 33, 12});
    form.MenuEditBlockHFlip->trigger();
    QApplication::processEvents();
    if (!Save(form, folder, "karo-editing.png"))
        return 1;

    // The Edit menu with its Undo and Redo captions after the tree's flip
    // was taken back, and the Resize Map dialog for the map.
    form.MenuEditUndo->trigger();
    QApplication::processEvents();
    form.MenuEdit->popup(form.mapToGlobal(QPoint(40, 20)));
    QApplication::processEvents();
    const bool menu = Save(*form.MenuEdit, folder, "karo-edit-menu.png");
    form.MenuEdit->hide();
    TDlgResizeMap resize(form.Maps->Current->Width, form.Maps->Current->Height);
    resize.show();
    QApplication::processEvents();
    if (!menu || !Save(resize, folder, "karo-resize-map.png"))
        return 1;
    resize.hide();

    // The three dialogs as they open, the focus in their first field, and
    // the Export > For Hardware dialog as it opens for this map.
    TDlgNewMap newMap("Map_2");
    TDialogNewTileset newTileset("TileSet2");
    TDlgNewBrush newBrush;
    TDlgHardwareExport hardware(form.Project->hardwareOptions, "landscape", form.LabelVramBudget->text().toStdString(),
                                &form);
    for (auto [dialog, name] : {std::pair<QWidget*, const char*>{&newMap, "karo-new-map.png"},
                                {&newTileset, "karo-new-tileset.png"},
                                {&newBrush, "karo-new-brush.png"},
                                {&hardware, "karo-hardware-dialog.png"}}) {
        dialog->show();
        QApplication::processEvents();
        if (!Save(*dialog, folder, name))
            return 1;
        dialog->hide();
    }
    return 0;
}
