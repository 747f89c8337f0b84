#include "widgets/PageControl.h"

#include "widgets/Handler.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

/// The tab bar: while pages come and go in a batch, it sizes every tab as
/// one pixel instead of measuring its caption. Qt lays the whole bar out on
/// every insert and removal, whether the bar is shown or not, so a batch of
/// n pages would measure n * n captions; the real layout is made once, at
/// the end of the batch.
class PageControl::Bar final : public QTabBar {
public:
    explicit Bar(QWidget* parent) : QTabBar(parent) {}
    bool holding = false;

protected:
    QSize tabSizeHint(int index) const override { return holding ? QSize(1, 1) : QTabBar::tabSizeHint(index); }
    QSize minimumTabSizeHint(int index) const override
    {
        return holding ? QSize(1, 1) : QTabBar::minimumTabSizeHint(index);
    }
};

PageControl::PageControl(QWidget* parent) : QTabWidget(parent), bar_(new Bar(this))
{
    // As QTabWidget sets up the bar it makes itself.
    bar_->setObjectName("qt_tabwidget_tabbar");
    bar_->setDrawBase(false);
    setTabBar(bar_);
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
        barWasHidden_ = bar_->isHidden();
        bar_->hide();
        bar_->holding = true;
    }
}

void PageControl::EndUpdate()
{
    if (--updating_ != 0)
        return;
    bar_->holding = false;
    // A font change is what makes the bar forget its measures and lay out
    // again (at once if shown, when next shown if not).
    QEvent remeasure(QEvent::FontChange);
    QCoreApplication::sendEvent(bar_, &remeasure);
    if (!barWasHidden_)
        bar_->show();
}
