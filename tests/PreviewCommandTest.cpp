// View > Preview on GBA through its menu item: the window it opens, Reload
// after an edit, the keys, the errors shown instead, and the emulator freed
// when the window closes.

#include "editor/GbaCore.h"
#include "editor/Map.h"
#include "editor/Project.h"
#include "editor/PreviewWindow.h"
#include "editor/Tile.h"
#include "support/EditorFixture.h"
#include "support/MapPicture.h"
#include "support/Records.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the editor's GBA preview through its menu action and compares the emulated screen with
// the editor's own drawing of the same map. A typical test sets up tiles and a map in the global
// editor state, triggers the action, runs frames by hand and then inspects the window, its keys or
// the recorded message boxes. Map and options must be in place before the trigger, because the
// preview keeps showing what it took over then until it is reloaded. The count of living emulator
// cores ties the emulator's lifetime to the window's.
class PreviewCommand : public EditorTest {
protected:
    // A test may end with its window still open. It is deleted here at once, while the form that
    // holds the pointer still exists, and only then does the base class tear down.
    void TearDown() override
    {
        if (form->Preview)
            delete form->Preview.data();
        EditorTest::TearDown();
    }

    /// The frame's top-left corner against the editor's renderer drawing
    /// the current map: the pixels that differ in 15-bit colour.
    int WrongPixels(bool backdrop = false)
    {
        // The map is read at each call, not when the preview was opened, so an edit makes the
        // count rise until the preview is reloaded.
        const MapRecord& map = *gMap->Current;
        const ImageList& images = gTile->Current->Images;
        const QImage picture =
            RendererPicture(map.Cells, map.Width, map.Height, backdrop ? BackdropShown(images) : images);
        const QImage frame = form->Preview->Frame();
        int wrong = 0;
        // Only the area that both images cover is compared; a map smaller than the screen is
        // checked over its own size.
        for (int y = 0; y < std::min(picture.height(), GbaCore::Height); ++y)
            for (int x = 0; x < std::min(picture.width(), GbaCore::Width); ++x)
                wrong += To15(frame.pixel(x, y)) != To15(picture.pixel(x, y));
        return wrong;
    }

    // Delivers the window's pending deletion. Deferred deletes need the explicit sendPostedEvents
    // call, as processEvents alone does not carry them out.
    static void Closed()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

TEST_F(PreviewCommand, F9OpensThePreviewAndReloadShowsAnEdit)
{
    StripTiles();
    NumberedMap(40, 30);
    // NumberedMap's own tile numbers lie past the tile set, which the preview refuses, so every
    // cell gets a valid tile first.
    for (MapCell& cell : gMap->Current->Cells)
        cell.TileIndex = 2;
    ASSERT_EQ(form->MenuViewPreview->shortcut(), QKeySequence(Qt::Key_F9));
    form->MenuViewPreview->trigger();
    ASSERT_TRUE(form->Preview);
    EXPECT_TRUE(form->Preview->isVisible());
    EXPECT_EQ(form->Preview->windowTitle(), "Preview on GBA - " + QString::fromStdString(gMap->Current->Name));
    auto* keys = form->Preview->findChild<QLabel*>("LabelPreviewKeys");
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->text(), "Arrows: d-pad   X: B (hold to scroll faster)   Enter: Start (collision)");
    EXPECT_EQ(GbaCore::Alive(), 1);
    form->Preview->RunFrames(10);
    EXPECT_EQ(WrongPixels(), 0);

    At(0, 0).TileIndex = 5;
    // Without this check the zero after Reload would prove nothing: the frame must still hold the
    // old cell here.
    EXPECT_NE(WrongPixels(), 0) << "the preview shows the map as it was";
    form->Preview->ButtonReload->click();
    form->Preview->RunFrames(10);
    EXPECT_EQ(WrongPixels(), 0);

    // F9 again reloads the open window rather than opening a second one.
    TPreviewWindow* first = form->Preview;
    At(1, 0).TileIndex = 7;
    form->MenuViewPreview->trigger();
    EXPECT_EQ(form->Preview, first);
    form->Preview->RunFrames(10);
    EXPECT_EQ(WrongPixels(), 0);
    EXPECT_EQ(GbaCore::Alive(), 1);

    form->Preview->close();
    Closed();
    EXPECT_FALSE(form->Preview);
    EXPECT_EQ(GbaCore::Alive(), 0);
}

TEST_F(PreviewCommand, ReloadKeepsTheViewWhereTheDpadTookIt)
{
    StripTiles();
    NumberedMap(64, 64);
    // Steps of 5 modulo 12 go through all 12 tiles (0, 5, 10, 3, ...), and each row of 64 starts 8
    // further on, so a scrolled view looks different from the corner.
    for (size_t i = 0; i < gMap->Current->Cells.size(); ++i)
        gMap->Current->Cells[i].TileIndex = int(i * 5 % 12);
    form->MenuViewPreview->trigger();
    ASSERT_TRUE(form->Preview);
    form->Preview->RunFrames(5);
    QWidget* screen = form->Preview->findChild<QWidget*>("PreviewScreen");
    QTest::keyPress(screen, Qt::Key_Right);
    QTest::keyPress(screen, Qt::Key_Down);
    form->Preview->RunFrames(20);
    QTest::keyRelease(screen, Qt::Key_Right);
    QTest::keyRelease(screen, Qt::Key_Down);
    // Two frames without keys let the scrolling come to rest before the picture is kept.
    form->Preview->RunFrames(2);
    const QImage scrolled = form->Preview->Frame();
    form->Preview->ButtonReload->click();
    form->Preview->RunFrames(10);
    // The map is unchanged, so the whole frame must match; the check after it rules out a view
    // that never moved.
    EXPECT_EQ(form->Preview->Frame(), scrolled);
    EXPECT_NE(WrongPixels(), 0) << "the view is no longer at the top-left corner";
}

