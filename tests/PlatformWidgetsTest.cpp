/*
 * Drives the widget helpers with real Qt widgets and actions and reads the outcome from counters
 * the handlers raise, from visibility flags and from tab geometry. Each case builds its own
 * widgets, so no state passes from one to the next. Layout and showing are settled by Qt's event
 * loop, which is why sizes and visibility are read after processEvents. The batch cases hold a
 * page control between BeginUpdate and EndUpdate and check that the tabs, pages and widgets come
 * out as expected afterwards.
 */
#include "widgets/Controls.h"
#include "support/ScriptedUi.h"
#include "widgets/PageControl.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QMenu>
#include <QMenuBar>
#include <QMainWindow>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(ConnectAction, RunsOnlyWhileTheActionAndItsMenusAreEnabled)
{
    QMainWindow window;
    QMenu* top = window.menuBar()->addMenu("&File");
    QMenu* sub = top->addMenu("&Export");
    QAction* item = sub->addAction("&Tiles");
    int calls = 0;
    ConnectAction(item, [&] { ++calls; });

    item->trigger();
    EXPECT_EQ(calls, 1);
    // Disabling a menu's own action leaves the items inside enabled, and Qt would still run them
    // on trigger(). The handler stays quiet only if the connection looks at the menus above the
    // item as well.
    sub->menuAction()->setEnabled(false);
    item->trigger();
    // Now the outer menu alone is off, two levels above the item, so looking at the direct parent
    // is not enough. The count is read once for both triggers and must still be 1.
    top->menuAction()->setEnabled(false);
    sub->menuAction()->setEnabled(true);
    item->trigger();
    EXPECT_EQ(calls, 1);
    top->menuAction()->setEnabled(true);
    item->setEnabled(false);
    item->trigger();
    EXPECT_EQ(calls, 1);
}

TEST(ConnectAction, CheckableActionsShowTheirStateBeforeTheClick)
{
    QAction action("&Map Guide");
    action.setCheckable(true);
    action.setChecked(true);
    bool seen = false;
    // Qt flips a checkable action before it emits triggered. Here that would turn true into false,
    // the handler would see false and its own toggle would end at true. Seeing true and ending at
    // false shows that the flip is undone before the handler runs.
    ConnectAction(&action, [&] {
        seen = action.isChecked();
        action.setChecked(!action.isChecked());
    });
    action.trigger();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(action.isChecked()) << "toggled once, by the handler";
}

TEST(ConnectAction, AnExceptionGoesToTheExceptionBoxAndTheProgramGoesOn)
{
    ScriptedUi ui;
    QAction action("x");
    ConnectAction(&action, [] { throw std::runtime_error("'ab' is not a valid integer value"); });
    // Announced before the trigger, since the handler throws inside trigger(). The exception must
    // not travel on through Qt's signal code, and its text must arrive unchanged.
    ui.ExpectException();
    action.trigger();
    ASSERT_EQ(ui.exceptions.size(), 1u);
    EXPECT_EQ(ui.exceptions[0], "'ab' is not a valid integer value");
}

TEST(MoveOnto, FillsTheContainerAndKeepsTheVisibleFlag)
{
    // The control is declared after both containers and so is destroyed before them; a parent
    // destroyed first would try to delete a widget that lives on the stack.
    QWidget a, b;
    a.resize(200, 100);
    b.resize(300, 50);
    QWidget control;
    // Cleared before the move: showing the container later must not bring up a control whose own
    // flag is off.
    SetVisibleFlag(&control, false);
    MoveOnto(&control, &a);
    EXPECT_EQ(ContainerOf(&control), &a);
    a.show();
    QApplication::processEvents();
    EXPECT_FALSE(control.isVisible());
    SetVisibleFlag(&control, true);
    QApplication::processEvents();
    EXPECT_EQ(control.size(), a.size());

    // Off any container the control is hidden but keeps its flag. A QWidget without a parent is a
    // window, so isWindow() being false means that it has not become a stray top-level window.
    MoveOnto(&control, nullptr);
    EXPECT_EQ(ContainerOf(&control), nullptr);
    EXPECT_FALSE(control.isVisible());
    EXPECT_TRUE(IsVisibleFlag(&control));
    EXPECT_FALSE(control.isWindow());

    // No call sets the flag again: the one kept while the control was off its container makes it
    // visible here, at the size of b.
    MoveOnto(&control, &b);
    b.show();
    QApplication::processEvents();
    EXPECT_TRUE(control.isVisible());
    EXPECT_EQ(control.size(), b.size());
    MoveOnto(&control, nullptr);
}

TEST(PageControl, ChangeFiresOnlyOnAUsersPick)
{
    PageControl pages;
    int changes = 0;
    pages.OnChange = [&] { ++changes; };
    QWidget* a = pages.AddSheet("A");
    QWidget* b = pages.AddSheet("B");
    QWidget* c = pages.AddSheet("C");
    // Setting the page, deleting the active one and setting another all change the current tab
    // from code, and none of them may count as a change.
    pages.SetActivePage(c);
    pages.DeleteSheet(c);
    pages.SetActivePage(a);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(pages.Caption(b), "B");

    pages.resize(300, 200);
    pages.show();
    QApplication::processEvents();
    // With C deleted and A active, tab 1 is B, so this click is a real change of page.
    QTest::mouseClick(pages.tabBar(), Qt::LeftButton, {}, pages.tabBar()->tabRect(1).center());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(pages.ActivePage(), b);
}

