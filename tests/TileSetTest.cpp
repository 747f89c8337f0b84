/*
 * Drives the editor form's tile-set commands from outside and checks the records, tabs, tile strip
 * and message boxes they leave behind. Tile sets come in two ways: bitmaps written to the working
 * directory and cut through the New Tileset dialog, and chunks decoded and applied as a project
 * image. Answers to dialogs and boxes are queued on ui before the command is triggered, because
 * the command asks for them while it runs. The tests then read the form's tile-set chain and its
 * one strip grid, which moves to the tab of the current tile set.
 */
#include "dialogs/NewTileset.h"
#include "editor/Map.h"
#include "editor/Project.h"
#include "editor/ProjectChunks.h"
#include "editor/Tile.h"
#include "support/Fixtures.h"
#include "support/TileChunkFixture.h"
#include "widgets/Controls.h"
#include "widgets/PageControl.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

/// A tile whose every pixel is different from its mirrors.
std::vector<uint8_t> Ramp(uint8_t base)
{
    // The values run up from base and would wrap at 256. Ramp(1) holds 1 to 64 and Ramp(100) holds
    // 100 to 163, so the two share no value and cannot match under any flip.
    std::vector<uint8_t> t(64);
    for (size_t i = 0; i < 64; ++i)
        t[i] = uint8_t(base + i);
    return t;
}

std::vector<uint8_t> MirrorLeftRight(const std::vector<uint8_t>& t)
{
    // Rows stay where they are and column x goes to 7 - x, so t[0] lands in m[7] and t[8] in
    // m[15].
    std::vector<uint8_t> m(64);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            m[size_t(y * 8 + 7 - x)] = t[size_t(y * 8 + x)];
    return m;
}

/// A BMP whose 8 x 8 tiles, row by row, are tiles.
BmpSpec StripOf(const std::vector<std::vector<uint8_t>>& tiles, int across)
{
    // The number of tiles must be a multiple of across. With 5 tiles and 2 across, down would be 2
    // and the fifth tile would be written below the last row.
    const int down = int(tiles.size()) / across;
    BmpSpec bmp{.width = 8 * across, .height = 8 * down};
    bmp.pixels.resize(size_t(bmp.width * bmp.height));
    // Tile k has its top left pixel at column k % across * 8 and row k / across * 8. With 3
    // across, tile 2 starts at (16, 0) and a tile 3 would start at (0, 8).
    for (size_t k = 0; k < tiles.size(); ++k)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                bmp.pixels[size_t((int(k) / across * 8 + y) * bmp.width + int(k) % across * 8 + x)] =
                    tiles[k][size_t(y * 8 + x)];
    return bmp;
}

// Starts each test with an open project and no tile set. The helpers queue the dialog's answers,
// run the command and collect the state that the tests compare.
class TileSetTest : public FormTest {
protected:
    // The open project matters: without one, NewTileSet returns false before it shows a dialog.
    void SetUp() override
    {
        FormTest::SetUp();
        NewProject();
    }

    KRTile& Tiles() { return *form->Tiles; }

    /// Loads the first size bytes of a tile-set chunk as the project reader
    /// does, adding to what the project holds; false, with the reason in
    /// error, when the chunk is refused.
    bool Load(const std::vector<uint8_t>& chunk, size_t size, std::string* error = nullptr)
    {
        // The decoder takes a whole project image, so the chunk goes behind a header of zero
        // bytes. size may not exceed the chunk's length, or the copy would read past its end.
        std::vector<uint8_t> image(ProjectHeaderSize, 0);
        image.insert(image.end(), chunk.begin(), chunk.begin() + ptrdiff_t(size));
        ProjectDecodeResult decoded = DecodeProjectImage(image);
        // Applying comes only after a complete decode, so a damaged chunk never reaches the form.
        // error is written on refusal alone and keeps its old text when loading succeeds.
        if (!decoded.Complete) {
            if (error)
                *error = decoded.Damage;
            return false;
        }
        ApplyProjectChunks(std::move(decoded.Project), cwd.File("loaded.kro"));
        return true;
    }
    bool Load(const std::vector<uint8_t>& chunk) { return Load(chunk, chunk.size()); }

    std::string Bmp(const std::string& name, const BmpSpec& bmp)
    {
        const std::string path = cwd.File(name);
        WriteFile(path, MakeBmp(bmp));
        return path;
    }

