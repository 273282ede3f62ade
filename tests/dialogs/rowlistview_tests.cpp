// The file list's view against QListView itself: the same model shown by both must give the same
// places, the same scroll bars, the same keys' moves and the same pixels, before and after rows
// come and go.
#include "dialogs/RowListView.h"

#include <QImage>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStringListModel>
#include <QTest>
#include <gtest/gtest.h>

using tessark::dialogs::RowListView;

namespace {

QStringList names(int from, int to)
{
    QStringList out;
    for (int i = from; i < to; ++i)
        out << QStringLiteral("map%1.map").arg(i, 5, 10, QLatin1Char('0'));
    return out;
}

// QListView itself is the measure here, not fixed numbers, so the results do not depend on the
// font or style in use. Both models must hold the same rows at every comparison, which is why rows
// come and go through insert() and remove(). The models are declared before the views and so
// outlive them.
struct Pair : ::testing::TestWithParam<QAbstractItemView::ScrollMode> {
    QStringListModel referenceRows { names(0, 300) };
    QStringListModel testedRows { names(0, 300) };
    QListView reference;
    RowListView tested { nullptr };

    void SetUp() override
    {
        reference.setUniformItemSizes(true);
        for (QListView* view : views()) {
            view->setVerticalScrollMode(GetParam());
            view->setSelectionMode(QAbstractItemView::SingleSelection);
            // Far too small for 300 rows, so there is always something to scroll.
            view->resize(220, 187);
            view->show();
        }
        reference.setModel(&referenceRows);
        tested.setModel(&testedRows);
        settle();
    }
    std::vector<QListView*> views() { return { &reference, &tested }; }
    // Lays both views out at once and then runs the pending events, so that a comparison does not
    // catch one view with its layout still outstanding.
    void settle()
    {
        for (QListView* view : views())
            view->doItemsLayout();
        QCoreApplication::processEvents();
    }
    // Both models alike.
    void insert(int row, const QString& name)
    {
        for (QStringListModel* rows : { &referenceRows, &testedRows }) {
            // The row comes in empty and is named by the next call, so a view hears of two
            // changes. A row equal to the row count appends.
            rows->insertRows(row, 1);
            rows->setData(rows->index(row), name);
        }
    }
    void remove(int row)
    {
        referenceRows.removeRows(row, 1);
        testedRows.removeRows(row, 1);
    }
    void expectAlike(const char* when)
    {
        SCOPED_TRACE(when);
        const QScrollBar* r = reference.verticalScrollBar();
        const QScrollBar* t = tested.verticalScrollBar();
        EXPECT_EQ(t->maximum(), r->maximum());
        EXPECT_EQ(t->pageStep(), r->pageStep());
        EXPECT_EQ(t->singleStep(), r->singleStep());
        EXPECT_EQ(t->value(), r->value());
        EXPECT_EQ(tested.horizontalScrollBar()->maximum(), reference.horizontalScrollBar()->maximum());
        const int rows = referenceRows.rowCount();
        ASSERT_EQ(testedRows.rowCount(), rows);
        // With 300 rows these are 0, 1, 150, 298, 299 and 300. The last is one past the end and
        // gives an invalid index, for which the views must agree too.
        for (int row : { 0, 1, rows / 2, rows - 2, rows - 1, rows })
            EXPECT_EQ(
                tested.visualRect(testedRows.index(row)), reference.visualRect(referenceRows.index(row)))
                << "row " << row;
        // The points begin above the viewport and end below it, so places outside it are compared
        // as well.
        for (int y = -3; y < reference.viewport()->height() + 3; y += 3) {
            const QPoint at(10, y);
            EXPECT_EQ(tested.indexAt(at).row(), reference.indexAt(at).row()) << "y " << y;
        }
        EXPECT_EQ(tested.grab().toImage(), reference.grab().toImage());
    }
    // A scroll moves what was painted, and the children of the viewport with it, by its pixels.
    int scrolledChild(QListView& view)
    {
        const QWidget* child = view.viewport()->findChild<QWidget*>(QStringLiteral("moved"));
        return child ? child->y() : -1;
    }
    void select(int row)
    {
        reference.setCurrentIndex(referenceRows.index(row));
        tested.setCurrentIndex(testedRows.index(row));
    }
};

TEST_P(Pair, PlacesScrollsAndPaintsAsQListView)
{
    expectAlike("as shown");
    select(7);
    expectAlike("a row selected");
    // The selected row is 7, so a row put in at 3 pushes it to 8, and the selection has to move
    // with it.
    insert(3, QStringLiteral("map00002b.map"));
    insert(referenceRows.rowCount(), QStringLiteral("zzz-a-longer-name-than-the-list-is-wide.map"));
    settle();
    expectAlike("rows come");
    for (QListView* view : views())
        (new QWidget(view->viewport()))->setObjectName(QStringLiteral("moved"));
    // A step of 3 is three rows or three pixels, depending on the scroll mode. The children are
    // not put back between steps, so their positions add up.
    for (int step : { 3, 40, -2 }) {
        for (QListView* view : views())
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + step);
        EXPECT_EQ(scrolledChild(tested), scrolledChild(reference)) << "scrolled by " << step;
    }
    expectAlike("scrolled");
    // There are 302 rows by now. This leaves 301, so the count read for the next removal names row
    // 300, the long name appended earlier, and 300 rows remain.
    remove(0);
    remove(referenceRows.rowCount() - 1);
    settle();
    expectAlike("rows go");
    for (QListView* view : views())
        view->resize(160, 90);
    settle();
    expectAlike("made smaller");
}

