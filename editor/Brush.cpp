#include "editor/Brush.h"

#include "dialogs/NewBrush.h"
#include "editor/Map.h"
#include "editor/Project.h"
#include "editor/Tile.h"
#include "model/MapEdit.h"
#include "model/MapTools.h"
#include "model/Names.h"
#include "widgets/DrawGrid.h"
#include "widgets/EntryDialog.h"
#include "widgets/Ui.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <vector>

KRBrush* gBrush = nullptr;

namespace {

using BrushPresence = RecordPresence<KRBrush, BrushRecord, &KRBrush::TakeNamed, &KRBrush::PutNamed>;

} // namespace

KRBrush::KRBrush(const EditorControls& controls) : Controls(controls) { gBrush = this; }

KRBrush::~KRBrush() { gBrush = nullptr; }

void KRBrush::Grab(DrawGrid* grid)
{
    BrushRecord& target = GrabTarget();
    if (grid == Controls.DrawGrid1) {
        const MapRecord* map = gMap->Current;
        if (!map)
            return;
        GrabFromMap(target, *map, Controls.MenuViewMapBorder->isChecked(), grid->Selection());
    } else if (grid == Controls.DrawGrid2) {
        const TileSetRecord* tiles = gTile->Current;
        if (!tiles)
            return;
        GrabFromTileSet(target, *tiles, grid->Selection());
    } else {
        return;
    }
    Current = &target;
    MirrorComboBox();

    Controls.MenuEditMapBlock->setChecked(false);
    Controls.ButtonBrushSelOn->setChecked(false);
    Controls.DrawGrid1->viewport()->setCursor(Qt::PointingHandCursor);
    FitView();
    // New cells in a brush of the same size change no count of the view.
    Controls.DrawGrid3->Invalidate();
}

std::optional<GridRect> KRBrush::Paste()
{
    MapRecord* map = gMap->Current;
    if (!map || !Current)
        return std::nullopt;
    return PasteBrush(*Current, *map, Controls.MenuViewMapBorder->isChecked(), Controls.DrawGrid1->Selection());
}

std::optional<GridRect> KRBrush::Fill(MapRecord& map, bool border, int col, int row)
{
    if (!Current)
        return std::nullopt;
    std::optional<GridRect> within;
    if (Controls.MenuEditMapBlock->isChecked())
        within = Controls.DrawGrid1->Selection();
    return FillRegion(*Current, map, border, col, row, within);
}

void KRBrush::PickCell(int col, int row)
{
    const MapRecord* map = gMap->Current;
    if (!map || CellIndex(*map, Controls.MenuViewMapBorder->isChecked(), col, row) < 0)
        return;
    GrabFromMap(UserBrush, *map, Controls.MenuViewMapBorder->isChecked(), {col, row, col, row});
    Current = &UserBrush;
    MirrorComboBox();
    FitView();
    Controls.DrawGrid3->Invalidate();
}

std::unique_ptr<BrushRecord> KRBrush::TakeNamed(BrushRecord* brush)
{
    Current = brush;
    std::unique_ptr<BrushRecord> taken = TakeCurrent();
    MirrorComboBox();
    FitView();
    Controls.DrawGrid3->Invalidate();
    return taken;
}

void KRBrush::PutNamed(size_t position, std::unique_ptr<BrushRecord> brush)
{
    InsertNamed(position, std::move(brush));
    MirrorComboBox();
    FitView();
    Controls.DrawGrid3->Invalidate();
}

void KRBrush::FitView()
{
    const TileSetRecord* tiles = gTile->Current;
    if (!Current || !tiles)
        return;
    DrawGrid* view = Controls.DrawGrid3;
    // Twice the tile size whatever Brush View Scaled shows: a grab while the
    // view is unscaled shows each tile in the top-left quarter of its cell.
    view->SetDefaultColWidth(2 * tiles->TileWidth);
    view->SetDefaultRowHeight(2 * tiles->TileHeight);
    view->SetColCount(Current->Width);
    view->SetRowCount(Current->Height);
}