    /// Answers the next New Tileset dialog with these texts and OK.
    void AnswerDialog(const std::string& name, const std::string& width, const std::string& height,
                      const std::string& path, std::string* proposed = nullptr, bool mergeHalfTurns = false)
    {
        // The lambda runs later, when the command opens the dialog, so it copies the texts:
        // references to the parameters could be dead by then. proposed is copied as a pointer, so
        // its string must still exist when the dialog is answered.
        ui.AnswerModal([=](QDialog& d) {
            // The cast to a reference throws std::bad_cast if the command opens some other dialog.
            auto& dialog = dynamic_cast<TDialogNewTileset&>(d);
            // The proposed name has to be read before the field is overwritten below.
            if (proposed)
                *proposed = dialog.Edit0->text().toStdString();
            // A click toggles the box, so mergeHalfTurns means ticked only because the dialog
            // opens with the box unticked.
            if (mergeHalfTurns)
                QTest::mouseClick(dialog.CheckHalfTurns, Qt::LeftButton);
            dialog.Edit0->setText(QString::fromStdString(name));
            dialog.Edit1->setText(QString::fromStdString(width));
            dialog.Edit2->setText(QString::fromStdString(height));
            dialog.Edit3->setText(QString::fromStdString(path));
            return ModalResult::Ok;
        });
    }

    /// Makes a tile set through the File menu command.
    void Create(const std::string& name, const std::string& width, const std::string& height, const std::string& path)
    {
        // The answer must be queued first, since trigger() returns only after the dialog has been
        // answered.
        AnswerDialog(name, width, height, path);
        form->MenuFileNewTileSet->trigger();
    }

    std::vector<TileSetRecord*> Records()
    {
        // Follows the chain from First in the order the sets were added. The pointers own nothing:
        // one that belongs to a deleted tile set may still be compared but no longer followed.
        std::vector<TileSetRecord*> out;
        for (TileSetRecord* r = Tiles().First.get(); r; r = r->Next.get())
            out.push_back(r);
        return out;
    }

    /// What a refused command must leave as it found it.
    struct Snapshot {
        // Comparison goes field by field, with current compared by address. count is kept beside
        // records because it does not fall on deletion: it shows a number used up by a command
        // that added no record.
        size_t records;
        int tabs;
        TileSetRecord* current;
        int32_t count;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot Take() { return {Records().size(), form->PageControlTiles->count(), Tiles().Current, Tiles().Count}; }
};

} // namespace

// The half-turn option of the dialog: a tile and its half turn are one
// tile with both flip bits when ticked, two tiles as before when not.
TEST_F(TileSetTest, HalfTurnOptionMergesATileTurnedHalfRound)
{
    // Reversing all 64 pixels sends (x, y) to (7 - x, 7 - y), which is a half turn: both flips at
    // once.
    std::vector<uint8_t> turned = Ramp(1);
    std::reverse(turned.begin(), turned.end());
    const std::string path = Bmp("turn.bmp", StripOf({Ramp(1), turned, MirrorLeftRight(Ramp(1))}, 3));
    // The set of the first pass stays in the project, so the second pass needs another name; a
    // name already taken would be refused.
    for (const bool merge : {false, true}) {
        SCOPED_TRACE(merge ? "ticked" : "not ticked");
        AnswerDialog(merge ? "on" : "off", "8", "8", path, nullptr, merge);
        form->MenuFileNewTileSet->trigger();
        ASSERT_NE(Tiles().Current, nullptr);
        const TileSetRecord& set = *Tiles().Current;
        // The third tile is a left-right mirror and merges either way. Only the half-turned tile
        // decides between one image and two.
        EXPECT_EQ(set.TileCount, merge ? 1 : 2);
        ASSERT_EQ(set.Cells.size(), 3u);
        // When merged, the cell refers to image 0 with both flip bits; otherwise it has image 1 to
        // itself and no bits.
        const MapCell expected = merge ? MapCell{0, MapCell::DuplicateBit | MapCell::XFlipBit | MapCell::YFlipBit}
                                       : MapCell{1, 0};
        EXPECT_EQ(set.Cells[1], expected);
        EXPECT_EQ(set.Cells[2], (MapCell{0, MapCell::DuplicateBit | MapCell::XFlipBit}));
    }
}