// Pages added and removed in a batch end with the tab bar a control that
// got them one by one shows: the same tab sizes and places, shown or not
// while the batch ran.
TEST(PageControl, ABatchLaysTheTabsOutAsOneByOne)
{
    for (const bool shownDuring : {true, false}) {
        SCOPED_TRACE(shownDuring);
        PageControl single;
        PageControl batch;
        for (PageControl* pages : {&single, &batch}) {
            pages->resize(400, 200);
            if (shownDuring)
                pages->show();
        }
        // Captions run from one to seven letters plus a number, such as W0, WWWWWWW6 and W7, so
        // the tabs differ in width. The sheet deleted last stands first, which shifts the other
        // twenty.
        const auto fill = [](PageControl& pages) {
            QWidget* gone = pages.AddSheet("Removed again");
            for (int i = 0; i < 20; ++i)
                pages.SetActivePage(pages.AddSheet(std::string(size_t(i % 7 + 1), 'W') + std::to_string(i)));
            pages.DeleteSheet(gone);
        };
        fill(single);
        // Begun twice and ended twice: batches nest.
        batch.BeginUpdate();
        batch.BeginUpdate();
        fill(batch);
        batch.EndUpdate();
        batch.EndUpdate();
        single.show();
        batch.show();
        QApplication::processEvents();
        ASSERT_EQ(batch.count(), 20);
        EXPECT_EQ(batch.tabBar()->geometry(), single.tabBar()->geometry());
        EXPECT_EQ(batch.currentIndex(), single.currentIndex());
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(batch.tabBar()->tabRect(i), single.tabBar()->tabRect(i)) << i;
            // Equal rectangles alone would also hold if both tab bars had collapsed.
            EXPECT_GT(batch.tabBar()->tabRect(i).width(), 20) << i;
        }
    }
}

// All pages deleted from the last one on and others added in a batch: the
// new pages take the old widgets over in order, the pages stay where they
// are while the batch runs, and the widgets left over are destroyed at its
// end.
TEST(PageControl, ABatchReplacingThePagesReusesTheirWidgets)
{
    // Fewer pages than the five old ones, just as many, and more.
    for (const int added : {3, 5, 7}) {
        SCOPED_TRACE(added);
        PageControl pages;
        pages.resize(400, 200);
        // A QPointer turns null when its widget is destroyed, which tells a reused widget from a
        // spare one afterwards.
        std::vector<QPointer<QWidget>> old;
        for (int i = 0; i < 5; ++i)
            old.emplace_back(pages.AddSheet("Page " + std::to_string(i)));
        pages.SetActivePage(old[4]);
        pages.show();
        QApplication::processEvents();
        const QRect place = pages.currentWidget()->geometry();

        pages.BeginUpdate();
        for (int i = 4; i >= 0; --i)
            pages.DeleteSheet(old[size_t(i)]);
        std::vector<QWidget*> now;
        for (int i = 0; i < added; ++i)
            now.push_back(pages.AddSheet(i == 1 ? "Page 1" : "New " + std::to_string(i)));
        pages.SetActivePage(now.back());
        // Events are handled inside the batch on purpose, so that a pending layout would get its
        // chance to move the page.
        QApplication::processEvents();
        EXPECT_EQ(pages.currentWidget()->geometry(), place) << "the pages do not move in the batch";
        pages.EndUpdate();
        QApplication::processEvents();

        ASSERT_EQ(pages.count(), added);
        for (int i = 0; i < added; ++i) {
            EXPECT_EQ(pages.widget(i), now[size_t(i)]);
            EXPECT_EQ(pages.Caption(now[size_t(i)]), i == 1 ? "Page 1" : "New " + std::to_string(i));
            if (i < 5)
                EXPECT_EQ(now[size_t(i)], old[size_t(i)].data()) << "page " << i << " reused";
        }
        for (int i = added; i < 5; ++i)
            EXPECT_TRUE(old[size_t(i)].isNull()) << "spare " << i << " destroyed";
        EXPECT_EQ(pages.ActivePage(), now.back());
        EXPECT_GT(pages.tabBar()->tabRect(added - 1).width(), 20);
    }
}

TEST(OnMousePress, ReachesTheHandlerAlsoOnAnAlreadyCheckedButton)
{
    QWidget panel;
    auto* button = new QRadioButton(&panel);
    button->setGeometry(0, 0, 14, 14);
    button->setChecked(true);
    int presses = 0;
    // Clicking a radio button that is already checked toggles nothing, and a right click is no
    // click to Qt, yet both must count as presses.
    OnMousePress(button, [&] { ++presses; });
    panel.show();
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(7, 7));
    QTest::mouseClick(button, Qt::RightButton, {}, QPoint(7, 7));
    EXPECT_EQ(presses, 2);
    // Unchecked first, so that Space has a selection to make.
    button->setChecked(false);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(presses, 2) << "keyboard selection is not a press";
}
