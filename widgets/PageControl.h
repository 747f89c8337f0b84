#pragma once

#include <QTabWidget>
#include <functional>
#include <string>

/// A tab control whose change event fires only when the user picks a tab:
/// adding, removing and activating pages from code raise none.
class PageControl : public QTabWidget {
public:
    explicit PageControl(QWidget* parent = nullptr);

    /// A new last page with caption; the active page does not change.
    QWidget* AddSheet(const std::string& caption);
    /// A new page with caption at index (last when past the end); the
    /// active page does not change.
    QWidget* InsertSheet(int index, const std::string& caption);
    /// Removes and destroys sheet.
    void DeleteSheet(QWidget* sheet);
    void SetActivePage(QWidget* sheet);
    QWidget* ActivePage() const { return currentWidget(); }
    std::string Caption(QWidget* sheet) const;

    /// Between BeginUpdate and EndUpdate (they nest) pages come and go
    /// without laying the tab bar out each time: it is laid out once, at
    /// the last EndUpdate.
    void BeginUpdate();
    void EndUpdate();

    /// The user picked another tab.
    std::function<void()> OnChange;

private:
    class Bar;
    Bar* bar_;
    int updating_ = 0;
    bool barWasHidden_ = false;
};