TEST_F(TileSetTest, CutsRowByRowAndSizesStripAndPanel)
{
    BmpSpec bmp{.width = 40, .height = 24};
    bmp.palette = {0x102030, 0x405060};
    // A pixel is x + 7 * y, at most 39 + 161 = 200, so nothing wraps in a byte and an expected
    // value can be looked up in bmp.pixels.
    for (int i = 0; i < 40 * 24; ++i)
        bmp.pixels.push_back(uint8_t(i % 40 + i / 40 * 7)); // every 16 x 16 tile differs
    Create("Forest", "16", "16", Bmp("a.bmp", bmp));

    TileSetRecord* t = Tiles().Current;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Tiles().Count, 1);
    EXPECT_EQ(t->TilesAcross, 2); // the last 8 pixel columns and rows are not used
    EXPECT_EQ(t->TilesDown, 1);
    EXPECT_EQ(t->TileCount, 2);
    EXPECT_EQ(t->Images.Count(), 2);
    EXPECT_EQ(t->Images.Pixels(1)[0], bmp.pixels[16]); // image 1 starts at (16, 0)
    // The last pixel of image 1 is (15, 15) in the tile and (31, 15) in the bitmap, where 15 rows
    // of 40 pixels come before it.
    EXPECT_EQ(t->Images.Pixels(1)[16 * 15 + 15], bmp.pixels[15 * 40 + 31]);
    // The spec's 0x405060 comes out split from its high byte down, with 0 as the fourth value.
    EXPECT_EQ(t->Palette[1], (PaletteEntry{0x40, 0x50, 0x60, 0}));
    EXPECT_EQ(t->Name, "Forest");
    EXPECT_EQ(form->PageControlTiles->Caption(t->Tab), "Forest");
    EXPECT_EQ(form->PageControlTiles->ActivePage(), t->Tab);
    EXPECT_EQ(t->Cells, (std::vector<MapCell>{{0, 0}, {1, 0}}));

    DrawGrid* strip = form->DrawGrid2;
    EXPECT_EQ(ContainerOf(strip), t->Tab);
    EXPECT_TRUE(IsVisibleFlag(strip));
    EXPECT_EQ(strip->ColCount(), 2);
    EXPECT_EQ(strip->RowCount(), 1);
    // The strip shows tiles at three times their size, 3 * 16 = 48, and the panel adds 50 to the
    // row height: 48 + 50 = 98.
    EXPECT_EQ(strip->DefaultColWidth(), 48);
    EXPECT_EQ(strip->DefaultRowHeight(), 48);
    EXPECT_EQ(Height(form->PanelBottom), 98);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TileSetTest, TileSizeIsCutDownToMultipleOfEight)
{
    const std::string path = Bmp("big.bmp", {.width = 200, .height = 100});
    struct Case {
        const char* width;
        const char* height;
        int tileWidth;
        int tileHeight;
    };
    // Sizes round down, never up: 12 and 15 give 8, and 99 gives 12 * 8 = 96. The bitmap's 200
    // columns then hold 25 tiles of 8 or 2 of 96.
    for (const Case& c : {Case{"8", "8", 8, 8}, Case{"12", "15", 8, 8}, Case{"99", "16", 96, 16}}) {
        // The width makes the names T8, T12 and T99, which differ as they must for each set to be
        // accepted.
        Create(std::string("T") + c.width, c.width, c.height, path);
        ASSERT_NE(Tiles().Current, nullptr);
        EXPECT_EQ(Tiles().Current->TileWidth, c.tileWidth) << c.width;
        EXPECT_EQ(Tiles().Current->TileHeight, c.tileHeight) << c.height;
        EXPECT_EQ(Tiles().Current->Images.Width(), c.tileWidth) << c.width;
        EXPECT_EQ(Tiles().Current->TilesAcross, 200 / c.tileWidth) << c.width;
    }
}

// Each row: dialog answers that must add nothing, and what they show: the
// error box of a text that is no number, a size that is no tile size or a
// bitmap that cannot be cut, naming the field, or nothing for an empty name
// or path. No exception box shows.
TEST_F(TileSetTest, RefusedInputAddsNothing)
{
    const std::string good = Bmp("good.bmp", {.width = 16, .height = 16});
    // With one tile set already there, the snapshot also shows whether a refused command changes
    // the current set or its tab.
    Create("First", "8", "8", good);
    ASSERT_NE(Tiles().Current, nullptr);

    // Ten bytes off the end leave the headers whole, so the file still announces 16 x 16 pixels
    // but holds too few.
    std::vector<uint8_t> cut = MakeBmp({.width = 16, .height = 16});
    cut.resize(cut.size() - 10);
    WriteFile(cwd.File("cut.bmp"), cut);
    // A 24-bit row of 2 pixels takes 6 bytes and is padded to 8, so two rows need the 16 bytes
    // given here.
    const std::string deep = Bmp("deep.bmp", {.width = 2, .height = 2, .bitsPerPixel = 24, .paletteSize = 0,
                                              .pixelData = std::vector<uint8_t>(16, 0)});
    const std::string small = Bmp("small.bmp", {.width = 16, .height = 4});
    // This text is for a number below 8, while intError is for a text that does not parse at all.
    // "-8" is a number, so it belongs here.
    const auto refusedSize = [](const std::string& field, const std::string& text) {
        return field + " : '" + text + "' is no tile size.\nGive a number of pixels from 8 up; it is cut down to a "
                                       "multiple of 8.";
    };
    const auto intError = [](const std::string& field, const std::string& text) {
        return field + " : '" + text + "' is not a valid integer value.\nGive a number of pixels from 8 up; it is cut "
                                       "down to a multiple of 8.";
    };
    struct Case {
        const char* name;
        const char* width;
        const char* height;
        std::string path;
        std::string box; // the error box's text begins so; empty: none
    };
    const std::vector<Case> cases = {
        {"N", "0", "8", good, refusedSize("Tiles Width", "0")},
        {"N", "1", "8", good, refusedSize("Tiles Width", "1")},
        {"N", "7", "8", good, refusedSize("Tiles Width", "7")},
        {"N", "-8", "8", good, refusedSize("Tiles Width", "-8")},
        {"N", "8", "-8", good, refusedSize("Tiles Height", "-8")},
        {"N", "8", "1", good, refusedSize("Tiles Height", "1")},
        {"", "8", "8", good, ""},
        {"N", "8", "8", "", ""},
        {"N", "ab", "8", good, intError("Tiles Width", "ab")},
        {"N", "16", "ab", good, intError("Tiles Height", "ab")},
        {"N", "8", "", good, intError("Tiles Height", "")},
        {"N", "8", "8", cwd.File("cut.bmp"), "The bitmap " + cwd.File("cut.bmp") + " is truncated"},
        {"N", "8", "8", deep, "The bitmap " + deep + " has 24 bits per pixel"},
        {"N", "8", "8", cwd.File("none.bmp"), "The picture " + cwd.File("none.bmp") + " cannot be opened"},
        {"N", "8", "8", small, "The picture " + small + " (16 x 4 pixels) is smaller than one 8 x 8 tile."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " " << c.path);
        const Snapshot before = Take();
        // Boxes pile up over the rows. Clearing them lets the size check below count this row's
        // box alone.
        ui.boxes.clear();
        // An answer is queued only where a box is due, so none is left over for a later row to use
        // by mistake.
        if (!c.box.empty())
            ui.AnswerMessage(MsgResult::Ok);
        Create(c.name, c.width, c.height, c.path);
        // Count is part of the comparison, so a refused entry may not use up a number for proposed
        // names either.
        EXPECT_EQ(Take(), before);
        EXPECT_TRUE(ui.exceptions.empty());
        if (c.box.empty()) {
            EXPECT_TRUE(ui.boxes.empty());
        } else {
            ASSERT_EQ(ui.boxes.size(), 1u);
            // rfind with position 0 can match only at the start, which makes this a prefix test.
            // The bitmap messages may go on after the part given in the table.
            EXPECT_EQ(ui.boxes[0].text.rfind(c.box, 0), 0u) << ui.boxes[0].text;
            EXPECT_EQ(ui.boxes[0].kind, MsgKind::Error);
            EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
        }
    }
}

