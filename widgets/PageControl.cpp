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

    /// Holding, the bar keeps the size it has, so that the pages around it
    /// stay where they are.
    void Hold(bool hold)
    {
        if (hold) {
            heldSize_ = QTabBar::sizeHint();
            heldMinimum_ = QTabBar::minimumSizeHint();
        }
        holding_ = hold;
    }
    QSize sizeHint() const override { return holding_ ? heldSize_ : QTabBar::sizeHint(); }
    QSize minimumSizeHint() const override { return holding_ ? heldMinimum_ : QTabBar::minimumSizeHint(); }

protected:
    QSize tabSizeHint(int index) const override { return holding_ ? QSize(1, 1) : QTabBar::tabSizeHint(index); }
    QSize minimumTabSizeHint(int index) const override
    {
        return holding_ ? QSize(1, 1) : QTabBar::minimumTabSizeHint(index);
    }

private:
    bool holding_ = false;
    QSize heldSize_;
    QSize heldMinimum_;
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

QWidget* PageControl::AddSheet(const std::string& caption) { return InsertSheet(LiveCount(), caption); }

QWidget* PageControl::InsertSheet(int index, const std::string& caption)
{
    const QSignalBlocker block(this);
    if (index < 0 || index > LiveCount())
        index = LiveCount();
    if (index == LiveCount() && !spares_.empty()) {
        QWidget* sheet = spares_.front();
        spares_.erase(spares_.begin());
        // The same caption again (a project opened over itself) leaves the
        // tab as it is: a new text lays the bar out.
        if (const QString text = QString::fromStdString(caption); tabText(index) != text)
            setTabText(index, text);
        return sheet;
    }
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
    if (updating_ > 0 && index >= 0 && index == LiveCount() - 1) {
        spares_.insert(spares_.begin(), sheet);
        return;
    }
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

bool PageControl::event(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::LayoutRequest && type != QEvent::Resize && type != QEvent::Show)
        return QTabWidget::event(event);
    // Qt lays the bar and the pages out again and repaints the whole control,
    // and all beneath it, whenever the bar asks: the same sizes give the same
    // layout, so that is left out. A resize or a show lays out as it must.
    const QSize bar = bar_->sizeHint();
    const QSize barMinimum = bar_->minimumSizeHint();
    if (type == QEvent::LayoutRequest && size() == laidOutSize_ && bar == laidOutBar_ &&
        barMinimum == laidOutBarMinimum_)
        return true;
    const bool done = QTabWidget::event(event);
    laidOutSize_ = size();
    laidOutBar_ = bar;
    laidOutBarMinimum_ = barMinimum;
    return done;
}

std::string PageControl::Caption(QWidget* sheet) const
{
    const int index = indexOf(sheet);
    return index < 0 ? std::string() : tabText(index).toStdString();
}

void PageControl::BeginUpdate()
{
    if (updating_++ == 0)
        bar_->Hold(true);
}

void PageControl::EndUpdate()
{
    if (--updating_ != 0)
        return;
    if (!spares_.empty()) {
        const QSignalBlocker block(this);
        // From the last one on, with a page active that stays (the first
        // when a spare is): the active tab moves once at most.
        if (indexOf(currentWidget()) >= LiveCount())
            setCurrentIndex(0);
        for (auto spare = spares_.rbegin(); spare != spares_.rend(); ++spare) {
            removeTab(indexOf(*spare));
            delete *spare;
        }
        spares_.clear();
    }
    bar_->Hold(false);
    // A font change is what makes the bar forget its measures and lay out
    // again (at once if shown, when next shown if not).
    QEvent remeasure(QEvent::FontChange);
    QCoreApplication::sendEvent(bar_, &remeasure);
}
