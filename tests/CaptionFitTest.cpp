// Every caption of the dialogs and of the Collision tab shown whole in the
// desktop's own font: the fixed positions must leave each text its room.

#include "app/About.h"
#include "dialogs/NewBrush.h"
#include "dialogs/NewMap.h"
#include "dialogs/NewTileset.h"
#include "support/Fixtures.h"
#include "support/TextFit.h"
#include "widgets/PageControl.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <functional>
#include <memory>

namespace {

using CaptionFit = FormTest;

using Strings = std::vector<std::string>;

/// Shows widget as the user sees it and lists what it clips.
Strings ClippedWhenShown(QWidget& widget)
{
    widget.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
    return ClippedCaptions(widget);
}

} // namespace

TEST_F(CaptionFit, EveryDialogShowsItsCaptionsWhole)
{
    const std::pair<const char*, std::function<std::unique_ptr<QDialog>()>> dialogs[] = {
        {"New Tileset", [] { return std::make_unique<TDialogNewTileset>("TileSet1"); }},
        {"New Map", [] { return std::make_unique<TDlgNewMap>("Map_1"); }},
        {"New Brush", [] { return std::make_unique<TDlgNewBrush>(); }},
        {"About", [] { return std::make_unique<TAboutBox>(); }},
    };
    for (const auto& [name, make] : dialogs) {
        const std::unique_ptr<QDialog> dialog = make();
        EXPECT_EQ(ClippedWhenShown(*dialog), Strings{}) << name;
    }
}

TEST_F(CaptionFit, TheRightPanelsTabsShowTheirCaptionsWhole)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    for (QWidget* tab : {form->TabSheetCollision, form->TabSheetBrushes}) {
        form->PageControl1->SetActivePage(tab);
        EXPECT_EQ(ClippedCaptions(*tab), Strings{}) << tab->objectName().toStdString();
    }
}

// The check itself: a label cut short, a label a later sibling covers, and
// a check box whose caption runs past it are each found.
TEST_F(CaptionFit, ClippedCoveredAndCutCaptionsAreFound)
{
    QWidget window;
    window.resize(300, 100);
    auto* cut = new QLabel("A caption far too long for its label", &window);
    cut->setObjectName("cut");
    cut->setGeometry(0, 0, 40, 30);
    auto* covered = new QLabel("Covered", &window);
    covered->setObjectName("covered");
    covered->setGeometry(0, 40, 100, 30);
    auto* cover = new QWidget(&window);
    cover->setObjectName("cover");
    cover->setGeometry(10, 40, 50, 30);
    auto* fine = new QLabel("Fine", &window);
    fine->setObjectName("fine");
    fine->setGeometry(200, 0, 100, 30);
    auto* box = new QCheckBox("A check box caption", &window);
    box->setObjectName("box");
    box->setGeometry(200, 40, 60, 20);
    const Strings found = ClippedWhenShown(window);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].rfind("cut 'A caption far too long for its label': needs ", 0), 0u) << found[0];
    EXPECT_EQ(found[1], "covered 'Covered': covered by cover");
    EXPECT_EQ(found[2].rfind("box 'A check box caption': needs ", 0), 0u) << found[2];
}