// A refused entry keeps the dialog open with every entry, the refused field
// selected: a bitmap that cannot be read, then a tile height that is none;
// the user mends each and OK makes the tile set.
TEST_F(TileSetTest, ARefusedEntryKeepsTheDialogOpenWithItsFieldSelected)
{
    const std::string good = Bmp("good.bmp", {.width = 16, .height = 16});
    const std::string missing = cwd.File("missing.bmp");
    // Capturing by reference works here because the dialog is answered inside trigger() below,
    // while good and missing still exist.
    ui.AnswerModal([&](QDialog& d) {
        auto& dialog = dynamic_cast<TDialogNewTileset&>(d);
        // The dialog has to be visible first, since isVisible() later tells whether OK closed it.
        dialog.show();
        EXPECT_EQ(dialog.focusWidget(), dialog.Edit0) << "the dialog opens in the name field";
        dialog.Edit0->setText("Rocks");
        // Height and path are both wrong from the start. The height is reported first, so the
        // path's error appears only after the height is mended.
        dialog.Edit2->setText("x");
        dialog.Edit3->setText(QString::fromStdString(missing));
        // The box opens during the key press on the next line, so its answer must already be
        // waiting.
        ui.AnswerMessage(MsgResult::Ok);
        QTest::keyClick(dialog.Edit0, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), dialog.Edit2);
        EXPECT_EQ(dialog.Edit2->selectedText(), "x");
        // Typing replaces the selected "x". Had the refusal left the text unselected, the field
        // would now hold both characters.
        QTest::keyClicks(dialog.Edit2, "8");
        ui.AnswerMessage(MsgResult::Ok);
        QTest::keyClick(dialog.Edit2, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), dialog.Edit3);
        EXPECT_EQ(dialog.Edit3->selectedText().toStdString(), missing);
        EXPECT_EQ(dialog.Edit0->text(), "Rocks");
        EXPECT_EQ(dialog.Edit2->text(), "8");
        QTest::keyClicks(dialog.Edit3, QString::fromStdString(good));
        // No box answer is queued for this press, as all entries are now good.
        QTest::keyClick(dialog.Edit3, Qt::Key_Return);
        // The dialog's own result becomes the answer, so a last press that failed to accept would
        // cancel the command and leave no tile set.
        return dialog.result() == QDialog::Accepted ? ModalResult::Ok : ModalResult::Cancel;
    });
    form->MenuFileNewTileSet->trigger();
    // Three presses gave two boxes: one for the height, one for the path and none for the accepted
    // entry.
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text.rfind("Tiles Height : 'x' is not a valid integer value.", 0), 0u) << ui.boxes[0].text;
    EXPECT_EQ(ui.boxes[1].text.rfind("The picture " + missing + " cannot be opened", 0), 0u) << ui.boxes[1].text;
    EXPECT_TRUE(ui.exceptions.empty());
    ASSERT_NE(Tiles().Current, nullptr);
    EXPECT_EQ(Tiles().Current->Name, "Rocks");
    // The width field was never touched, so this also shows that the proposed width comes to 8: 16
    // / 8 = 2 tiles across.
    EXPECT_EQ(Tiles().Current->TilesAcross, 2);
}

