/*
 * Builds one small project through the editor's own form, saves it, and then runs a table of user
 * actions, each against a freshly opened copy. A row pairs a setup with an edit and states whether
 * the edit should leave the project modified, which is read from the project's flag and from a
 * leading star in the window title. Dialogs and message boxes are answered from a queue, so an
 * answer has to be queued before the action that opens the box. The rows share one form, and
 * reopening a copy is what separates them.
 */
#include "dialogs/NewBrush.h"
#include "dialogs/NewMap.h"
#include "dialogs/NewTileset.h"
#include "editor/Brush.h"
#include "editor/Map.h"
#include "editor/Project.h"
#include "editor/Tile.h"
#include "support/BmpFixture.h"
#include "support/EditorFixture.h"
#include "support/Records.h"
#include "widgets/DrawGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

/// A saved project to edit: a tile set of two equal tiles, the 4 x 3 strip
/// tiles (current), a 6 x 4 numbered map and the named brush "b1" holding
/// the first two strip positions.
class ProjectModified : public EditorTest {
protected:
    void SetUp() override
    {
        // The base class runs first because the steps below already use the form, the temporary
        // directory and the answer queue.
        EditorTest::SetUp();
        // Added before the strip tiles, so these twins become the first tile set while the strip
        // stays current. The duplicate-removal row relies on this: it reaches the twins through
        // Tiles->First, and the row without a setup finds no duplicates in the strip.
        TestTileSet twins;
        twins.across = 2;
        twins.tiles = {std::vector<uint8_t>(64, 3), std::vector<uint8_t>(64, 3)};
        AddTestTileSet(*form, twins);
        StripTiles();
        NumberedMap(6, 4);
        // The user brush is filled first, since the named brush is made from what it holds.
        form->Brushes->UserBrush.SetCells(2, 1, {{0, 0}, {1, 0}});
        form->Brushes->AddNamed("b1");
        start = cwd.File("start.kro");
        // Save As asks for a file and then reports the save in a box, so both answers are queued
        // before the trigger.
        ui.AnswerFile(start);
        ui.AnswerMessage(MsgResult::Ok);
        form->MenuFileSaveAs->trigger();
        // Two different tiles: nothing for the duplicate removal to mark.
        std::vector<uint8_t> pixels(16 * 8);
        // Rows are 16 pixels wide: columns 0 to 7 get 1 and columns 8 to 15 get 2, and index 16
        // starts the next row with 1 again. Cut into 8 x 8 tiles, this gives two.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(i % 16 < 8 ? 1 : 2);
        WriteFile(cwd.File("tiles.bmp"), MakeBmp({.width = 16, .height = 8, .pixels = pixels}));
    }

    /// Opens a copy of the saved project, throwing the edits of the last
    /// one away.
    void OpenCopy(const std::string& name)
    {
        // Opening a copy keeps the saves made between setup and edit out of the start file, so a
        // later row begins from the same data.
        const std::string copy = cwd.File(name);
        fs::copy_file(start, copy, fs::copy_options::overwrite_existing);
        // The No is queued only when the project is modified, because an answer that no box takes
        // would remain in the queue and fail the Pending check in the test.
        if (form->Project->modified)
            ui.AnswerMessage(MsgResult::No);
        ui.AnswerFile(copy);
        form->MenuFileOpen->trigger();
        QApplication::processEvents();
    }

    void ChooseBrush(int entry)
    {
        // Setting the index from code does not emit QComboBox's activated signal as a user's
        // choice does, so the change handler is called directly.
        form->ComboBox1->setCurrentIndex(entry);
        form->ComboBox1Change();
    }

    std::string start;
};

} // namespace

