// What a screen reader is told about the main window: names of fields and buttons, the
// window, picture, memo and group boxes, and the code table with its headers, cells,
// current cell and selection.

#include "WidgetTestSupport.h"

#include "Accessibility.h"
#include "Captions.h"

#include <QAccessible>
#include <QDialog>
#include <QTimer>

namespace {

// Ends the run through qFatal when an object has no interface, so callers can use the result
// without a null check. Qt keeps the interfaces in its own cache: callers must not delete them,
// and asking twice for a living object gives the same pointer, which the pointer comparisons below
// build on.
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
        // The old window is already gone here, as cleanup() has reset form_. The table interface
        // belongs to the grid of this window and has to be fetched again for each new one.
        form_ = ShowMainWindow();
        table_ = Accessible(form_->StrGridListung)->tableInterface();
    }
    // Destroys the window with its grid. From here until the next init() table_ must not be used,
    // as the grid it was taken from no longer exists.
    void cleanup() { form_.reset(); }

    // The columns field and label hold object names for findChild; name and group hold the texts
    // expected to be spoken. "Zeichen" and "Code" each occur twice as a field name, so only the
    // group tells the two fields apart.
    void fieldsAreNamedByTheirLabelInsideTheirGroup_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("group");
        // The colon inside the group caption is part of the expected name; only a colon at the end
        // is dropped, as in the captions test below.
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
        // The group is checked as the direct accessible parent: a further accessible level between
        // field and group box would fail here.
        QCOMPARE(iface->parent()->role(), QAccessible::Grouping);
        QCOMPARE(iface->parent()->text(QAccessible::Name), group);

        // Each relation is a pair of an interface and its kind. A failed QCOMPARE leaves the test
        // function, so front() is only reached with exactly one entry. Comparing the widget, not
        // its text, matters because two labels carry the same words.
        const auto labels = iface->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.front().first->object(), form_->findChild<QWidget*>(label));
    }

    // On any form: the nearest label left of a field whose rows meet the field's names it,
    // a field with a name of its own keeps it, and a caption with an accelerator names its
    // field without becoming its buddy.
    void fieldsAreNamedByTheNearestLabelOnTheirRow()
    {
        // A bare form, never shown: the rule is checked on geometry alone, apart from the layout
        // of the main window. The fields and labels are its children and are deleted with it.
        QWidget form;
        const TScale scale;
        // Bounds are left, top, width and height. Each field covers columns 100 to 179 and 24 rows
        // from its top, so field(10) covers rows 10 to 33. The fields stand 40 rows apart, which
        // leaves 16 free rows between them, and no label here meets the rows of two fields.
        const auto field = [&](int top) {
            TControlProps props;
            props.bounds = {100, top, 80, 24};
            return new TEdit(&form, props, scale);
        };
        // Labels are 30 wide and 16 high: one at left 40 ends 30 pixels before the fields, one at
        // left 0 ends 70 pixels before them.
        const auto label = [&](int left, int top, const char* caption) {
            TControlProps props;
            props.bounds = {left, top, 30, 16};
            props.caption = caption;
            return new TLabel(&form, props, scale);
        };
        // Both labels share rows 14 to 29 with this field, so only the distance decides. The
        // farther one is created first, so taking the first match would give "Weit".
        TEdit* nearer = field(10);
        label(0, 14, "Weit:");
        label(40, 14, "Nah:");
        // This field covers rows 50 to 73 and its label rows 73 to 88. One common row is enough to
        // name the field.
        TEdit* touching = field(50);
        label(40, 73, "Unten:"); // its top row is the field's bottom row
        // The name has to be set before NameFieldsAfterTheirLabels runs. The label beside it would
        // fit by its place, so the test shows that an existing name wins over a matching label.
        TEdit* named = field(90);
        named->setAccessibleName(QStringLiteral("Eigen"));
        label(40, 94, "Fremd:");
        TEdit* accelerated = field(130);
        TLabel* withAccelerator = label(40, 134, "&Wert:");
        // The label starts at column 190, behind the field's last column 179, and shares its rows.
        // Since it is the only label on these rows, the field must stay without a name.
        TEdit* alone = field(170);
        label(190, 174, "Rechts:"); // right of the field
        // Called once after the whole form is built, since it works from the places of the fields
        // and labels that exist by then.
        NameFieldsAfterTheirLabels(&form);
        QCOMPARE(nearer->accessibleName(), QStringLiteral("Nah"));
        QCOMPARE(touching->accessibleName(), QStringLiteral("Unten"));
        QCOMPARE(named->accessibleName(), QStringLiteral("Eigen"));
        QCOMPARE(accelerated->accessibleName(), QStringLiteral("Wert"));
        // In Qt a label with a buddy hands the focus to it when its accelerator is pressed. The
        // name is therefore taken from the caption without setting a buddy, which would add a new
        // key to the form.
        QCOMPARE(withAccelerator->buddy(), nullptr);
        QCOMPARE(alone->accessibleName(), QString());
    }

    // Each row pins one rule: a single ampersand goes, a doubled one becomes one, and a colon goes
    // only at the end, together with the blanks around it. So "Code : " gives "Code", while
    // "Umwandlung: Zeichen" stays whole.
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
        // An empty list is an expectation too: such a button must report no key at all. The two
        // convert buttons share one caption and are told apart by object name only.
        QTest::addColumn<QStringList>("keys"); // of the press action
        QTest::newRow("character to code") << "BitBtnZinCUmwandeln" << "Umwandeln" << QStringList{};
        QTest::newRow("code to character") << "BitBtnCinZUmwandeln" << "Umwandeln" << QStringList{};
        QTest::newRow("list") << "BitBtnListungAuflisten" << "Auflisten" << QStringList{};
        QTest::newRow("reset") << "BitBtnAbbrechen" << "Abbrechen" << QStringList{"Alt+A"};
        QTest::newRow("information") << "BitBtnInformation" << "Information" << QStringList{"Alt+I"};
        QTest::newRow("close, caption of its kind") << "BitBtnSchliessen" << QStringLiteral("Schließen")
                                                    << QStringList{"Alt+S"};
    }
    // The key that presses the button is told with the press action.
    void buttonsSayTheirCaptionWithoutTheAmpersand()
    {
        QFETCH(QString, button);
        QFETCH(QString, name);
        QFETCH(QStringList, keys);
        QAccessibleInterface* iface = Accessible(form_->findChild<QWidget*>(button));
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QAccessibleActionInterface* actions = iface->actionInterface();
        QVERIFY(actions != nullptr);
        // value(0) gives an empty string for an empty list, where an index would assert, so a
        // button without actions fails the comparison instead of ending the run.
        QCOMPARE(actions->actionNames().value(0), QAccessibleActionInterface::pressAction());
        // The whole list is compared, so a second key for the same button would fail as well as a
        // missing one.
        QCOMPARE(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()), keys);
    }

    // While a box is open the main window takes no input, from a screen reader either: its
    // buttons, fields and table read as insensitive, and nothing they are asked to do happens.
    void aBoxHoldsOffTheWindowsControls_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("error box") << "error";
        QTest::newRow("information dialog") << "information";
    }
    void aBoxHoldsOffTheWindowsControls()
    {
        QFETCH(QString, box);
        const QList<QWidget*> controls{form_->EdtZinCZeichen,         form_->EdtZinCCode,
                                       form_->EdtCinZCode,            form_->EdtCinZZeichen,
                                       form_->BitBtnZinCUmwandeln,    form_->BitBtnCinZUmwandeln,
                                       form_->BitBtnListungAuflisten, form_->BitBtnAbbrechen,
                                       form_->BitBtnInformation,      form_->BitBtnSchliessen,
                                       form_->StrGridListung,         form_->MemBeschreibung};
        form_->EdtZinCZeichen->setText(QStringLiteral("A"));
        form_->BitBtnZinCUmwandeln->click();
        form_->EdtCinZCode->setText(QStringLiteral("abc"));
        const auto fields = [&] {
            return QStringList{form_->EdtZinCZeichen->text(), form_->EdtZinCCode->text(), form_->EdtCinZCode->text(),
                               form_->EdtCinZZeichen->text()};
        };
        const QStringList before = fields();
        QCOMPARE(before, (QStringList{"A", "65", "abc", ""}));
        for (QWidget* control : controls)
            QVERIFY(!Accessible(control)->state().disabled);

        QList<QAccessible::State> states;
        int secondBoxes = 0;
        const CapturedBox shown = CaptureMessageBoxes(
            [&] { (box == u"error" ? form_->BitBtnCinZUmwandeln : form_->BitBtnInformation)->click(); },
            Qt::Key_Return, [&](QMessageBox& first) {
                // A second box would be one too many; it is counted and closed.
                QTimer closer;
                closer.setInterval(5);
                connect(&closer, &QTimer::timeout, [&] {
                    auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                    if (other != nullptr && other != &first && other->isVisible()) {
                        ++secondBoxes;
                        other->done(0);
                    }
                });
                closer.start();
                for (QWidget* control : controls) {
                    QAccessibleInterface* iface = Accessible(control);
                    states << iface->state();
                    for (const QString& action : iface->actionInterface()->actionNames())
                        iface->actionInterface()->doAction(action);
                    if (QAccessibleEditableTextInterface* editable = iface->editableTextInterface())
                        editable->insertText(0, QStringLiteral("7"));
                    iface->setText(QAccessible::Value, QStringLiteral("8"));
                }
                states << table_->cellAt(0, 1)->state();
                QCoreApplication::processEvents();
            });
        QCoreApplication::processEvents();
        QCOMPARE(secondBoxes, 0);
        QCOMPARE(shown.count, 1);
        if (box == u"error")
            QCOMPARE(shown.text, QStringLiteral("'abc' ist kein gültiger Integerwert."));
        else
            QCOMPARE(shown.title, QStringLiteral("Informationen"));
        QVERIFY(form_->isVisible());
        QCOMPARE(fields(), before);
        QCOMPARE(table_->cellAt(65, 1)->text(QAccessible::Name), QStringLiteral("leer"));
        QCOMPARE(states.size(), controls.size() + 1);
        for (const QAccessible::State& state : states)
            QVERIFY(state.disabled);
        for (QWidget* control : controls)
            QVERIFY(!Accessible(control)->state().disabled);
    }

    // A press a screen reader asks for just before a box opens (the information button's,
    // then "Abbrechen") waits its turn and finds the window held off: it clicks nothing
    // behind the box, and the fields keep what they held.
    void aPressAskedForBeforeABoxOpensIsNotCarriedOutBehindIt()
    {
        form_->EdtZinCZeichen->setText(QStringLiteral("A"));
        const QString press = QAccessibleActionInterface::pressAction();
        QString whileOpen;
        const CapturedBox shown = CaptureMessageBoxes(
            [&] {
                Accessible(form_->BitBtnInformation)->actionInterface()->doAction(press);
                Accessible(form_->BitBtnAbbrechen)->actionInterface()->doAction(press);
                QCoreApplication::processEvents();
            },
            Qt::Key_Return,
            [&](QMessageBox&) {
                QCoreApplication::processEvents();
                whileOpen = form_->EdtZinCZeichen->text();
            });
        QCoreApplication::processEvents();
        QCOMPARE(shown.count, 1);
        QCOMPARE(whileOpen, QStringLiteral("A"));
        QCOMPARE(form_->EdtZinCZeichen->text(), QStringLiteral("A"));
    }

    // A button reads pressed while it is held down, and at no other time: not after a
    // click, not after a press through its action.
    void aButtonReadsPressedWhileHeldOnly()
    {
        TBitBtn* button = form_->BitBtnListungAuflisten;
        QAccessibleInterface* iface = Accessible(button);
        QVERIFY(!iface->state().pressed);
        QTest::mousePress(button, Qt::LeftButton);
        QVERIFY(iface->state().pressed);
        QTest::mouseRelease(button, Qt::LeftButton);
        QVERIFY(!iface->state().pressed);
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCoreApplication::processEvents();
        QVERIFY(!iface->state().pressed);
        button->setFocus();
        QTest::keyPress(button, Qt::Key_Space);
        QVERIFY(iface->state().pressed);
        QTest::keyRelease(button, Qt::Key_Space);
        QVERIFY(!iface->state().pressed);
    }

    void windowIsAFrameWithANamedPictureAndMemo()
    {
        QAccessibleInterface* window = Accessible(form_.get());
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Kerbolan (V1.1)"));

        QAccessibleInterface* picture = Accessible(form_->findChild<QWidget*>(QStringLiteral("ImgASCII")));
        QCOMPARE(picture->role(), QAccessible::Graphic);
        QCOMPARE(picture->text(QAccessible::Name), QStringLiteral("ASCII-Bild"));

        QAccessibleInterface* memo = Accessible(form_->findChild<QWidget*>(QStringLiteral("MemBeschreibung")));
        QCOMPARE(memo->text(QAccessible::Name), QStringLiteral("Beschreibung"));
        // Its text is read once, as its text, not again as its description.
        QVERIFY(memo->textInterface() != nullptr);
        QCOMPARE(memo->textInterface()->text(0, memo->textInterface()->characterCount()),
                 QStringLiteral("ASCII-Code: 256 Zeichen,\nvon 0 bis 255. Codes 0 \nbis 31: Steuerungszeichen;\n"
                                "Code 32: Leerzeichen."));
        QCOMPARE(memo->text(QAccessible::Description), QString());
        // Read line by line as it shows them, and without the scroll bars it never shows.
        QCOMPARE(memo->childCount(), 0);
        QVERIFY(memo->state().readOnly && memo->state().multiLine);
        const QStringList lines{"ASCII-Code: 256 Zeichen,\n", "von 0 bis 255. Codes 0 \n", "bis 31: Steuerungszeichen;\n",
                                "Code 32: Leerzeichen."};
        int offset = 0;
        for (const QString& line : lines) {
            int start = -1;
            int end = -1;
            QCOMPARE(memo->textInterface()->textAtOffset(offset, QAccessible::LineBoundary, &start, &end), line);
            QCOMPARE(start, offset);
            offset = end;
        }
        QCOMPARE(offset, memo->textInterface()->characterCount());
        // Each character where the memo draws it, the first line's in one row.
        const QRect first = memo->textInterface()->characterRect(0);
        const QRect second = memo->textInterface()->characterRect(1);
        QVERIFY(!first.isEmpty());
        QCOMPARE(second.top(), first.top());
        QVERIFY(second.left() > first.left());
        QCOMPARE(memo->textInterface()->offsetAtPoint(first.center()), 0);
    }

    void gridIsATableOfCodeRowsUnderTwoHeaders()
    {
        QAccessibleInterface* grid = Accessible(form_->StrGridListung);
        QCOMPARE(grid->role(), QAccessible::Table);
        QVERIFY(grid->state().extSelectable); // a run of rows, by Shift and the arrows
        QCOMPARE(grid->text(QAccessible::Name), QStringLiteral("Auflistung"));
        QCOMPARE(grid->parent()->role(), QAccessible::Grouping);
        QVERIFY(table_ != nullptr);
        QCOMPARE(table_->rowCount(), 256);
        QCOMPARE(table_->columnCount(), 2);
        // The children are numbered flat: 0 and 1 are the headers, then cell (row, column) has
        // index 2 + row * 2 + column. That makes 514 children, the last with index 513.
        QCOMPARE(grid->childCount(), 2 + 256 * 2); // the headers, then row by row
        QCOMPARE(table_->columnDescription(0), QStringLiteral("Code"));
        QCOMPARE(table_->columnDescription(1), QStringLiteral("Zeichen"));

        QAccessibleInterface* codeHeader = grid->child(0);
        QAccessibleInterface* characterHeader = grid->child(1);
        QCOMPARE(codeHeader->text(QAccessible::Name), QStringLiteral("Code"));
        QCOMPARE(characterHeader->text(QAccessible::Name), QStringLiteral("Zeichen"));
        QCOMPARE(codeHeader->role(), QAccessible::ColumnHeader);
        QCOMPARE(characterHeader->role(), QAccessible::ColumnHeader);
        // The headers lie outside the rows of the table, so that row 0 is the first code.
        QCOMPARE(characterHeader->tableCellInterface()->rowIndex(), -1);

        // Code 65 is table row 65, the 66th row below the header.
        QAccessibleInterface* code = table_->cellAt(65, 0);
        // The cell is reached by place and by child index, 2 + 130 + 1 = 133, and both ways must
        // give the same pointer. indexOfChild then has to lead back to that number.
        QAccessibleInterface* cell = table_->cellAt(65, 1);
        QCOMPARE(code->role(), QAccessible::Cell);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell, grid->child(2 + 65 * 2 + 1));
        QCOMPARE(grid->indexOfChild(cell), 2 + 65 * 2 + 1);
        QCOMPARE(cell->parent(), grid);
        QAccessibleTableCellInterface* place = cell->tableCellInterface();
        QVERIFY(place != nullptr);
        QCOMPARE(place->rowIndex(), 65);
        QCOMPARE(place->columnIndex(), 1);
        QCOMPARE(place->table(), grid);
        QCOMPARE(place->columnHeaderCells(), QList<QAccessibleInterface*>{characterHeader});
        // The code cell to the left serves as the row header although its role is a plain cell, so
        // a character is announced along with its code.
        QCOMPARE(place->rowHeaderCells(), QList<QAccessibleInterface*>{code});
        // The header of either column is found from a cell of the first row, and the row
        // header from a cell of the first column: so a screen reader asks.
        QCOMPARE(table_->cellAt(0, 0)->tableCellInterface()->columnHeaderCells(),
                 QList<QAccessibleInterface*>{codeHeader});
        QCOMPARE(code->tableCellInterface()->rowHeaderCells(), QList<QAccessibleInterface*>{code});

        // Outside the table a cell is nowhere: Qt's bridge reads whatever it is given.
        for (const auto& [row, column] : {std::pair{256, 0}, {-1, 0}, {0, 2}, {0, -1}, {99999, -5}}) {
            // The pairs lie just past and just before each end, and far off in both directions.
            // The answer is an object, not null, that gives neutral values: no name, no place,
            // index -1, extent 0 and no headers.
            QAccessibleInterface* nowhere = table_->cellAt(row, column);
            QVERIFY(nowhere != nullptr);
            QCOMPARE(grid->indexOfChild(nowhere), -1);
            QCOMPARE(nowhere->role(), QAccessible::Cell);
            QCOMPARE(nowhere->text(QAccessible::Name), QString());
            QVERIFY(nowhere->rect().isEmpty());
            QAccessibleTableCellInterface* at = nowhere->tableCellInterface();
            QVERIFY(at != nullptr);
            QCOMPARE(at->rowIndex(), -1);
            QCOMPARE(at->columnIndex(), -1);
            QCOMPARE(at->rowExtent(), 0);
            QCOMPARE(at->columnExtent(), 0);
            QVERIFY(!at->isSelected());
            QVERIFY(at->columnHeaderCells().isEmpty());
            QVERIFY(at->rowHeaderCells().isEmpty());
        }
        // A real cell covers one row and one column, unlike the extent of 0 outside the table.
        QCOMPARE(place->rowExtent(), 1);
        QCOMPARE(place->columnExtent(), 1);
        // Index 514 is one past the last child. Unlike cellAt, child() answers null for an index
        // outside its range.
        QVERIFY(grid->child(2 + 256 * 2) == nullptr);
        QVERIFY(grid->child(-1) == nullptr);
    }

    // Codes 0 to 31 and 127 read as their control names. From 128 to 159 the characters are those
    // of Windows-1252, which has none for 129, 141, 143, 144 and 157; from 160 on the code is the
    // Unicode value, with words for the two characters that cannot be seen, 160 and 173.
    void cellsReadTheListedCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("character");
        QTest::newRow("0") << 0 << "NUL";
        QTest::newRow("1") << 1 << "SOH";
        QTest::newRow("9") << 9 << "HT";
        QTest::newRow("10") << 10 << "LF";
        QTest::newRow("13") << 13 << "CR";
        QTest::newRow("27") << 27 << "ESC";
        QTest::newRow("31") << 31 << "US";
        QTest::newRow("blank") << 32 << "Leerzeichen";
        QTest::newRow("33") << 33 << "!";
        QTest::newRow("65") << 65 << "A";
        QTest::newRow("126") << 126 << "~";
        QTest::newRow("127") << 127 << "DEL";
        QTest::newRow("euro sign") << 128 << QStringLiteral("€");
        QTest::newRow("unassigned 129") << 129 << "nicht belegt";
        QTest::newRow("130") << 130 << QStringLiteral("‚");
        QTest::newRow("unassigned 141") << 141 << "nicht belegt";
        QTest::newRow("unassigned 143") << 143 << "nicht belegt";
        QTest::newRow("unassigned 144") << 144 << "nicht belegt";
        QTest::newRow("153") << 153 << QStringLiteral("™");
        QTest::newRow("unassigned 157") << 157 << "nicht belegt";
        QTest::newRow("no-break space") << 160 << QStringLiteral("geschütztes Leerzeichen");
        QTest::newRow("soft hyphen") << 173 << "bedingter Trennstrich";
        QTest::newRow("228") << 228 << QStringLiteral("ä");
        QTest::newRow("255") << 255 << QStringLiteral("ÿ");
    }
    // One row goes through empty, listed and reset, so the same interface calls have to follow the
    // grid's contents and must not keep an earlier text.
    void cellsReadTheListedCodes()
    {
        QFETCH(int, code);
        QFETCH(QString, character);
        // An empty cell says so.
        QCOMPARE(table_->cellAt(code, 0)->text(QAccessible::Name), QStringLiteral("leer"));
        QCOMPARE(table_->cellAt(code, 1)->text(QAccessible::Name), QStringLiteral("leer"));
        form_->BitBtnListungAuflisten->click();
        QCOMPARE(table_->cellAt(code, 0)->text(QAccessible::Name), QString::number(code));
        // The row description is read from the listed code, so it is compared only while the list
        // is filled.
        QCOMPARE(table_->rowDescription(code), QString::number(code));
        QCOMPARE(table_->cellAt(code, 1)->text(QAccessible::Name), character);
        form_->BitBtnAbbrechen->click();
        QCOMPARE(table_->cellAt(code, 0)->text(QAccessible::Name), QStringLiteral("leer"));
        QCOMPARE(table_->cellAt(code, 1)->text(QAccessible::Name), QStringLiteral("leer"));
        // The reset empties the codes and characters but leaves the headers in place.
        QCOMPARE(table_->columnDescription(1), QStringLiteral("Zeichen"));
    }

    // Exactly these 41 codes draw as a blank or a box; every other one reads as its glyph.
    void onlyTheInvisibleCharactersAreNamed()
    {
        // Built in rising order: 33 codes from 0 to 32 and 8 more make 41. The loop below also
        // collects in rising order, so the two lists can be compared directly.
        QList<int> invisible;
        for (int code = 0; code <= 32; ++code)
            invisible.append(code);
        invisible << 127 << 129 << 141 << 143 << 144 << 157 << 160 << 173;
        QCOMPARE(invisible.size(), 41);

        form_->BitBtnListungAuflisten->click();
        QList<int> named;
        for (int code = 0; code <= 255; ++code) {
            // A text of one character counts as a glyph, a longer one as a name; the shortest
            // names, such as "US" or "HT", have two. Below 128 and from 160 on the glyph must
            // equal the code itself. Between them the code is not the Unicode value, so only the
            // length counts here; cellsReadTheListedCodes spells some of these out.
            const QString text = table_->cellAt(code, 1)->text(QAccessible::Name);
            if (text.size() != 1)
                named.append(code);
            else
                QCOMPARE(text.front(), QChar(code < 0x80 || code >= 0xA0 ? QChar(code) : text.front()));
        }
        QCOMPARE(named, invisible);
    }

    void currentCellAndSelectionAgree()
    {
        TStringGrid* grid = form_->StrGridListung;
        // Counts over the state flags of all 512 cells, without the selection methods of the
        // table, so that the two accounts can be held against each other.
        const auto selectedByState = [this] {
            int count = 0;
            for (int row = 0; row < table_->rowCount(); ++row) {
                for (int col = 0; col < table_->columnCount(); ++col)
                    count += table_->cellAt(row, col)->state().selected ? 1 : 0;
            }
            return count;
        };
        // Even before the grid gets the focus its current cell counts as selected, and it is the
        // only one.
        QCOMPARE(selectedByState(), 1); // the current cell, code 0
        QVERIFY(table_->cellAt(0, 1)->state().selected);
        QVERIFY(!grid->hasFocus());
        QVERIFY(!table_->cellAt(0, 1)->state().focused); // the focus is elsewhere
        // Every cell is read-only; only the character cells can take the focus and be
        // selected, not the codes nor the headers.
        for (QAccessibleInterface* cell : {table_->cellAt(0, 1), table_->cellAt(0, 0), Accessible(grid)->child(1)}) {
            // True for the character cell alone; the code cell and the header child(1) are the two
            // counterexamples.
            const bool body = cell == table_->cellAt(0, 1);
            QVERIFY(cell->state().readOnly);
            // The state flags are bit-fields, so they are turned into bool before QCOMPARE takes
            // them.
            QCOMPARE(bool(cell->state().focusable), body);
            QCOMPARE(bool(cell->state().selectable), body);
        }
        // Row 0 counts as selected although its code cell is not: a row is judged by its character
        // cell.
        QCOMPARE(table_->selectedRows(), QList<int>{0});

        // The focused flag of a cell depends on the grid having the focus, so this comes before
        // the keys. Key Down then moves the current cell from row 0 to row 1 and takes the
        // selection along.
        grid->setFocus(Qt::TabFocusReason);
        QTest::keyClick(grid, Qt::Key_Down);
        QAccessibleInterface* current = table_->cellAt(1, 1);
        QCOMPARE(Accessible(grid)->focusChild(), current);
        QCOMPARE(table_->selectedCells(), QList<QAccessibleInterface*>{current});
        QVERIFY(current->state().focused);
        QVERIFY(current->state().selected);
        QVERIFY(!table_->cellAt(0, 1)->state().selected);
        QVERIFY(!table_->cellAt(1, 0)->state().selected);

        // Row 1 stays the fixed end while the current cell moves to row 3, so rows 1 to 3 are
        // selected.
        QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(Accessible(grid)->focusChild(), table_->cellAt(3, 1));
        QCOMPARE(table_->selectedCellCount(), 3);
        QCOMPARE(selectedByState(), 3);
        QCOMPARE(table_->selectedRowCount(), 3);
        QCOMPARE(table_->selectedRows(), (QList<int>{1, 2, 3}));
        QVERIFY(table_->isRowSelected(2));
        QVERIFY(!table_->isRowSelected(0));
        // Three of 256 rows do not make a selected column; that takes the whole column, as the
        // next step shows.
        QCOMPARE(table_->selectedColumnCount(), 0);
        // The variable still points to the cell of row 1. It keeps its selection but has lost the
        // focus to row 3: only the current cell is focused.
        QVERIFY(!current->state().focused);
        QVERIFY(current->state().selected);

        // All of the body column: the column counts as selected.
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        // From row 0 down to row 255, so 256 rows. The code column stays unselected, as its cells
        // cannot be selected.
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(selectedByState(), 256);
        QCOMPARE(table_->selectedCellCount(), 256);
        QCOMPARE(table_->selectedRowCount(), 256);
        QCOMPARE(table_->selectedColumns(), QList<int>{1});
        QVERIFY(table_->isColumnSelected(1));
        QVERIFY(!table_->isColumnSelected(0));

        // All but the first code: the column is not all selected.
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        // Moves the fixed end to row 1 before extending, which leaves 255 rows. One missing cell
        // is enough to take the column out.
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(table_->selectedRowCount(), 255);
        QVERIFY(!table_->isColumnSelected(1));
        QCOMPARE(table_->selectedColumnCount(), 0);
    }

    void cellsAreWhereTheGridDrawsThem()
    {
        TStringGrid* grid = form_->StrGridListung;
        QAccessibleInterface* first = table_->cellAt(0, 1);
        QAccessibleInterface* last = table_->cellAt(255, 1);
        // CellRect counts the header as row 0, so table row n is grid row n + 1; the columns have
        // the same numbers. Its result is relative to the viewport and is moved to screen
        // coordinates, which accessible rectangles use.
        const auto onScreen = [grid](int col, int row) {
            const QRect area = grid->CellRect(col, row);
            return QRect(grid->viewport()->mapToGlobal(area.topLeft()), area.size());
        };
        QCOMPARE(first->rect(), onScreen(1, 1));
        // The way back: the point in the middle of the cell has to lead to the same interface.
        QCOMPARE(Accessible(grid)->childAt(first->rect().center().x(), first->rect().center().y()), first);
        // A cell scrolled out of view has an empty rectangle and is marked invisible, but keeps
        // its interface: first and last are used again after scrolling.
        QVERIFY(last->rect().isEmpty());
        QVERIFY(last->state().invisible);

        grid->setFocus(Qt::TabFocusReason);
        // Makes the last row current and so scrolls it into view; row 0 leaves it at the top.
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(last->rect(), onScreen(1, 256));
        QVERIFY(!last->state().invisible);
        QVERIFY(first->state().invisible);
        QCOMPARE(Accessible(grid)->child(1)->rect(), onScreen(1, 0)); // the header stays

        // A row cut off at the bottom counts with its visible part only.
        const QRect view(grid->viewport()->mapToGlobal(QPoint(0, 0)), grid->viewport()->size());
        // Back to the top, so that the loop starts from a full first row and only the lower edge
        // can cut one off.
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        int cut = 0;
        for (int row = 0; row < table_->rowCount(); ++row) {
            const QRect place = table_->cellAt(row, 1)->rect();
            if (place.isEmpty())
                continue;
            // The rectangle must stay within the viewport, or a screen reader would point at a
            // place outside the grid. The row number is given out on failure.
            QVERIFY2(view.contains(place), qPrintable(QString::number(row)));
            // Compares the reported height with the full height from CellRect; a smaller one means
            // that the row was clipped.
            cut += place.height() < onScreen(1, row + 1).height() ? 1 : 0;
        }
        // Holds for the present sizes: if the grid or row height changed so that the rows just
        // fit, no row would be cut and this number would have to follow.
        QCOMPARE(cut, 1);
    }

private:
    // Owns the window; init() fills it and cleanup() empties it.
    std::unique_ptr<TForm1> form_;
    // Borrowed from the interface of the grid, never deleted here, and valid only as long as form_
    // holds its window.
    QAccessibleTableInterface* table_ = nullptr;
};

KERBOLAN_WIDGET_TEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