// Maps are bound to their tile set by name: a name taken keeps the dialog
// open with it selected, the user gives another and OK makes the set.
TEST_F(TileSetTest, ANameATileSetHasIsRefusedWhileTheDialogIsOpen)
{
    const std::string path = Bmp("a.bmp", {.width = 8, .height = 8});
    Create("T", "8", "8", path);
    ui.AnswerModal([&](QDialog& d) {
        auto& dialog = dynamic_cast<TDialogNewTileset&>(d);
        dialog.show();
        dialog.Edit0->setText("T");
        dialog.Edit3->setText(QString::fromStdString(path));
        ui.AnswerMessage(MsgResult::Ok);
        // click() runs the check at once and returns after the box was answered, so the dialog's
        // state can be read right below.
        dialog.OKBtn->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), dialog.Edit0);
        EXPECT_EQ(dialog.Edit0->selectedText(), "T");
        // Only the case differs from the taken name, which is enough, and the second click needs
        // no box answer.
        dialog.Edit0->setText("t");
        dialog.OKBtn->click();
        return dialog.result() == QDialog::Accepted ? ModalResult::Ok : ModalResult::Cancel;
    });
    form->MenuFileNewTileSet->trigger();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Tile Set Name : 'T' names a tile set already.\nGive a name no tile set has; letter "
                                "case counts.");
    // New sets go to the end of the chain, so the first "T" is at 0 and the new one at 1.
    const std::vector<TileSetRecord*> records = Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1]->Name, "t") << "letter case counts";
}

TEST_F(TileSetTest, CancelOrNoProjectDoesNothing)
{
    ui.AnswerModal([](QDialog&) { return ModalResult::Cancel; });
    form->MenuFileNewTileSet->trigger();
    // The return type is spelled out because a lambda that only throws would otherwise return
    // void. An exception out of the dialog must end the command like a cancel, with nothing added
    // and nothing reported.
    ui.AnswerModal([](QDialog&) -> ModalResult { throw std::runtime_error("dialog failed"); });
    form->NewTileSet1->trigger();
    // The last 0 is the counter: a dialog that was cancelled or failed uses up no number.
    EXPECT_EQ(Take(), (Snapshot{0, 0, nullptr, 0}));

    form->Project->projectOpen = false;
    EXPECT_FALSE(Tiles().NewTileSet()); // no dialog: the scripted Ui would fail the test
    EXPECT_TRUE(ui.exceptions.empty());
}

TEST_F(TileSetTest, ProposedNamesKeepCountingThroughDeletions)
{
    const std::string path = Bmp("a.bmp", {.width = 8, .height = 8});
    std::string proposed;
    // The proposal is Count + 1. Here Count is 0, which gives TileSet1.
    AnswerDialog("A", "8", "8", path, &proposed);
    form->MenuFileNewTileSet->trigger();
    EXPECT_EQ(proposed, "TileSet1");
    Create("B", "8", "8", path);
    ui.AnswerMessage(MsgResult::Yes);
    form->MenuTilesDeleteSet->trigger();
    AnswerDialog("C", "8", "8", path, &proposed);
    form->ButtonNewTileSet->trigger();
    // A and B raised Count to 2 and deleting B did not lower it, so the proposal is TileSet3.
    // Counting the one record left would have given TileSet2.
    EXPECT_EQ(proposed, "TileSet3");
    EXPECT_EQ(Tiles().Count, 3);
}

// Each row: which of three tile sets is current when Delete Tile Set runs,
// and which becomes current. The three differ in layout size (1 x 1, 2 x 1,
// 3 x 2 tiles), so the strip must take the new current one's.
TEST_F(TileSetTest, DeletingMakesPredecessorOrElseSuccessorCurrent)
{
    const std::string paths[3] = {Bmp("a.bmp", {.width = 8, .height = 8}), Bmp("b.bmp", {.width = 16, .height = 8}),
                                  Bmp("c.bmp", {.width = 24, .height = 16})};
    // The middle set gives way to its predecessor 0, the first has none and gives way to its
    // successor 1, and the last gives way to its predecessor 1.
    for (const auto& [doomed, next] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{2, 1}}) {
        // Each pass starts from an empty chain, which also frees the names A, B and C. On the
        // first pass there is nothing to delete.
        Tiles().DeleteAllTileSets();
        Create("A", "8", "8", paths[0]);
        Create("B", "8", "8", paths[1]);
        Create("C", "8", "8", paths[2]);
        // Taken before the deletion so that the survivor can be recognised by address.
        // records[doomed] must not be followed once the command has run.
        const std::vector<TileSetRecord*> records = Records();
        // Creating C left it current, so the doomed set has to be shown first.
        Tiles().ShowTileSet(records[size_t(doomed)]->Tab, nullptr);
        ui.AnswerMessage(MsgResult::Yes);
        form->MenuTilesDeleteSet->trigger();

        ASSERT_EQ(Records().size(), 2u);
        EXPECT_EQ(Tiles().Current, records[size_t(next)]) << "deleting " << doomed;
        EXPECT_EQ(ContainerOf(form->DrawGrid2), records[size_t(next)]->Tab);
        EXPECT_EQ(form->PageControlTiles->ActivePage(), records[size_t(next)]->Tab);
        EXPECT_EQ(form->PageControlTiles->count(), 2);
        EXPECT_EQ(form->DrawGrid2->ColCount(), records[size_t(next)]->TilesAcross) << "deleting " << doomed;
        EXPECT_EQ(form->DrawGrid2->RowCount(), records[size_t(next)]->TilesDown) << "deleting " << doomed;
    }
    // One question for each pass: DeleteAllTileSets asks none.
    ASSERT_EQ(ui.boxes.size(), 3u);
    EXPECT_EQ(ui.boxes[0].text, "Are you sure you wish\nto delete the current Tileset?");
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Confirmation);
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNo);
}

