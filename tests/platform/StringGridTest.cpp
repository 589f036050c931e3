// A string grid takes its shape from its properties alone: columns, rows, fixed ones and
// cell sizes, scaled like every other figure; nothing of one particular window is built in.

#include "StringGrid.h"

#include <QApplication>
#include <QTest>

class StringGridTest : public QObject {
    Q_OBJECT

private slots:
    void shapeComesFromTheProperties_data()
    {
        QTest::addColumn<int>("colCount");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("fixedCols");
        QTest::addColumn<int>("fixedRows");
        QTest::addColumn<int>("measured"); // the scale: measured over designed text height
        QTest::addColumn<int>("designed");
        QTest::addColumn<QRect>("firstBodyCell");
        QTest::newRow("three columns, two of them fixed") << 3 << 7 << 2 << 2 << 1 << 1 << QRect(62, 22, 30, 10);
        QTest::newRow("nothing fixed") << 2 << 4 << 0 << 0 << 1 << 1 << QRect(0, 0, 30, 10);
        QTest::newRow("scaled by 3/2") << 2 << 9 << 1 << 1 << 3 << 2 << QRect(46, 16, 45, 15);
    }

    void shapeComesFromTheProperties()
    {
        QFETCH(int, colCount);
        QFETCH(int, rowCount);
        QFETCH(int, fixedCols);
        QFETCH(int, fixedRows);
        QFETCH(int, measured);
        QFETCH(int, designed);
        QFETCH(QRect, firstBodyCell);
        TControlProps props;
        props.bounds = {0, 0, 400, 400};
        props.colCount = colCount;
        props.rowCount = rowCount;
        props.fixedCols = fixedCols;
        props.fixedRows = fixedRows;
        props.defaultColWidth = 30;
        props.defaultRowHeight = 10;
        TStringGrid grid(nullptr, props, TScale(measured, designed));
        grid.show();

        QCOMPARE(grid.ColCount(), colCount);
        QCOMPARE(grid.RowCount(), rowCount);
        QCOMPARE(grid.FixedCols(), fixedCols);
        QCOMPARE(grid.FixedRows(), fixedRows);
        // The current cell starts at the first cell that is not fixed.
        QCOMPARE(grid.Col(), fixedCols);
        QCOMPARE(grid.Row(), fixedRows);
        QCOMPARE(grid.CellRect(fixedCols, fixedRows), firstBodyCell);

        // Every cell of the shape holds text; none beyond it does.
        grid.SetCell(colCount - 1, rowCount - 1, "z");
        QCOMPARE(grid.Cell(colCount - 1, rowCount - 1), ByteText("z"));
        grid.SetCell(colCount, 0, "x");
        grid.SetCell(0, rowCount, "x");
        QVERIFY(grid.Cell(colCount, 0).empty() && grid.Cell(0, rowCount).empty());

        // Ctrl+End goes to the last row of this shape, Ctrl+Home to its first body row.
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(grid.Row(), rowCount - 1);
        QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(grid.Row(), fixedRows);
    }
};

QTEST_MAIN(StringGridTest)
#include "StringGridTest.moc"
