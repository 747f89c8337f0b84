/*
 * Moves controls between containers without losing whether each is meant to show, and hangs mouse
 * and action handlers on widgets. The wish to show is kept in a dynamic property of the control,
 * read before a move and written back after it. The mouse hooks are event filters owned by the
 * widget they watch, so they see its events first and go when it goes. Press, wheel and action
 * handlers run through RunHandler, while the test of KeepOffOnRelease is called directly.
 */
#include "widgets/Controls.h"

#include "widgets/Handler.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QLayout>
#include <QMenu>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>

namespace {

const char* const VisibleFlag = "karoVisible";

// Controls taken off every parent wait here, hidden, so that they keep an
// owner and never become windows of their own.
QWidget* Parking()
{
    // Made on first use, because a QWidget can only be created once the application object exists.
    static QWidget* parking = [] {
        auto* w = new QWidget;
        w->setAttribute(Qt::WA_DontShowOnScreen);
        w->hide();
        return w;
    }();
    return parking;
}

// Qt reports the second press of a quick pair as a double click instead of a press, so both types
// count. The event then goes on to the widget.
class PressFilter : public QObject {
public:
    PressFilter(QObject* parent, std::function<void()> handler) : QObject(parent), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            RunHandler(handler_);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> handler_;
};

// Runs before the button handles the release. A button that is no longer down ignores it, so it
// neither clicks nor checks itself. The cast holds because the filter is installed only on its own
// button.
class ReleaseFilter : public QObject {
public:
    ReleaseFilter(QAbstractButton* button, std::function<bool()> off) : QObject(button), off_(std::move(off)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && off_())
            static_cast<QAbstractButton*>(watched)->setDown(false);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> off_;
};

// Hands the whole steps of Ctrl + wheel turns to a handler and keeps those
// turns from scrolling.
class CtrlWheelFilter : public QObject {
public:
    CtrlWheelFilter(QObject* parent, std::function<void(int, QPoint)> handler)
        : QObject(parent), handler_(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return QObject::eventFilter(watched, event);
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (!(wheel->modifiers() & Qt::ControlModifier))
            return QObject::eventFilter(watched, event);
        // Fine-grained wheels send parts of a step; a whole one is 120.
        pending_ += wheel->angleDelta().y();
        const QPoint at = wheel->position().toPoint();
        // The remainder waits for the next turn: three turns of 50 make 150, which gives one step
        // and leaves 30.
        for (; pending_ >= QWheelEvent::DefaultDeltasPerStep; pending_ -= QWheelEvent::DefaultDeltasPerStep)
            RunHandler([&] { handler_(1, at); });
        for (; pending_ <= -QWheelEvent::DefaultDeltasPerStep; pending_ += QWheelEvent::DefaultDeltasPerStep)
            RunHandler([&] { handler_(-1, at); });
        // Swallowed even when no whole step came of it, or the parts of a step would scroll the
        // view.
        return true;
    }

private:
    std::function<void(int, QPoint)> handler_;
    int pending_ = 0;
};

} // namespace

bool IsVisibleFlag(const QWidget* control)
{
    const QVariant flag = control->property(VisibleFlag);
    // isHidden tells the control's own state; isVisible would also be false under a hidden
    // container.
    return flag.isValid() ? flag.toBool() : !control->isHidden();
}

void SetVisibleFlag(QWidget* control, bool visible)
{
    control->setProperty(VisibleFlag, visible);
    control->setVisible(visible);
}

QWidget* ContainerOf(const QWidget* control)
{
    QWidget* parent = control->parentWidget();
    return parent == Parking() ? nullptr : parent;
}

void MoveOnto(QWidget* control, QWidget* container)
{
    // Read before any change of parent, since setParent hides the control and a flag taken from
    // isHidden would then be lost.
    const bool visible = IsVisibleFlag(control);
    // Already there: a new parent, even the same one, would hide the control
    // and repaint all it covers.
    if (container && control->parentWidget() == container && container->layout() &&
        container->layout()->indexOf(control) >= 0) {
        SetVisibleFlag(control, visible);
        return;
    }
    if (QWidget* old = control->parentWidget(); old && old->layout())
        old->layout()->removeWidget(control);
    if (!container) {
        control->setParent(Parking());
        // Only the property is written here: the control stays hidden, and the next move finds the
        // flag.
        control->setProperty(VisibleFlag, visible);
        return;
    }
    if (!container->layout()) {
        auto* layout = new QVBoxLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    control->setParent(container);
    container->layout()->addWidget(control);
    SetVisibleFlag(control, visible);
}

void SetHeight(QWidget* control, int height) { control->setFixedHeight(height); }
// setFixedHeight sets the minimum at once, while the real height may wait for the layout.
int Height(const QWidget* control) { return control->minimumHeight(); }
void SetWidth(QWidget* control, int width) { control->setFixedWidth(width); }
int Width(const QWidget* control) { return control->minimumWidth(); }

bool IsEffectivelyEnabled(const QAction* action)
{
    if (!action->isEnabled())
        return false;
    for (QObject* o : action->associatedObjects()) {
        auto* menu = qobject_cast<QMenu*>(o);
        if (!menu)
            continue;
        // Climbs through parents as long as they are menus, so a submenu counts as under a menu
        // only when it is that menu's child. Tool bars holding the action are skipped above.
        for (QMenu* m = menu; m; m = qobject_cast<QMenu*>(m->parent())) {
            if (!m->menuAction()->isEnabled())
                return false;
        }
    }
    return true;
}

void ConnectAction(QAction* action, std::function<void()> handler)
{
    QObject::connect(action, &QAction::triggered, action, [action, handler = std::move(handler)] {
        if (action->isCheckable()) {
            // Qt has already toggled the mark; put it back so the handler
            // sees the state the user clicked on.
            const QSignalBlocker block(action);
            action->setChecked(!action->isChecked());
        }
        // Tested after the mark is put back, so a refused click leaves the mark unchanged too.
        if (IsEffectivelyEnabled(action))
            RunHandler(handler);
    });
}

void KeepOffOnRelease(QAbstractButton* button, std::function<bool()> off)
{
    button->installEventFilter(new ReleaseFilter(button, std::move(off)));
}

void OnMousePress(QWidget* widget, std::function<void()> handler)
{
    widget->installEventFilter(new PressFilter(widget, std::move(handler)));
}

void OnCtrlWheel(QWidget* widget, std::function<void(int step, QPoint at)> handler)
{
    // Each call adds a filter with its own remainder, so widgets do not share parts of a step.
    widget->installEventFilter(new CtrlWheelFilter(widget, std::move(handler)));
}