TEST_F(TileSetTest, DeletingShowsTheNextTileSetAtItsOwnCellSize)
{
    Create("Small", "8", "8", Bmp("a.bmp", {.width = 8, .height = 8}));
    Create("Large", "16", "16", Bmp("b.bmp", {.width = 16, .height = 16}));
    // The strip starts at 3 * 16 = 48 for Large. Once that is deleted it must fall to 3 * 8 = 24
    // for Small, and the panel to 24 + 50 = 74.
    ASSERT_EQ(form->DrawGrid2->DefaultColWidth(), 48);
    ui.AnswerMessage(MsgResult::Yes);
    form->MenuTilesDeleteSet->trigger();
    ASSERT_EQ(Tiles().Current, Tiles().First.get());
    EXPECT_EQ(form->DrawGrid2->DefaultColWidth(), 24);
    EXPECT_EQ(form->DrawGrid2->DefaultRowHeight(), 24);
    EXPECT_EQ(Height(form->PanelBottom), 74);
}

// Tiles taller than the window may be: the strip keeps their cell size and
// scrolls, the panel holding it stays within half the window.
TEST_F(TileSetTest, TheBottomPanelStaysWithinHalfTheWindow)
{
    // A maximized window would not keep the size given next, and the limits below are reckoned
    // from a height of 558.
    form->setWindowState(Qt::WindowNoState);
    form->resize(777, 558);
    ChunkSpec fields;
    fields.tileHeight = 4096;
    const std::vector<uint8_t> chunk = MakeTileSetChunk(fields);
    ASSERT_TRUE(Load(chunk));
    // The cell keeps its full 3 * 4096 = 12288 pixels, while the panel stops at 558 / 2 = 279.
    EXPECT_EQ(form->DrawGrid2->DefaultRowHeight(), 3 * 4096);
    EXPECT_EQ(Height(form->PanelBottom), 558 / 2);

    Create("Small", "8", "64", Bmp("a.bmp", {.width = 8, .height = 64}));
    // 3 * 64 + 50 = 242 is under the limit of 279 and is used as it is. The next set would need 3
    // * 96 + 50 = 338 and is held to 279.
    EXPECT_EQ(Height(form->PanelBottom), 3 * 64 + 50);
    Create("Tall", "8", "96", Bmp("b.bmp", {.width = 8, .height = 96}));
    EXPECT_EQ(Height(form->PanelBottom), 558 / 2);
}

TEST_F(TileSetTest, DeletingTheLastTakesTheStripAway)
{
    Create("A", "8", "8", Bmp("a.bmp", {.width = 8, .height = 8}));
    Tiles().DeleteAllTileSets();
    EXPECT_EQ(Tiles().Current, nullptr);
    EXPECT_EQ(Tiles().First, nullptr);
    // The strip sits inside the tab of the current set. Qt deletes child widgets with their
    // parent, so the strip must leave the tab before the tab goes.
    EXPECT_EQ(ContainerOf(form->DrawGrid2), nullptr);
    EXPECT_EQ(form->PageControlTiles->count(), 0);
    // The counter stays at 1 though no set is left, which keeps later proposed names from
    // repeating.
    EXPECT_EQ(Tiles().Count, 1);
    EXPECT_FALSE(Tiles().DeleteTileSet(true)); // nothing to delete: no question
}