TEST_F(PreviewCommand, TheKeyboardHoldsTheGbaKeys)
{
    StripTiles();
    NumberedMap(4, 4);
    for (MapCell& cell : gMap->Current->Cells)
        cell.TileIndex = 0;
    form->MenuViewPreview->trigger();
    ASSERT_TRUE(form->Preview);
    const std::pair<Qt::Key, uint32_t> keys[] = {
        {Qt::Key_Left, GbaCore::KeyLeft},   {Qt::Key_Right, GbaCore::KeyRight}, {Qt::Key_Up, GbaCore::KeyUp},
        {Qt::Key_Down, GbaCore::KeyDown},   {Qt::Key_Z, GbaCore::KeyA},         {Qt::Key_X, GbaCore::KeyB},
        {Qt::Key_Return, GbaCore::KeyStart}, {Qt::Key_Backspace, GbaCore::KeySelect}};
    // The keys reach the screen, which has the focus, and go up to the
    // window.
    QWidget* screen = form->Preview->findChild<QWidget*>("PreviewScreen");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(form->Preview->focusProxy(), screen);
    // Each key alone must give exactly its own bit, and its release must clear it before the next
    // one.
    for (const auto& [key, bit] : keys) {
        QTest::keyPress(screen, key);
        EXPECT_EQ(form->Preview->Keys(), bit) << QKeySequence(key).toString().toStdString();
        QTest::keyRelease(screen, key);
        EXPECT_EQ(form->Preview->Keys(), 0u);
    }
    // Two keys held together combine their bits.
    QTest::keyPress(screen, Qt::Key_Left);
    QTest::keyPress(screen, Qt::Key_Z);
    EXPECT_EQ(form->Preview->Keys(), GbaCore::KeyLeft | GbaCore::KeyA);
}

TEST_F(PreviewCommand, TheFrameIsEnlargedByAWholeFactorWithoutSmoothing)
{
    StripTiles();
    NumberedMap(40, 30);
    for (size_t i = 0; i < gMap->Current->Cells.size(); ++i)
        gMap->Current->Cells[i].TileIndex = int(i * 7 % 12);
    form->MenuViewPreview->trigger();
    ASSERT_TRUE(form->Preview);
    form->Preview->RunFrames(10);
    auto* screen = form->Preview->findChild<TPreviewScreen*>("PreviewScreen");
    ASSERT_NE(screen, nullptr);
    // 725 / 240 and 490 / 160 both round down to 3. The 720 x 480 picture leaves 5 and 10 pixels
    // over, so it starts at (2, 5), the offset used in the comparison below.
    screen->resize(725, 490);
    EXPECT_EQ(screen->Scale(), 3);
    const QImage shown = screen->grab().toImage();
    const QImage& frame = form->Preview->Frame();
    int wrong = 0;
    for (int y = 0; y < GbaCore::Height; ++y)
        for (int x = 0; x < GbaCore::Width; ++x)
            for (int k = 0; k < 9; ++k)
                wrong += shown.pixel(2 + 3 * x + k % 3, 5 + 3 * y + k / 3) != frame.pixel(x, y);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 0)) << "the border around the frame is black";
}

// With the hardware export set to 16-colour tiles the preview shows the map
// in palette banks: as the editor draws it, but for colour 0 of each bank,
// which the hardware shows as the backdrop.
TEST_F(PreviewCommand, SixteenColourTilesShowInTheirBanks)
{
    StripTiles();
    std::mt19937 rng(9);
    TileSetRecord& set = *gTile->Current;
    set.Images = InBanks(set.Images, rng);
    NumberedMap(40, 30);
    // Tile numbers stay within the 12 of the set, so the map is accepted.
    for (size_t i = 0; i < gMap->Current->Cells.size(); ++i)
        gMap->Current->Cells[i] = {int32_t(i % 12), uint32_t(i % 4)};
    // Set before the trigger, so that the preview is built with 4-bit tiles.
    gProject->hardwareOptions.fourBpp = true;
    form->MenuViewPreview->trigger();
    ASSERT_TRUE(form->Preview);
    form->Preview->RunFrames(10);
    EXPECT_EQ(WrongPixels(true), 0);
    EXPECT_NE(WrongPixels(false), 0) << "colour 0 of the banks differs from entry 0 in the test palette";
}

TEST_F(PreviewCommand, AMapTheHardwareCannotShowIsReportedAndNothingStarts)
{
    StripTiles();
    NumberedMap(4, 4); // tiles 100 and up: past the 12 of the tile set
    // The answer is queued first, because the message box comes up while the action is being
    // triggered.
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuViewPreview->trigger();
    EXPECT_FALSE(form->Preview);
    EXPECT_EQ(GbaCore::Alive(), 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Warning);
    EXPECT_NE(ui.boxes[0].text.find("cell (0, 0) shows tile 100, past the 12 tiles of its tile set"),
              std::string::npos)
        << ui.boxes[0].text;
}

TEST_F(PreviewCommand, WithoutAMapItSaysSo)
{
    // No map was made in this test, so the command has nothing to work on.
    ui.AnswerMessage(MsgResult::Ok);
    form->MenuViewPreview->trigger();
    EXPECT_FALSE(form->Preview);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "There is no map to preview.\nAdd one with File > New Map.");
}

} // namespace