// Every region the widget is asked to paint, as the event loop asks it.
struct PaintedRegions : QObject {
    // Adds up over several paint events, in the viewport's coordinates, until the test empties it.
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        // False lets the event go on to the viewport, which still has to paint.
        return false;
    }
};

TEST_P(Pair, PaintsEveryRowThatMovedInSight)
{
    // A row that comes moves every row below it in sight: the event loop paints them all again.
    PaintedRegions regions;
    tested.viewport()->installEventFilter(&regions);
    for (int row : { 2, 0, 5 }) {
        SCOPED_TRACE(row);
        regions.painted = QRegion();
        // No settle() follows: it would force the layout, while this test is about the repaint
        // that the insertion alone brings about.
        insert(row, QStringLiteral("map%1b.map").arg(row));
        QRect moved = tested.viewport()->rect();
        // From the top of the new row to the bottom of the viewport: the new row and everything
        // below it.
        moved.setTop(tested.visualRect(testedRows.index(row)).top());
        // The repaint may arrive in several events, so this waits up to two seconds until no part
        // of the area is left unpainted.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (QRegion(moved) - regions.painted).isEmpty(); }, 2000));
    }
    expectAlike("rows came in sight");
}

TEST_P(Pair, ScrollsToARowAsQListView)
{
    for (const auto hint : { QAbstractItemView::EnsureVisible, QAbstractItemView::PositionAtTop,
             QAbstractItemView::PositionAtBottom, QAbstractItemView::PositionAtCenter }) {
        // Each scroll starts where the one before ended, so the order counts: 150 is approached
        // from above, 40 from below, and 299 from its neighbour.
        for (int row : { 0, 5, 150, 298, 299, 40, 3 }) {
            reference.scrollTo(referenceRows.index(row), hint);
            tested.scrollTo(testedRows.index(row), hint);
            EXPECT_EQ(tested.verticalScrollBar()->value(), reference.verticalScrollBar()->value())
                << "row " << row << " hint " << hint;
        }
    }
}

TEST_P(Pair, KeysMoveAsInQListView)
{
    insert(10, QStringLiteral("map00009b.map"));
    settle();
    select(0);
    // Page Up after Home is pressed on the first row, with nowhere left to go. M starts the
    // keyboard search, and every name here begins with map.
    const Qt::Key keys[] = { Qt::Key_Down, Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_Up, Qt::Key_Right,
        Qt::Key_PageUp, Qt::Key_End, Qt::Key_PageUp, Qt::Key_Left, Qt::Key_Home, Qt::Key_PageUp, Qt::Key_M };
    // The insertion at row 1 after each key pushes the current row down unless it is row 0: Down
    // goes from 0 to 1, the new row makes that 2, and Page Down starts from there. Nothing settles
    // the views in between, so the next key has to cope with a layout that may be out of date.
    for (const Qt::Key key : keys) {
        QTest::keyClick(&reference, key);
        QTest::keyClick(&tested, key);
        EXPECT_EQ(tested.currentIndex().row(), reference.currentIndex().row()) << "key " << key;
        EXPECT_EQ(tested.verticalScrollBar()->value(), reference.verticalScrollBar()->value())
            << "key " << key;
        // A row that comes between two keys is counted by the next.
        insert(1, QStringLiteral("map00000b%1.map").arg(int(key)));
    }
}

// The scroll bar counts rows in the first mode and pixels in the second, so agreement in one says
// nothing about the other.
INSTANTIATE_TEST_SUITE_P(ScrollModes, Pair,
    ::testing::Values(QAbstractItemView::ScrollPerItem, QAbstractItemView::ScrollPerPixel));

} // namespace