TEST_F(TileSetTest, AnsweringNoDeletesNothingButRedrawsTheGrids)
{
    Create("A", "8", "8", Bmp("a.bmp", {.width = 8, .height = 8}));
    // Qt sends paint events only to widgets on screen, so the window has to be exposed before
    // drawing can be counted.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // A map puts the map grid on screen.
    form->Maps->AddMap("M", 2, 2, nullptr);
    form->PageControl1->SetActivePage(form->TabSheetBrushes);
    SettlePainting();

    int drawn[3] = {0, 0, 0};
    // The handlers replace the grids' drawing and only count cells. g is captured by value because
    // each handler must keep its own index after the loop.
    DrawGrid* grids[3] = {form->DrawGrid1, form->DrawGrid2, form->DrawGrid3};
    for (int g = 0; g < 3; ++g)
        grids[g]->OnDrawCell = [&drawn, g](int, int, const Rect&, GridDrawState) { ++drawn[g]; };
    ui.AnswerMessage(MsgResult::No);
    form->MenuTilesDeleteSet->trigger();
    // Repaints are posted as events, so they have to be processed before the counters are read.
    QApplication::processEvents();

    EXPECT_NE(Tiles().Current, nullptr);
    EXPECT_EQ(form->PageControlTiles->count(), 1);
    for (int g = 0; g < 3; ++g)
        EXPECT_GT(drawn[g], 0) << "grid " << g + 1;
}

TEST_F(TileSetTest, RepeatedTilesAreRemovedAtOnceAndTheCommandReportsNothingMore)
{
    const auto p = Ramp(1);
    const auto q = Ramp(100);
    Create("S", "8", "8", Bmp("s.bmp", StripOf({p, q, MirrorLeftRight(p), p}, 4)));
    TileSetRecord* t = Tiles().Current;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->TileCount, 2);
    EXPECT_EQ(t->Images.Count(), 2);
    // The third position mirrors image 0 and carries the X flip bit; the fourth is a plain copy
    // and carries the duplicate bit alone.
    const std::vector<MapCell> expected = {{0, 0}, {1, 0}, {0, MapCell::DuplicateBit | MapCell::XFlipBit},
                                           {0, MapCell::DuplicateBit}};
    EXPECT_EQ(t->Cells, expected);
    EXPECT_TRUE(ui.boxes.empty()); // no message after creating

    // The cut already removed both repeats, so the command finds none but still shows its report,
    // which needs an answer.
    ui.AnswerMessage(MsgResult::Ok);
    form->RemoveDuplicateTiles1->trigger();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Duplicate Tiles Removed : 0\nTiles Remaining : 2");
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Information);
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(TileSetTest, HourglassIsGoneBeforeTheReportShows)
{
    Create("S", "8", "8", Bmp("s.bmp", StripOf({Ramp(1), Ramp(1)}, 2)));
    bool shown = false;
    // The callback runs while the report is up, the only moment when a cursor restored too late
    // would show. shown proves that the check took place at all.
    ui.AnswerMessage(MsgResult::Ok, [&shown] {
        shown = true;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    });
    form->RemoveDuplicateTiles1->trigger();
    EXPECT_TRUE(shown);
}

TEST_F(TileSetTest, ChunkRebuildsImagesFromTheBlocksOfUnmarkedPositions)
{
    ChunkSpec fields;
    fields.across = 5;
    fields.down = 4;
    fields.name = "Loaded";
    fields.palette[7] = {1, 2, 3, 4};
    // Only unmarked positions take the next image number. Position 3 gets image 2 because position
    // 2 is marked, and position 19 gets image 16, so 17 images are in use.
    int32_t next = 0;
    for (int pos = 0; pos < 20; ++pos) {
        const bool marked = pos == 2 || pos == 11 || pos == 17;
        fields.cells.push_back(marked ? MapCell{0, MapCell::DuplicateBit} : MapCell{next++, 0});
    }
    // Block k is filled with the value k, so an image tells which block it came from. Twenty
    // blocks are written but only the first 17 belong to images, which leaves three to spare.
    for (int k = 0; k < 20; ++k)
        fields.blocks.push_back(std::vector<uint8_t>(64, uint8_t(k)));
    const std::vector<uint8_t> chunk = MakeTileSetChunk(fields);
    Create("First", "16", "16", Bmp("a.bmp", {.width = 16, .height = 16}));

    ASSERT_TRUE(Load(chunk));
    TileSetRecord* t = Tiles().Current;
    ASSERT_EQ(Records().size(), 2u);
    EXPECT_EQ(Records()[1], t);
    EXPECT_EQ(Tiles().Count, 2);
    EXPECT_EQ(t->TileCount, 17);
    ASSERT_EQ(t->Images.Count(), 17);
    // Blocks follow image order, not position order: image 2 holds block 2 although it first
    // appears at position 3. Index 63 is the tile's last pixel.
    for (int k = 0; k < 17; ++k)
        EXPECT_EQ(t->Images.Pixels(k)[63], k) << k;
    EXPECT_EQ(t->Images.Palette()[7], (PaletteEntry{1, 2, 3, 4}));
    EXPECT_EQ(t->Cells, fields.cells);
    EXPECT_EQ(form->PageControlTiles->Caption(t->Tab), "Loaded");
    EXPECT_EQ(form->PageControlTiles->ActivePage(), t->Tab);
    EXPECT_EQ(ContainerOf(form->DrawGrid2), t->Tab);
    EXPECT_EQ(form->DrawGrid2->ColCount(), 5);
    EXPECT_EQ(form->DrawGrid2->DefaultColWidth(), 24);
    EXPECT_EQ(Height(form->PanelBottom), 74);

    // Switching back gives the strip the cell size of the tile set shown.
    Tiles().ShowTileSet(Records()[0]->Tab, nullptr);
    EXPECT_EQ(form->DrawGrid2->DefaultColWidth(), 48);
    EXPECT_EQ(Height(form->PanelBottom), 98);
    EXPECT_EQ(form->DrawGrid2->ColCount(), 1);
    EXPECT_EQ(Tiles().Current, Records()[0]);

    const Snapshot before = Take();
    std::string error;
    // Cutting off 3 * 64 bytes removes just the spare blocks. The one byte more comes out of the
    // 17th block and makes the chunk too short.
    EXPECT_FALSE(Load(chunk, chunk.size() - 64 * 3 - 1, &error));
    EXPECT_EQ(error, "Tile set chunk refused: its 17 pixel blocks run past its end.");
    EXPECT_EQ(Take(), before);
}