void KRBrush::SelectFromList()
{
    QComboBox* combo = Controls.ComboBox1;
    const int entry = combo->currentIndex();
    if (entry < 0)
        return;
    if (entry == 0) {
        Current = &UserBrush;
    } else {
        // The entry's name as the brush keeps it: a name that is no UTF-8
        // would not come back through the combo box's text unchanged.
        const std::vector<const BrushRecord*> named = Named();
        if (size_t(entry - 1) >= named.size())
            return;
        Current = FindNamed(named[size_t(entry - 1)]->Name);
    }
    // Of two brushes of one name the first becomes current, and the combo
    // box shows its entry, so that Delete removes the entry of the brush it
    // removes.
    MirrorComboBox();
    FitView();
    Controls.DrawGrid3->Invalidate();
}

void KRBrush::AddNamed(const std::string& name)
{
    AppendNamed(name);
    MirrorComboBox();
    // The new brush is a copy of the user brush, which the view does not
    // show while a named brush is current.
    FitView();
    Controls.DrawGrid3->Invalidate();
}

void KRBrush::CreateNamed()
{
    if (!Current)
        return;
    TDlgNewBrush dialog;
    // The name is compared as it will be kept, so that two long names that
    // differ only past the cut are not both accepted. A refused name keeps
    // the dialog open and says why.
    const auto name = [&] { return CutName(dialog.Edit1->text().toStdString(), BrushRecord::MaxNameLength); };
    dialog.CheckEntries = [&] {
        const std::string typed = name();
        if (typed.empty())
            return EntryDialog::RefuseEntry(dialog.Edit1, "New Brush Name : the name is empty.\nGive the brush a name "
                                                          "to keep it under in the project.");
        if (!AcceptsName(typed))
            return EntryDialog::RefuseEntry(dialog.Edit1, "New Brush Name : '" + typed +
                                                              "' names a brush already.\nGive a name no brush has; "
                                                              "letter case counts.");
        return true;
    };
    try {
        if (CurrentUi().ShowModal(dialog) != ModalResult::Ok)
            return;
    } catch (...) {
        // An error while the dialog is shown counts as Cancel.
        return;
    }
    if (!dialog.EntriesTaken())
        return;
    AddNamed(name());
    EditStep step;
    step.Caption = "New Brush";
    step.Actions.push_back(std::make_unique<BrushPresence>(*this, Current, true, nullptr, PositionOf(Current)));
    gProject->PushStep(std::move(step));
}

void KRBrush::DeleteCurrent(bool ask)
{
    if (!Current || Current == &UserBrush)
        return;
    if (ask && CurrentUi().MessageBox(MsgKind::Confirmation, "Are you sure you wish\nto delete the current brush?",
                                      MsgButtons::YesNo) != MsgResult::Yes)
        return;
    BrushRecord* brush = Current;
    const size_t position = PositionOf(brush);
    EditStep step;
    step.Caption = "Delete Brush";
    step.Actions.push_back(std::make_unique<BrushPresence>(*this, brush, false, TakeNamed(brush), position));
    gProject->PushStep(std::move(step));
}

void KRBrush::Deselect()
{
    Current = nullptr;
    MirrorComboBox();
    FitView();
    Controls.DrawGrid3->Invalidate();
}

void KRBrush::Clear()
{
    Reset();
    MirrorComboBox();
    Controls.DrawGrid3->Invalidate();
}

void KRBrush::MirrorComboBox()
{
    QComboBox* combo = Controls.ComboBox1;
    const QSignalBlocker quiet(combo);
    QStringList entries{QString::fromUtf8(UserBrushName.data(), qsizetype(UserBrushName.size()))};
    for (const BrushRecord* b : Named())
        entries.push_back(QString::fromStdString(b->Name));
    for (int i = 0; i < entries.size(); ++i) {
        if (i >= combo->count())
            combo->addItem(entries[i]);
        else if (combo->itemText(i) != entries[i])
            combo->setItemText(i, entries[i]);
    }
    while (combo->count() > entries.size())
        combo->removeItem(combo->count() - 1);
    combo->setCurrentIndex(EntryOf(Current));
}
