// What a screen reader is told about the main window: names of fields and buttons, the
// group boxes as groupings, and the code table with its cells and current cell.

#include "WidgetTestSupport.h"

#include "Accessibility.h"

#include <QAccessible>

namespace {

QAccessibleInterface* Accessible(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    if (iface == nullptr)
        qFatal("no accessible interface for %s", qPrintable(object->objectName()));
    return iface;
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        form_ = ShowMainWindow();
        table_ = Accessible(form_->StrGridListung)->tableInterface();
    }
    void cleanup() { form_.reset(); }

    void fieldsAreNamedByTheirLabelInsideTheirGroup_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("group");
        const QString toCode = QStringLiteral("Umwandlung: Zeichen in Code");
        const QString toCharacter = QStringLiteral("Umwandlung: Code in Zeichen");
        QTest::newRow("character to convert") << "EdtZinCZeichen" << "LblZinCZeichen" << "Zeichen" << toCode;
        QTest::newRow("its code") << "EdtZinCCode" << "LblZinCCode" << "Code" << toCode;
        QTest::newRow("code to convert") << "EdtCinZCode" << "LblCinZCode" << "Code" << toCharacter;
        QTest::newRow("its character") << "EdtCinZZeichen" << "LblCinZZeichen" << "Zeichen" << toCharacter;
    }
    void fieldsAreNamedByTheirLabelInsideTheirGroup()
    {
        QFETCH(QString, field);
        QFETCH(QString, label);
        QFETCH(QString, name);
        QFETCH(QString, group);
        QAccessibleInterface* iface = Accessible(form_->findChild<QWidget*>(field));
        QCOMPARE(iface->role(), QAccessible::EditableText);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QCOMPARE(iface->parent()->role(), QAccessible::Grouping);
        QCOMPARE(iface->parent()->text(QAccessible::Name), group);

        const auto labels = iface->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.front().first->object(), form_->findChild<QWidget*>(label));
    }

    void captionsAreSpokenWithoutAmpersandAndColon_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("label") << "Zeichen:" << "Zeichen";
        QTest::newRow("accelerator") << "&Code:" << "Code";
        QTest::newRow("doubled ampersand stays one") << "A&&B" << "A&B";
        QTest::newRow("blanks after the colon") << "Code : " << "Code";
        QTest::newRow("inner colon stays") << "Umwandlung: Zeichen" << "Umwandlung: Zeichen";
        QTest::newRow("lone ampersand at the end") << "Code&" << "Code";
    }
    void captionsAreSpokenWithoutAmpersandAndColon()
    {
        QFETCH(QString, caption);
        QFETCH(QString, spoken);
        QCOMPARE(SpokenCaption(caption), spoken);
    }

    void buttonsSayTheirCaptionWithoutTheAmpersand_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::newRow("character to code") << "BitBtnZinCUmwandeln" << "Umwandeln";
        QTest::newRow("code to character") << "BitBtnCinZUmwandeln" << "Umwandeln";
        QTest::newRow("list") << "BitBtnListungAuflisten" << "Auflisten";
        QTest::newRow("reset") << "BitBtnAbbrechen" << "Abbrechen";
        QTest::newRow("information") << "BitBtnInformation" << "Information";
        QTest::newRow("close, caption of its kind") << "BitBtnSchliessen" << QStringLiteral("Schließen");
    }
    void buttonsSayTheirCaptionWithoutTheAmpersand()
    {
        QFETCH(QString, button);
        QFETCH(QString, name);
        QAccessibleInterface* iface = Accessible(form_->findChild<QWidget*>(button));
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->text(QAccessible::Name), name);
    }

    void gridIsATableWithHeaders()
    {
        QAccessibleInterface* grid = Accessible(form_->StrGridListung);
        QCOMPARE(grid->role(), QAccessible::Table);
        QCOMPARE(grid->parent()->role(), QAccessible::Grouping);
        QCOMPARE(grid->parent()->text(QAccessible::Name), QStringLiteral("Auflistung"));
        QVERIFY(table_ != nullptr);
        QCOMPARE(table_->rowCount(), 257);
        QCOMPARE(table_->columnCount(), 2);
        QCOMPARE(grid->childCount(), 257 * 2);
        QCOMPARE(table_->columnDescription(1), QStringLiteral("Zeichen"));

        QAccessibleInterface* codeHeader = table_->cellAt(0, 0);
        QAccessibleInterface* characterHeader = table_->cellAt(0, 1);
        QCOMPARE(codeHeader->text(QAccessible::Name), QStringLiteral("Code"));
        QCOMPARE(characterHeader->text(QAccessible::Name), QStringLiteral("Zeichen"));
        QCOMPARE(codeHeader->role(), QAccessible::ColumnHeader);
        QCOMPARE(table_->cellAt(66, 0)->role(), QAccessible::RowHeader);

        // A cell is one object however it is reached, and knows its place and headers.
        QAccessibleInterface* cell = table_->cellAt(66, 1);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell, grid->child(66 * 2 + 1));
        QCOMPARE(grid->indexOfChild(cell), 66 * 2 + 1);
        QCOMPARE(cell->parent(), grid);
        QAccessibleTableCellInterface* place = cell->tableCellInterface();
        QCOMPARE(place->rowIndex(), 66);
        QCOMPARE(place->columnIndex(), 1);
        QCOMPARE(place->columnHeaderCells(), QList<QAccessibleInterface*>{characterHeader});
        QCOMPARE(place->rowHeaderCells(), QList<QAccessibleInterface*>{table_->cellAt(66, 0)});
        QVERIFY(table_->cellAt(257, 0) == nullptr);
    }

    void cellsReadTheListedBytesAsCharacters_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::newRow("first code") << 0 << 1 << "0";
        QTest::newRow("byte 0 as its character") << 1 << 1 << QString(QChar(0));
        QTest::newRow("letter") << 1 << 66 << "A";
        QTest::newRow("euro sign of Windows-1252") << 1 << 129 << QStringLiteral("€");
        QTest::newRow("unassigned byte as its C1 control") << 1 << 130 << QString(QChar(0x81));
        QTest::newRow("last code") << 0 << 256 << "255";
    }
    void cellsReadTheListedBytesAsCharacters()
    {
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(QString, text);
        QCOMPARE(table_->cellAt(row, col)->text(QAccessible::Name), QString());
        form_->BitBtnListungAuflisten->click();
        QCOMPARE(table_->cellAt(row, col)->text(QAccessible::Name), text);
    }

    void currentCellFollowsTheKeyboard()
    {
        TStringGrid* grid = form_->StrGridListung;
        grid->setFocus(Qt::TabFocusReason);
        QTest::keyClick(grid, Qt::Key_Down);
        QAccessibleInterface* current = table_->cellAt(2, 1);
        QCOMPARE(Accessible(grid)->focusChild(), current);
        QCOMPARE(table_->selectedCells(), QList<QAccessibleInterface*>{current});
        QVERIFY(current->state().focused);
        QVERIFY(current->state().selected);
        QVERIFY(!table_->cellAt(1, 1)->state().selected);

        QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(Accessible(grid)->focusChild(), table_->cellAt(3, 1));
        QCOMPARE(table_->selectedCellCount(), 2);
        QVERIFY(!current->state().focused);
        QVERIFY(current->state().selected);
    }

    void cellsAreWhereTheGridDrawsThem()
    {
        TStringGrid* grid = form_->StrGridListung;
        QAccessibleInterface* first = table_->cellAt(1, 1);
        QAccessibleInterface* last = table_->cellAt(256, 1);
        const auto onScreen = [grid](int col, int row) {
            const QRect area = grid->CellRect(col, row);
            return QRect(grid->viewport()->mapToGlobal(area.topLeft()), area.size());
        };
        QCOMPARE(first->rect(), onScreen(1, 1));
        QCOMPARE(Accessible(grid)->childAt(first->rect().center().x(), first->rect().center().y()), first);
        QVERIFY(last->rect().isEmpty());
        QVERIFY(last->state().invisible);

        grid->setFocus(Qt::TabFocusReason);
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(last->rect(), onScreen(1, 256));
        QVERIFY(!last->state().invisible);
        QVERIFY(first->state().invisible);
        QCOMPARE(table_->cellAt(0, 1)->rect(), onScreen(1, 0)); // the header stays
    }

private:
    std::unique_ptr<TForm1> form_;
    QAccessibleTableInterface* table_ = nullptr;
};

KERBOLAN_WIDGET_TEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