TEST_F(TileSetTest, RemoveDuplicatesReportsWhatItRemovedFromALoadedSet)
{
    ChunkSpec fields;
    fields.across = 4;
    fields.down = 1;
    // Each position claims an image of its own, although image 2 mirrors image 0 and image 3
    // copies it. The set therefore stays at 4 tiles until the command finds those two.
    fields.cells = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    fields.blocks = {Ramp(1), Ramp(100), MirrorLeftRight(Ramp(1)), Ramp(1)};
    const std::vector<uint8_t> chunk = MakeTileSetChunk(fields);
    ASSERT_TRUE(Load(chunk));
    EXPECT_EQ(Tiles().Current->TileCount, 4); // loading runs no scan

    ui.AnswerMessage(MsgResult::Ok);
    form->RemoveDuplicateTiles1->trigger();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Duplicate Tiles Removed : 2\nTiles Remaining : 2");
    EXPECT_EQ(Tiles().Current->TileCount, 2);
    EXPECT_EQ(Tiles().Current->Images.Count(), 2);
}

TEST_F(TileSetTest, ShowDuplicatesTogglesItsCheckMarkAndRedrawsTheStrip)
{
    Create("A", "8", "8", Bmp("a.bmp", {.width = 8, .height = 8}));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    SettlePainting();
    int drawn = 0;
    form->DrawGrid2->OnDrawCell = [&drawn](int, int, const Rect&, GridDrawState) { ++drawn; };

    EXPECT_FALSE(form->MenuViewShowDups->isChecked());
    // The mark starts off, so the first trigger sets it and the second clears it. drawn restarts
    // at 0 so that each change must cause its own redraw.
    for (const bool checked : {true, false}) {
        drawn = 0;
        form->MenuViewShowDups->trigger();
        QApplication::processEvents();
        EXPECT_EQ(form->MenuViewShowDups->isChecked(), checked);
        EXPECT_GT(drawn, 0) << "after checking " << checked;
    }
}

// A 32 x 16 bitmap cut into 16 x 8 tiles: 2 across, 2 down. Every pixel of
// a tile differs from the others of its tile row, and the lower tile row is
// the upper one shifted by 37, so each image shows exactly where its rows
// and columns were taken from.
TEST_F(TileSetTest, TwoByTwoLayoutOfSixteenByEightTilesTakesEachTileFromItsPlace)
{
    // Within a tile, 16 * row + column covers 0 to 127, and the right-hand tiles add 128. So (0,
    // 0) gives 0, (16, 0) gives 128 and (0, 8) gives 37; larger sums wrap at 256.
    const auto value = [](int x, int y) { return uint8_t(128 * (x / 16) + 16 * (y % 8) + x % 16 + 37 * (y / 8)); };
    BmpSpec bmp{.width = 32, .height = 16};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            bmp.pixels.push_back(value(x, y));
    Create("Layout", "16", "8", Bmp("layout.bmp", bmp));

    TileSetRecord* t = Tiles().Current;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->TilesAcross, 2);
    EXPECT_EQ(t->TilesDown, 2);
    ASSERT_EQ(t->Images.Count(), 4);
    ASSERT_EQ(t->Images.Width(), 16);
    ASSERT_EQ(t->Images.Height(), 8);
    // Images are numbered row by row, so image k starts at (k % 2 * 16, k / 2 * 8): image 3 at
    // (16, 8).
    for (int k = 0; k < 4; ++k) {
        const uint8_t* image = t->Images.Pixels(k);
        // Mismatches are summed so that a misplaced image fails once instead of once for each of
        // its 128 pixels.
        int wrong = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                wrong += image[y * 16 + x] != value(k % 2 * 16 + x, k / 2 * 8 + y);
        EXPECT_EQ(wrong, 0) << "image " << k;
    }
}
