#include "dialogs/RowListView.h"

#include <QAbstractItemDelegate>
#include <QAccessible>
#include <QHoverEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace tessark::dialogs {

RowListView::RowListView(QWidget* parent)
    : QListView(parent)
{
    setUniformItemSizes(true);
}

int RowListView::rowCount() const
{
    return model() && model()->columnCount(rootIndex()) > 0 ? model()->rowCount(rootIndex()) : 0;
}

void RowListView::doItemsLayout()
{
    // QListView takes the last row's size for every row, measured again at each layout.
    const QSize before = m_rowSize;
    const int firstMoved = std::exchange(m_firstMovedRow, -1);
    m_rowSize = QSize();
    if (const int rows = rowCount(); rows > 0) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QModelIndex sample = model()->index(rows - 1, modelColumn(), rootIndex());
        if (const QAbstractItemDelegate* delegate = itemDelegateForIndex(sample))
            m_rowSize = delegate->sizeHint(option, sample);
    }
    m_everyRowLaidOut = false;
    // Rows that only came: the rows from the first of them down are painted again, none when
    // they are all below the rows in sight, as long as every row keeps its place and width.
    const int width = viewport()->width();
    if (firstMoved >= 0 && before.height() == m_rowSize.height()
        && std::max(before.width(), width) == std::max(m_rowSize.width(), width)) {
        const QPoint offsetBefore(horizontalOffset(), verticalOffset());
        const State was = state();
        setState(ExpandingState);
        updateGeometries();
        setState(was);
        QRect moved = viewport()->rect();
        moved.setTop(firstMoved * m_rowSize.height() - verticalOffset());
        if (QPoint(horizontalOffset(), verticalOffset()) != offsetBefore)
            viewport()->update();
        else if (moved.isValid())
            viewport()->update(moved);
        return;
    }
    // Without QListView's: the base sets the scroll bars and asks for a paint.
    const State was = state();
    setState(ExpandingState);
    QAbstractItemView::doItemsLayout();
    setState(was);
}

void RowListView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    // QListView's own lays out and paints every row again; this one waits for the same delayed
    // layout, which knows where the rows moved from. Rows coming into a view that was laid out
    // whole still make that layout again.
    if (parent != rootIndex() || m_everyRowLaidOut) {
        QListView::rowsInserted(parent, start, end);
        return;
    }
    const bool pending = m_firstMovedRow >= 0;
    m_firstMovedRow = pending ? std::min(m_firstMovedRow, start) : start;
    scheduleDelayedItemsLayout();
    QAbstractItemView::rowsInserted(parent, start, end);
}

void RowListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    m_firstMovedRow = -1;
    QListView::rowsAboutToBeRemoved(parent, start, end);
}

void RowListView::reset()
{
    m_firstMovedRow = -1;
    QListView::reset();
}

void RowListView::layOutEveryRow()
{
    executeDelayedItemsLayout();
    if (m_everyRowLaidOut)
        return;
    QListView::doItemsLayout();
    m_everyRowLaidOut = true;
}

void RowListView::settle() const
{
    // As QListView's answers do: a layout asked for is made before it is read.
    const_cast<RowListView*>(this)->executeDelayedItemsLayout();
}

QRect RowListView::visualRect(const QModelIndex& index) const
{
    settle();
    if (!index.isValid() || index.parent() != rootIndex() || index.column() != modelColumn()
        || index.row() >= rowCount() || m_rowSize.height() <= 0)
        return {};
    // As wide as the viewport or the widest row, whichever is wider.
    const int width = std::max(m_rowSize.width(), viewport()->width());
    return QRect(
        -horizontalOffset(), index.row() * m_rowSize.height() - verticalOffset(), width, m_rowSize.height());
}

std::pair<int, int> RowListView::rowsIn(const QRect& area) const
{
    const int h = m_rowSize.height();
    const int rows = rowCount();
    if (h <= 0 || rows == 0 || area.isEmpty())
        return { 0, -1 };
    const int top = area.top() + verticalOffset();
    const int bottom = area.bottom() + verticalOffset();
    if (bottom < 0)
        return { 0, -1 };
    return { std::max(top, 0) / h, std::min(bottom / h, rows - 1) };
}

QModelIndex RowListView::indexAt(const QPoint& point) const
{
    settle();
    const auto [first, last] = rowsIn(QRect(point, QSize(1, 1)));
    if (first > last)
        return {};
    const QModelIndex index = model()->index(first, modelColumn(), rootIndex());
    return visualRect(index).contains(point) ? index : QModelIndex();
}

int RowListView::horizontalOffset() const
{
    const QScrollBar* bar = horizontalScrollBar();
    return isRightToLeft() ? bar->maximum() - bar->value() : bar->value();
}

int RowListView::verticalOffset() const
{
    const int value = verticalScrollBar()->value();
    return verticalScrollMode() == ScrollPerItem ? value * m_rowSize.height() : value;
}

