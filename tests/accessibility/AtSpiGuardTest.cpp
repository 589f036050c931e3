// What the guard before Qt's AT-SPI bridge makes of a client's calls to the main window's
// objects: calls with the wrong arguments and calls an object cannot take are answered
// without the bridge, ranges and lengths go on only as far as the text reaches.

#include "AddressSpaceLimit.h"
#include "WidgetTestSupport.h"

#include "AtSpiGuard.h"
#include "Edit.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusVariant>
#include <QDialog>
#include <QLibraryInfo>
#include <QVersionNumber>

#include <limits>

namespace {

// The outermost values of a 32-bit integer, the type "i" of a D-Bus signature, so a client can
// really send them.
constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();
// The two errors differ in cause: this one stands for arguments that do not fit the call, the next
// for an object that cannot take the call.
const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
const QString kNotSupported = QStringLiteral("org.a11y.atspi.Error.NotSupported");

} // namespace

class AtSpiGuardTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        form_ = ShowMainWindow();
        form_->EdtCinZCode->setText(QStringLiteral("65"));
        form_->EdtZinCCode->setText(QStringLiteral("65"));
        form_->EdtZinCZeichen->setText(QStringLiteral("A"));
    }
    void cleanup() { form_.reset(); }

    // An edit whose text the memory cannot hold is answered "false", and nothing changes.
    // The address space is limited here to 200 MB beyond what the test holds; 30 M
    // characters would need more.
    void editsTheMemoryCannotHoldAreRefused()
    {
        if (!kAddressSpaceCanBeLimited)
            QSKIP("a sanitizer's allocator does not survive a limited address space");
        const QString many(30'000'000, u'7');
        const QString editable = QStringLiteral("org.a11y.atspi.EditableText");
        {
            const AddressSpaceLimit limit(200 * 1024 * 1024);
            QCOMPARE(int(CheckAtSpiCall(Target("EdtCinZCode"), editable, "InsertText", "isi",
                                        {2, many, static_cast<int>(many.size())})
                             .kind),
                     int(TAtSpiVerdict::AnswerFalse));
            QCOMPARE(int(CheckAtSpiCall(Target("EdtCinZCode"), editable, "SetTextContents", "s", {many}).kind),
                     int(TAtSpiVerdict::AnswerFalse));
        }
        QCOMPARE(form_->EdtCinZCode->WholeText(), QStringLiteral("65"));
    }

    void callsAreCheckedBeforeTheBridge_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QVariantList>("passed");
        const int pass = TAtSpiVerdict::Pass, no = TAtSpiVerdict::AnswerFalse, refuse = TAtSpiVerdict::Refuse,
                  reply = TAtSpiVerdict::Reply;
        const QVariantList none;
        const QVariantList deleteAll{0, -(1 << 30)};
        const QVariantList insertLong{0, QStringLiteral("ab"), kMax};
        for (const char* object : {"LblCinZCode", "BitBtnSchliessen", "GrpBoxListung", "StrGridListung", "cell", "form"}) {
            QTest::addRow("delete on %s", object) << object << "EditableText.DeleteText" << "ii" << deleteAll << refuse
                                                  << kNotSupported << none;
            QTest::addRow("cut on %s", object) << object << "EditableText.CutText" << "ii" << deleteAll << refuse
                                               << kNotSupported << none;
            QTest::addRow("set text of %s", object) << object << "EditableText.SetTextContents" << "s"
                                                    << QVariantList{QStringLiteral("x")} << refuse << kNotSupported
                                                    << none;
        }
        QTest::newRow("delete in a read-only field")
            << "EdtZinCCode" << "EditableText.DeleteText" << "ii" << deleteAll << no << "" << none;
        QTest::newRow("insert into a read-only field")
            << "EdtZinCCode" << "EditableText.InsertText" << "isi" << insertLong << no << "" << none;
        QTest::newRow("edit the read-only memo")
            << "MemBeschreibung" << "EditableText.DeleteText" << "ii" << QVariantList{5, 2} << refuse << kNotSupported
            << none;
        QTest::newRow("copy from a read-only field")
            << "EdtZinCCode" << "EditableText.CopyText" << "ii" << deleteAll << pass << "" << deleteAll;
        QTest::newRow("delete in a field")
            << "EdtCinZCode" << "EditableText.DeleteText" << "ii" << deleteAll << pass << "" << deleteAll;
        // The one-character field holds "A": an edit that would keep none of its text is not
        // made; one that replaces the "A" keeps its first character, as typing it would.
        QTest::newRow("insert into the full one-character field")
            << "EdtZinCZeichen" << "EditableText.InsertText" << "isi" << QVariantList{1, QStringLiteral("B"), 1} << no
            << "" << none;
        QTest::newRow("two characters for the one-character field")
            << "EdtZinCZeichen" << "EditableText.SetTextContents" << "s" << QVariantList{QStringLiteral("XY")} << pass
            << "" << QVariantList{QStringLiteral("XY")};
        QTest::newRow("one character for the one-character field")
            << "EdtZinCZeichen" << "EditableText.SetTextContents" << "s" << QVariantList{QStringLiteral("Z")} << pass
            << "" << QVariantList{QStringLiteral("Z")};
        QTest::newRow("insert over nothing in the one-character field")
            << "EdtZinCZeichen" << "EditableText.InsertText" << "isi" << QVariantList{0, QStringLiteral("B"), 0} << pass
            << "" << QVariantList{0, QStringLiteral("B"), 0};
        QTest::newRow("insert, longer than the text")
            << "EdtCinZCode" << "EditableText.InsertText" << "isi" << insertLong << pass << ""
            << QVariantList{0, QStringLiteral("ab"), 2};
        QTest::newRow("insert, negative length")
            << "EdtCinZCode" << "EditableText.InsertText" << "isi" << QVariantList{1, QStringLiteral("ab"), -5} << pass
            << "" << QVariantList{1, QStringLiteral("ab"), 0};
        QTest::newRow("insert, as long as the text")
            << "EdtCinZCode" << "EditableText.InsertText" << "isi" << QVariantList{1, QStringLiteral("ab"), 2} << pass
            << "" << QVariantList{1, QStringLiteral("ab"), 2};
        // The memo's text: 97 characters, which the bridge measures itself.
        for (const auto& [start, end, from, to] : {std::tuple{0, kMax, 0, 97}, {kMin, kMax, 0, 97},
                                                   {0, 100000000, 0, 97}, {0, -1, 0, 97}, {100, -1, 97, 97},
                                                   {kMax, kMin, 0, 0}, {1, 2, 1, 2}}) {
            QTest::addRow("range extents %d to %d", start, end)
                << "MemBeschreibung" << "Text.GetRangeExtents" << "iiu" << QVariantList{start, end, 0u} << pass << ""
                << QVariantList{from, to, 0u};
        }
        QTest::newRow("bounded ranges")
            << "EdtCinZCode" << "Text.GetBoundedRanges" << "iiiiuuu" << QVariantList{0, 0, 9, 9, 0u, 0u, 0u} << reply
            << "" << none;
        for (const auto& [call, signature] : {std::pair{"Table.GetColumnHeader", "i"}, {"Table.GetRowHeader", "i"},
                                              {"Table.GetCaption", ""}, {"Table.GetSelectedRows", ""},
                                              {"Table.IsRowSelected", "i"}, {"Table.GetRowDescription", "i"}}) {
            const QVariantList arguments = *signature == 0 ? none : QVariantList{0};
            QTest::addRow("%s of a cell", call)
                << "cell" << call << signature << arguments << refuse << kNotSupported << none;
            QTest::addRow("%s of the table", call)
                << "StrGridListung" << call << signature << arguments << pass << "" << arguments;
        }
        QTest::newRow("cell at, of a cell")
            << "cell" << "Table.GetAccessibleAt" << "ii" << QVariantList{0, 0} << refuse << kNotSupported << none;
        QTest::newRow("delete, no arguments")
            << "EdtCinZCode" << "EditableText.DeleteText" << "" << none << refuse << kInvalidArgs << none;
        QTest::newRow("insert, one argument") << "EdtCinZCode" << "EditableText.InsertText" << "s"
                                              << QVariantList{QStringLiteral("ab")} << refuse << kInvalidArgs << none;
        QTest::newRow("cell at, texts") << "StrGridListung" << "Table.GetAccessibleAt" << "ss"
                                        << QVariantList{QStringLiteral("x"), QStringLiteral("y")} << refuse
                                        << kInvalidArgs << none;
        QTest::newRow("range extents, no end")
            << "EdtCinZCode" << "Text.GetRangeExtents" << "i" << QVariantList{0} << refuse << kInvalidArgs << none;
        QTest::newRow("action out of range")
            << "BitBtnSchliessen" << "Action.DoAction" << "i" << QVariantList{-1} << no << "" << none;
        QTest::newRow("press") << "BitBtnAbbrechen" << "Action.DoAction" << "i" << QVariantList{0} << pass << ""
                               << QVariantList{0};
    }
    void callsAreCheckedBeforeTheBridge()
    {
        QFETCH(QString, object);
        QFETCH(QString, call);
        QFETCH(QString, signature);
        QFETCH(QVariantList, arguments);
        QFETCH(int, kind);
        QFETCH(QString, error);
        QFETCH(QVariantList, passed);
        const TAtSpiVerdict verdict = CheckAtSpiCall(Target(object), QStringLiteral("org.a11y.atspi.")
                                                                         + call.section(u'.', 0, 0),
                                                     call.section(u'.', 1), signature, arguments);
        QCOMPARE(int(verdict.kind), kind);
        QCOMPARE(verdict.error, error);
        if (kind == TAtSpiVerdict::Pass)
            QCOMPARE(verdict.arguments, passed);
    }

    // While a box is open, no edit or press is carried out, and the client is told so;
    // reading and copying still are.
    void editsAndPressesWhileABoxIsOpenAnswerFalse_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<int>("kind");
        const int pass = TAtSpiVerdict::Pass, no = TAtSpiVerdict::AnswerFalse;
        QTest::newRow("set text") << "EdtZinCZeichen" << "EditableText.SetTextContents" << "s"
                                  << QVariantList{QStringLiteral("Z")} << no;
        QTest::newRow("insert") << "EdtCinZCode" << "EditableText.InsertText" << "isi"
                                << QVariantList{0, QStringLiteral("1"), 1} << no;
        QTest::newRow("delete") << "EdtCinZCode" << "EditableText.DeleteText" << "ii" << QVariantList{0, 1} << no;
        QTest::newRow("cut") << "EdtCinZCode" << "EditableText.CutText" << "ii" << QVariantList{0, 1} << no;
        QTest::newRow("paste") << "EdtCinZCode" << "EditableText.PasteText" << "i" << QVariantList{0} << no;
        QTest::newRow("press") << "BitBtnAbbrechen" << "Action.DoAction" << "i" << QVariantList{0} << no;
        QTest::newRow("copy") << "EdtCinZCode" << "EditableText.CopyText" << "ii" << QVariantList{0, 1} << pass;
        QTest::newRow("read") << "EdtCinZCode" << "Text.GetText" << "ii" << QVariantList{0, 1} << pass;
    }
    void editsAndPressesWhileABoxIsOpenAnswerFalse()
    {
        QFETCH(QString, object);
        QFETCH(QString, call);
        QFETCH(QString, signature);
        QFETCH(QVariantList, arguments);
        QFETCH(int, kind);
        QDialog box(form_.get());
        box.setModal(true);
        box.show();
        QCOMPARE(QApplication::activeModalWidget(), &box);
        const TAtSpiVerdict verdict = CheckAtSpiCall(Target(object), QStringLiteral("org.a11y.atspi.")
                                                                         + call.section(u'.', 0, 0),
                                                     call.section(u'.', 1), signature, arguments);
        QCOMPARE(int(verdict.kind), kind);
        QCOMPARE(form_->EdtZinCZeichen->text(), QStringLiteral("A"));
        QCOMPARE(form_->EdtCinZCode->text(), QStringLiteral("65"));
    }

    // In window coordinates a control keeps its own size (the field is 88 x 24), placed from
    // the window's corner; in screen coordinates the bridge answers rightly itself.
    void extentsInWindowCoordinatesKeepTheSize()
    {
        const QString component = QStringLiteral("org.a11y.atspi.Component");
        const TAtSpiVerdict window = CheckAtSpiCall(Target("EdtZinCZeichen"), component, "GetExtents", "u", {1u});
        QCOMPARE(int(window.kind), int(TAtSpiVerdict::Reply));
        QCOMPARE(window.arguments.size(), 1);
        const QPoint fromCorner = form_->EdtZinCZeichen->mapTo(form_.get(), QPoint(0, 0));
        QCOMPARE(window.arguments.front().toRect(), QRect(fromCorner, QSize(88, 24)));
        QCOMPARE(int(CheckAtSpiCall(Target("EdtZinCZeichen"), component, "GetExtents", "u", {0u}).kind),
                 int(TAtSpiVerdict::Pass));
    }

    // The registry sets the application's Id, a number; the bridge carries it out but never
    // answers, on every Qt the tool is built for.
    void applicationIdIsANumberAndAnswered()
    {
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(qApp);
        const QString application = QStringLiteral("org.a11y.atspi.Application");
        const TAtSpiVerdict number =
            CheckAtSpiCall(root, application, "SetId", "", {QVariant::fromValue(QDBusVariant(7))}, true);
        QCOMPARE(int(number.kind), int(QLibraryInfo::version() < QVersionNumber(6, 12) ? TAtSpiVerdict::PassThenReply
                                                                                         : TAtSpiVerdict::Pass));
        const TAtSpiVerdict text = CheckAtSpiCall(root, application, "SetId", "",
                                                  {QVariant::fromValue(QDBusVariant(QStringLiteral("7")))}, true);
        QCOMPARE(int(text.kind), int(TAtSpiVerdict::Refuse));
        QCOMPARE(text.error, kInvalidArgs);
    }

    // A field's range is measured by the part of it the field shows, however long its text:
    // the whole of "65" is its two characters side by side; of a million characters with the
    // cursor at the end, the shown end lies in the field and the start, out of view, is nowhere.
    void rangeExtentsOfAFieldAreItsShownPart()
    {
        const QString text = QStringLiteral("org.a11y.atspi.Text");
        QAccessibleInterface* field = Target("EdtCinZCode");
        const auto extents = [&](int start, int end, uint coordinates) {
            const TAtSpiVerdict verdict =
                CheckAtSpiCall(field, text, "GetRangeExtents", "iiu", {start, end, coordinates});
            return verdict.kind == TAtSpiVerdict::Reply ? verdict.arguments.value(0).toRect() : QRect(1, 1, 1, 1);
        };
        const QRect first = field->textInterface()->characterRect(0);
        const QRect second = field->textInterface()->characterRect(1);
        QCOMPARE(extents(0, -1, 0), first.united(second));
        QCOMPARE(extents(0, kMax, 0), first.united(second));
        const QPoint corner = form_->mapToGlobal(QPoint(0, 0));
        QCOMPARE(extents(0, -1, 1), first.united(second).translated(-corner));
        QCOMPARE(extents(1, 1, 0), QRect(-1, -1, 0, 0));

        form_->EdtCinZCode->setText(QString(1'000'000, u'7'));
        form_->EdtCinZCode->end(false);
        // The field scrolls to its cursor as it is drawn.
        form_->EdtCinZCode->grab();
        const QRect onScreen(form_->EdtCinZCode->mapToGlobal(QPoint(0, 0)), form_->EdtCinZCode->size());
        const QRect whole = extents(0, -1, 0);
        QVERIFY(!whole.isEmpty());
        QVERIFY2(onScreen.contains(whole), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(whole.x()).arg(whole.y())
                                                          .arg(whole.width()).arg(whole.height())));
        QCOMPARE(extents(0, 10, 0), QRect(-1, -1, 0, 0));
    }

    // A property of the editable text (it has none) is no edit, and has no edit's arguments.
    void anEditableTextPropertyIsNoEdit()
    {
        const QString editable = QStringLiteral("org.a11y.atspi.EditableText");
        for (const char* object : {"EdtCinZCode", "EdtZinCCode"})
            QCOMPARE(int(CheckAtSpiCall(Target(object), editable, "GetInsertText", "", {}, true).kind),
                     int(TAtSpiVerdict::Pass));
    }

    // A table's properties are read through its table interface as well.
    void tablePropertiesOfACellAreRefused()
    {
        // The same property is asked of a cell and of the table, so the refusal is shown to depend
        // on the object and not on the property.
        const QString table = QStringLiteral("org.a11y.atspi.Table");
        QCOMPARE(int(CheckAtSpiCall(Target("cell"), table, "GetNRows", "", {}, true).kind), int(TAtSpiVerdict::Refuse));
        QCOMPARE(int(CheckAtSpiCall(Target("StrGridListung"), table, "GetNRows", "", {}, true).kind),
                 int(TAtSpiVerdict::Pass));
    }

private:
    // Turns the object column into an interface. An unknown name ends the run, so a misspelt row
    // cannot pass as a verdict on a missing object.
    QAccessibleInterface* Target(const QString& object) const
    {
        if (object == u"form")
            return QAccessible::queryAccessibleInterface(form_.get());
        // Child 3 follows the two headers and the code cell of row 0: it is the character cell of
        // code 0.
        if (object == u"cell")
            return QAccessible::queryAccessibleInterface(form_->StrGridListung)->child(3);
        auto* widget = form_->findChild<QWidget*>(object);
        if (widget == nullptr)
            qFatal("no %s", qPrintable(object));
        return QAccessible::queryAccessibleInterface(widget);
    }

    // Owns the window. The interfaces from Target() belong to its widgets and are used only within
    // one test row.
    std::unique_ptr<TForm1> form_;
};

KERBOLAN_WIDGET_TEST_MAIN(AtSpiGuardTest)
#include "AtSpiGuardTest.moc"
