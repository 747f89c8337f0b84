#pragma once

#include <QTabWidget>
#include <functional>
#include <string>
#include <vector>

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
    /// the last EndUpdate. A page deleted from the end of the bar in a
    /// batch stays as a spare, and a page added at the end takes the first
    /// spare over under its own caption: a set of pages replaced by as many
    /// keeps Qt's pages and tabs, which neither move nor repaint. The last
    /// EndUpdate destroys the spares left.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return updating_ > 0; }

    /// The user picked another tab.
    std::function<void()> OnChange;

protected:
    bool event(QEvent* event) override;

private:
    /// The tabs that are pages, before the spares.
    int LiveCount() const { return count() - int(spares_.size()); }

    class Bar;
    Bar* bar_;
    /// Deleted pages kept for reuse, in tab order: the last tabs of the bar.
    std::vector<QWidget*> spares_;
    int updating_ = 0;
    /// What the last layout of the tab bar and pages was made for.
    QSize laidOutSize_;
    QSize laidOutBar_;
    QSize laidOutBarMinimum_;
};