// Every edit of maps, brushes, tile sets and collision codes marks the
// project; what changes nothing saved (a refused or unchanged edit, a grab,
// which goes into the user brush, the view) leaves it unmarked.
TEST_F(ProjectModified, EveryEditOfSavedDataMarksTheProject)
{
    struct Row {
        const char* what;
        std::function<void()> setup;
        std::function<void()> edit;
        bool marks;
    };
    // The helpers below return closures and do nothing when the table is built; the work happens
    // when the loop calls setup or edit. Rows that capture by reference use these local helpers,
    // which therefore have to outlive the table.
    auto none = [] {};
    auto trigger = [](QAction* a) { return [a] { a->trigger(); }; };
    auto answer = [this](MsgResult r, QAction* a) {
        return [this, r, a] {
            ui.AnswerMessage(r);
            a->trigger();
        };
    };
    auto select = [this](GridRect r) { return [this, r] { form->DrawGrid1->SetSelection(r); }; };
    auto brush = [this](int entry) { return [this, entry] { ChooseBrush(entry); }; };
    // The drag starts and ends on the same strip position, so it grabs a single tile.
    auto pickTile = [this](int c, int r) { return [this, c, r] { DragOnStrip(c, r, c, r); }; };
    auto newMap = [this](ModalResult result) {
        return [this, result] {
            // The fields are filled in for Cancel too, so the two New Map rows differ only in the
            // dialog's result. The reference cast throws if another dialog opens.
            ui.AnswerModal([result](QDialog& d) {
                auto& dialog = dynamic_cast<TDlgNewMap&>(d);
                dialog.Edit2->setText("2");
                dialog.Edit3->setText("2");
                return result;
            });
            form->MenuFileNewMap->trigger();
        };
    };
    const Row rows[] = {
        {"New Map", none, newMap(ModalResult::Ok), true},
        {"New Map cancelled", none, newMap(ModalResult::Cancel), false},
        {"Delete Map", none, answer(MsgResult::Yes, form->MenuMapDelete), true},
        {"Delete Map answered No", none, answer(MsgResult::No, form->MenuMapDelete), false},
        {"New TileSet", none,
         [this] {
             ui.AnswerModal([this](QDialog& d) {
                 auto& dialog = dynamic_cast<TDialogNewTileset&>(d);
                 dialog.Edit1->setText("8");
                 dialog.Edit2->setText("8");
                 dialog.Edit3->setText(QString::fromStdString(cwd.File("tiles.bmp")));
                 return ModalResult::Ok;
             });
             form->MenuFileNewTileSet->trigger();
         },
         true},
        {"Delete Tile Set", none, answer(MsgResult::Yes, form->MenuTilesDeleteSet), true},
        {"Delete Tile Set answered No", none, answer(MsgResult::No, form->MenuTilesDeleteSet), false},
        {"Remove Duplicate Tiles removing one",
         [this] { form->Tiles->ShowTileSet(form->Tiles->First->Tab, nullptr); },
         answer(MsgResult::Ok, form->RemoveDuplicateTiles1), true},
        {"Remove Duplicate Tiles finding none", none, answer(MsgResult::Ok, form->RemoveDuplicateTiles1), false},
        {"a strip grab with a named brush current", brush(1), pickTile(2, 0), false},
        {"a strip grab into the user brush", none, pickTile(2, 0), false},
        {"Copy with a named brush current", [&] { brush(1)(), select({1, 1, 2, 2})(); }, trigger(form->MenuEditCopy),
         false},
        {"Copy into the user brush", select({1, 1, 2, 2}), trigger(form->MenuEditCopy), false},
        {"Create a brush", pickTile(0, 0),
         [this] {
             ui.AnswerModal([](QDialog& d) {
                 dynamic_cast<TDlgNewBrush&>(d).Edit1->setText("b2");
                 return ModalResult::Ok;
             });
             form->ButtonCreateBrush->click();
         },
         true},
        {"Delete a brush", brush(1),
         [this] {
             ui.AnswerMessage(MsgResult::Yes);
             form->ButtonBrushDelete->click();
         },
         true},
        {"Paste changing cells", [&] { pickTile(3, 0)(), select({1, 1, 1, 1})(); }, trigger(form->MenuEditPaste), true},
        {"Paste of the cells already there", [&] { select({1, 1, 1, 1})(), form->MenuEditCopy->trigger(); },
         trigger(form->MenuEditPaste), false},
        {"a paint stroke", pickTile(0, 0),
         [this] {
             Press(2, 2);
             MoveTo(3, 2);
             Release(3, 2);
         },
         true},
        {"Clear Map", none, trigger(form->MenuMapClearMap), true},
        {"Block HFlip", select({1, 1, 2, 1}), trigger(form->MenuEditBlockHFlip), true},
        {"Block VFlip", select({1, 1, 2, 1}), trigger(form->MenuEditBlockVFlip), true},
        {"Undo after an edit",
         [&] {
             // The loop saves this stroke before the edit runs, so the undo moves the map away
             // from its saved state and has to mark the project.
             pickTile(0, 0)();
             Press(2, 2);
             Release(2, 2);
         },
         trigger(form->MenuEditUndo), true},
        {"Undo with nothing to undo", none, trigger(form->ButtonUndo), false},
        {"Set Collision on map cells", select({1, 1, 2, 2}), trigger(form->PUSetCollision), true},
        {"Clr Collision on cells with a code", [&] { select({1, 1, 2, 2})(), form->PUSetCollision->trigger(); },
         trigger(form->PUClrCollision), true},
        {"Clr Collision on cells without a code", select({1, 1, 2, 2}), trigger(form->PUClrCollision), false},
        {"Set Collision on tiles", [this] { form->DrawGrid2->SetSelection({0, 0, 1, 0}); },
         trigger(form->PUTSetCollision), true},
        {"Clr Collision on tiles with a code",
         [this] {
             // The code set here is saved before the edit, so the mark can only come from clearing
             // it.
             form->DrawGrid2->SetSelection({0, 0, 1, 0});
             form->PUTSetCollision->trigger();
         },
         trigger(form->PUTClrCollision), true},
        {"Clr Collision on tiles without a code", [this] { form->DrawGrid2->SetSelection({0, 0, 1, 0}); },
         trigger(form->PUTClrCollision), false},
        {"the view: zoom, grid lines, duplicates",
         none,
         [this] {
             form->MenuViewZoomIn->trigger();
             form->MenuViewMapGrid->trigger();
             form->MenuViewShowDups->trigger();
         },
         false},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        OpenCopy("row" + std::to_string(++n) + ".kro");
        // A fatal check, as a project already marked after opening would make the row's result
        // meaningless.
        ASSERT_FALSE(form->Project->modified);
        row.setup();
        // A setup that edits is saved, so that only the edit under test counts.
        if (form->Project->modified) {
            ui.AnswerMessage(MsgResult::Ok);
            form->MenuFileSave->trigger();
        }
        ASSERT_FALSE(form->Project->modified);
        // Taken after the setup and its save, while the title has no star, so the comparison below
        // isolates what the edit adds.
        const std::string caption = form->windowTitle().toStdString();
        row.edit();
        EXPECT_EQ(form->Project->modified, row.marks);
        EXPECT_EQ(form->windowTitle().toStdString(), row.marks ? "*" + caption : caption);
        // A leftover answer means an expected box never appeared, and it could answer a box of the
        // next row. This also shows that the rows answered No really were asked.
        ASSERT_EQ(ui.Pending(), 0u);
    }
}