void RowListView::updateGeometries()
{
    const int rows = rowCount();
    QScrollBar* hbar = horizontalScrollBar();
    QScrollBar* vbar = verticalScrollBar();
    if (geometry().isEmpty() || rows <= 0 || m_rowSize.height() <= 0) {
        hbar->setRange(0, 0);
        vbar->setRange(0, 0);
    } else {
        const int h = m_rowSize.height();
        const QSize contents(m_rowSize.width(), rows * h);
        const QSize port = contentsRect().marginsRemoved(viewportMargins()).size();
        const bool bothAuto = verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded
            && horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
        // As QListView decides, so that two scroll bars that each make room for the other do
        // not come and go for ever.
        const bool verticalWants = contents.height() > port.height();
        const bool horizontalWants = contents.width() > port.width() - (verticalWants ? vbar->width() : 0);
        hbar->setSingleStep(m_rowSize.width());
        hbar->setPageStep(viewport()->width());
        hbar->setRange(0, bothAuto && !horizontalWants ? 0 : contents.width() - viewport()->width());
        if (verticalScrollMode() == ScrollPerItem) {
            const int page = contents.height() <= viewport()->height() ? rows + 1 : viewport()->height() / h;
            vbar->setSingleStep(1);
            vbar->setPageStep(page);
            vbar->setRange(0, rows - page);
        } else {
            const bool wants = contents.height() > port.height() - (horizontalWants ? hbar->height() : 0);
            vbar->setSingleStep(h);
            vbar->setPageStep(viewport()->height());
            vbar->setRange(0, bothAuto && !wants ? 0 : contents.height() - viewport()->height());
        }
    }
    QAbstractItemView::updateGeometries();
    if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        hbar->setRange(0, 0);
}

void RowListView::scrollContentsBy(int dx, int dy)
{
    // Per item, the bar counts rows; QListView would count them in its layout of every row.
    if (verticalScrollMode() == ScrollPerItem)
        dy *= m_rowSize.height();
    // What was painted moves; only the rows that come into sight are painted.
    viewport()->scroll(isRightToLeft() ? -dx : dx, dy);
}

void RowListView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    const QRect rect = visualRect(index);
    if (!rect.isValid())
        return;
    const QRect area = viewport()->rect();
    if (hint == EnsureVisible && area.contains(rect)) {
        viewport()->update(rect);
        return;
    }
    if (hint == EnsureVisible)
        hint = rect.top() < area.top()      ? PositionAtTop
            : rect.bottom() > area.bottom() ? PositionAtBottom
                                            : hint;
    QScrollBar* bar = verticalScrollBar();
    if (verticalScrollMode() == ScrollPerPixel) {
        int value = bar->value();
        if (hint == PositionAtTop)
            value += rect.top();
        else if (hint == PositionAtBottom)
            value += std::min(rect.top(), rect.bottom() - area.height() + 1);
        else if (hint == PositionAtCenter)
            value += rect.top() - (area.height() - rect.height()) / 2;
        bar->setValue(value);
        return;
    }
    // The rows that fit above and with it, as QListView counts them.
    const int row = index.row();
    const int fit = std::clamp(area.height() / rect.height(), 1, row + 1);
    if (hint == PositionAtTop)
        bar->setValue(row);
    else if (hint == PositionAtBottom)
        bar->setValue(row - fit + 1);
    else if (hint == PositionAtCenter)
        bar->setValue(row - fit / 2);
}

void RowListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel())
        return;
    const auto [first, last] = rowsIn(rect.normalized());
    QItemSelection selection;
    const auto enabled = [&](int row) {
        return model()->flags(model()->index(row, modelColumn(), rootIndex())) & Qt::ItemIsEnabled;
    };
    if (first <= last && enabled(first) && enabled(last))
        selection.select(model()->index(first, modelColumn(), rootIndex()),
            model()->index(last, modelColumn(), rootIndex()));
    selectionModel()->select(selection, command);
}

bool RowListView::viewportEvent(QEvent* event)
{
    // The row under the mouse, painted as QListView paints it.
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove: {
        const QModelIndex under = indexAt(static_cast<QHoverEvent*>(event)->position().toPoint());
        if (under != m_hover) {
            update(m_hover);
            update(under);
            m_hover = under;
        }
        break;
    }
    case QEvent::HoverLeave:
    case QEvent::Leave:
        update(m_hover);
        m_hover = QModelIndex();
        break;
    default:
        break;
    }
    return QListView::viewportEvent(event);
}

void RowListView::paintEvent(QPaintEvent* event)
{
    if (!itemDelegate())
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QPainter painter(viewport());
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QStyle::State state = option.state;
    const bool enabled = state & QStyle::State_Enabled;
    const int widest = std::max(viewport()->width(), m_rowSize.width());
    const auto [first, last] = rowsIn(event->rect());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
        option.rect = visualRect(index);
        option.rect.setWidth(std::min(widest, option.rect.width()));
        option.state = state;
        if (selectionModel() && selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (enabled) {
            const bool on = model()->flags(index) & Qt::ItemIsEnabled;
            option.state.setFlag(QStyle::State_Enabled, on);
            option.palette.setCurrentColorGroup(on ? QPalette::Normal : QPalette::Disabled);
        }
        if (focus && index == current) {
            option.state |= QStyle::State_HasFocus;
            if (this->state() == EditingState)
                option.state |= QStyle::State_Editing;
        }
        option.state.setFlag(QStyle::State_MouseOver, index == m_hover);
        if (alternatingRowColors()) {
            option.features.setFlag(QStyleOptionViewItem::Alternate, row & 1);
            const QStyle::State withSelection = option.state;
            option.state &= ~QStyle::State_Selected;
            style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
            option.state = withSelection;
        }
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

QModelIndex RowListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // A page or a side step is found in QListView's layout. With no current row (the list
    // taking the focus at the start) QListView answers the first row without it.
    if (currentIndex().isValid())
        layOutEveryRow();
    return QListView::moveCursor(cursorAction, modifiers);
}

// QListView tells a screen reader the row's place from its layout.
void RowListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (QAccessible::isActive())
        layOutEveryRow();
    QListView::currentChanged(current, previous);
}

void RowListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (QAccessible::isActive())
        layOutEveryRow();
    QListView::selectionChanged(selected, deselected);
}

} // namespace tessark::dialogs
