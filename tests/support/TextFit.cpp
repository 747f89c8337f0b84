/*
 * Finds captions in a widget tree that are cut off or hidden behind another control.
 * ClippedCaptions visits the root and its descendants and sends labels and buttons to their own
 * measuring helper. Each helper returns the rectangle the text takes, in the parent's coordinates,
 * or an empty one, with a reason if the text does not fit. A text that fits is then tested against
 * the siblings stacked above its control. The result has at most one line per control, and sizes
 * depend on the fonts and style in use.
 */
#include "support/TextFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace {

std::string Describe(const QWidget& control, const QString& text)
{
    return control.objectName().toStdString() + " '" + text.toStdString() + "'";
}

// Where the label draws its text, in its parent's coordinates, or an empty
// rectangle when it shows no plain text. Empty when the text does not fit,
// with why saying so.
QRect LabelText(const QLabel& label, std::string& why)
{
    // Rich and wrapped text is left out, since one line's advance would not give its size.
    if (label.text().isEmpty() || label.textFormat() == Qt::RichText || label.wordWrap())
        return {};
    const QFontMetrics metrics(label.font());
    // The label's margin is taken off on each side, as contentsRect does not include it.
    const QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
    const int width = metrics.horizontalAdvance(label.text());
    const int height = metrics.height();
    if (width > room.width())
        why = "needs " + std::to_string(width) + " px across, has " + std::to_string(room.width());
    else if (height > room.height())
        why = "needs " + std::to_string(height) + " px down, has " + std::to_string(room.height());
    // Relies on the caller passing why in empty.
    if (!why.empty())
        return {};
    const QRect text = QStyle::alignedRect(label.layoutDirection(), label.alignment(), QSize(width, height), room);
    // Moved to the parent's coordinates, the ones sibling geometry uses.
    return text.translated(label.pos());
}

// The same for a button's caption: the style's contents rectangle is the
// room left beside its indicator or inside its bevel.
QRect ButtonText(const QAbstractButton& button, std::string& why)
{
    if (button.text().isEmpty())
        return {};
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    // The style keeps a different rectangle for each kind of button; kinds other than these three
    // are not checked.
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(&button))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(&button))
        element = QStyle::SE_RadioButtonContents;
    else if (!qobject_cast<const QPushButton*>(&button))
        return {};
    const QRect room = button.style()->subElementRect(element, &option, &button);
    const QFontMetrics metrics(button.font());
    // The & that marks a shortcut key is not drawn as such, so "&Open" is measured as "Open".
    const int width = metrics.horizontalAdvance(QString(button.text()).remove('&'));
    if (width > room.width()) {
        why = "needs " + std::to_string(width) + " px across, has " + std::to_string(room.width());
        return {};
    }
    // Only the width can be reported as too small; the height is capped to the room.
    return QRect(room.topLeft() + button.pos(), QSize(width, std::min(room.height(), metrics.height())));
}

// A visible sibling above control (later in its parent's stacking order)
// that overlaps text, or nullptr.
const QWidget* CoveringSibling(const QWidget& control, const QRect& text)
{
    const QWidget* parent = control.parentWidget();
    if (!parent)
        return nullptr;
    bool above = false;
    // Qt keeps children in stacking order, bottom first, so only those after control can cover it.
    for (const QObject* child : parent->children()) {
        if (child == &control) {
            above = true;
            continue;
        }
        const auto* sibling = qobject_cast<const QWidget*>(child);
        // Child windows are passed over because their geometry is not in the parent's coordinates.
        // Touching the text counts, not just touching the control, so overlap with its blank part
        // is accepted.
        if (above && sibling && !sibling->isWindow() && !sibling->isHidden() && sibling->geometry().intersects(text))
            return sibling;
    }
    return nullptr;
}

} // namespace

std::vector<std::string> ClippedCaptions(const QWidget& root)
{
    // findChildren searches the whole tree below root but leaves out root itself, so it is added
    // by hand.
    std::vector<const QWidget*> controls{&root};
    for (const QWidget* child : root.findChildren<const QWidget*>())
        controls.push_back(child);
    std::vector<std::string> clipped;
    for (const QWidget* control : controls) {
        // Skips this control only; its descendants are in the list on their own account.
        if (control->isHidden())
            continue;
        std::string why;
        QRect text;
        QString caption;
        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            caption = label->text();
            text = LabelText(*label, why);
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
            caption = button->text();
            text = ButtonText(*button, why);
        } else {
            continue;
        }
        // An empty rectangle has two meanings: with a reason the text does not fit, without one
        // there is nothing to check.
        if (!why.empty()) {
            clipped.push_back(Describe(*control, caption) + ": " + why);
        } else if (!text.isEmpty()) {
            if (const QWidget* sibling = CoveringSibling(*control, text))
                clipped.push_back(Describe(*control, caption) + ": covered by " + sibling->objectName().toStdString());
        }
    }
    return clipped;
}
