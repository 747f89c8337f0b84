#pragma once

#include <QPoint>
#include <functional>

class QAbstractButton;
class QAction;
class QWidget;

/// Moves control onto container, which it then fills; with no container
/// the control is taken off every parent and no longer shown. The control's
/// own visible flag stays as it was and shows again on its next container.
void MoveOnto(QWidget* control, QWidget* container);
/// The container a control sits on, or nullptr when it has none.
QWidget* ContainerOf(const QWidget* control);
/// The control's own visible flag, whatever its container shows.
bool IsVisibleFlag(const QWidget* control);
void SetVisibleFlag(QWidget* control, bool visible);

/// A fixed height or width that a splitter may change later.
void SetHeight(QWidget* control, int height);
int Height(const QWidget* control);
void SetWidth(QWidget* control, int width);
int Width(const QWidget* control);

/// Calls handler (through the handler guard) when action is chosen from a
/// menu, a tool bar or its short-cut, and only while the action and every
/// menu holding it are enabled. A checkable action's check mark is left as
/// it was before the click: handlers set check marks themselves.
void ConnectAction(QAction* action, std::function<void()> handler);
/// True when action and every menu above it are enabled.
bool IsEffectivelyEnabled(const QAction* action);

/// Keeps button from checking itself when a mouse click on it ends while off
/// says so. Qt checks a button on the release of a click, after the press
/// ran the press handler; a press that switched the button's state off must
/// not be undone by its own release. Keyboard selection is left alone.
void KeepOffOnRelease(QAbstractButton* button, std::function<bool()> off);

/// Calls handler (guarded) on every mouse press on widget, any button, also
/// when the widget already shows the state the press would give it.
void OnMousePress(QWidget* widget, std::function<void()> handler);

/// Calls handler (guarded) with each whole step of the mouse wheel turned
/// over widget while Ctrl is held: +1 away from the user, -1 towards, and
/// the mouse position in widget. Those turns are the handler's alone; every
/// other turn reaches widget as usual.
void OnCtrlWheel(QWidget* widget, std::function<void(int step, QPoint at)> handler);
