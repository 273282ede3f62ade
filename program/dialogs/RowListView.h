#pragma once

#include <QListView>
#include <QPersistentModelIndex>

namespace tessark::dialogs {

// A QListView of one column of rows of one height, top to bottom, that places its rows by
// arithmetic: a row that comes or goes costs what the rows in sight cost, where QListView lays
// out every row again. It stays a QListView for the keys and the screen readers: where
// QListView's own answers need its layout of every row (a page or a side step of the cursor, a
// screen reader told of the current row) that layout is made first, once after each change.
class RowListView : public QListView {
    Q_OBJECT
public:
    explicit RowListView(QWidget* parent);

    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;
    void reset() override;

protected:
    int horizontalOffset() const override;
    int verticalOffset() const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

private:
    int rowCount() const;
    void settle() const;
    // Rows [first, last] that cross `area`, in viewport coordinates; first > last for none.
    std::pair<int, int> rowsIn(const QRect& area) const;
    // QListView's layout of every row, for what it answers from it alone.
    void layOutEveryRow();

    QSize m_rowSize; // of the first row, as QListView takes it for uniform sizes
    bool m_everyRowLaidOut = false;
    // Rows from this one down moved since the last layout; -1: the whole view is painted again.
    int m_firstMovedRow = -1;
    QPersistentModelIndex m_hover;
};

} // namespace tessark::dialogs
