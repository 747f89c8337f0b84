#include "widgets/PageControl.h"

#include "widgets/Handler.h"

#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

PageControl::PageControl(QWidget* parent) : QTabWidget(parent)
{
    connect(this, &QTabWidget::currentChanged, this, [this] {
        if (OnChange)
            RunHandler(OnChange);
    });
}

QWidget* PageControl::AddSheet(const std::string& caption) { return InsertSheet(count(), caption); }

QWidget* PageControl::InsertSheet(int index, const std::string& caption)
{
    const QSignalBlocker block(this);
    QWidget* keep = currentWidget();
    auto* sheet = new QWidget;
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    insertTab(index, sheet, QString::fromStdString(caption));
    if (keep)
        setCurrentWidget(keep);
    return sheet;
}

void PageControl::DeleteSheet(QWidget* sheet)
{
    const QSignalBlocker block(this);
    const int index = indexOf(sheet);
    if (index >= 0)
        removeTab(index);
    delete sheet;
}

void PageControl::SetActivePage(QWidget* sheet)
{
    const QSignalBlocker block(this);
    if (indexOf(sheet) >= 0)
        setCurrentWidget(sheet);
}

std::string PageControl::Caption(QWidget* sheet) const
{
    const int index = indexOf(sheet);
    return index < 0 ? std::string() : tabText(index).toStdString();
}

void PageControl::BeginUpdate()
{
    // A hidden tab bar only notes that its layout is out of date; shown
    // again, it lays all its tabs out at once.
    if (updating_++ == 0) {
        barWasHidden_ = tabBar()->isHidden();
        tabBar()->hide();
    }
}

void PageControl::EndUpdate()
{
    if (--updating_ == 0 && !barWasHidden_)
        tabBar()->show();
}
