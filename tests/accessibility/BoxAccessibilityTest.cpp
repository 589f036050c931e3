// What a screen reader is told about the text of a message box: its lines as written, even
// where a line wraps on the screen. Runs on a narrow screen, where the information text's
// second line wraps.

#include "OwnTitleBar.h"
#include "WidgetTestSupport.h"

#include <QAccessible>
#include <QLabel>

namespace {

constexpr QChar kLineBreak(0x2028);

// The label that shows the box's text, and its text as the label shows it.
QLabel* TextLabel(QMessageBox& box)
{
    for (auto* label : box.findChildren<QLabel*>())
        if (label->text() == box.text())
            return label;
    return nullptr;
}

struct ReadBox {
    QString shown;             // the label's text, with the breaks of its wrapped lines
    QString labelName;         // what a screen reader reads for the label
    QStringList boxTexts;      // what it reads for the box itself: its name and description
    QStringList reviewed;      // the label's text line by line through its text interface
    QList<int> lineTops;       // where each of those lines starts on the screen
};

ReadBox ReadWhileOpen(const std::function<void()>& open)
{
    ReadBox read;
    CaptureMessageBoxes(open, Qt::Key_Return, [&](QMessageBox& box) {
        QLabel* label = TextLabel(box);
        if (label == nullptr)
            return;
        read.shown = label->text();
        if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(label)) {
            read.labelName = iface->text(QAccessible::Name);
            if (QAccessibleTextInterface* text = iface->textInterface()) {
                for (int offset = 0; offset < text->characterCount();) {
                    int start = -1;
                    int end = -1;
                    read.reviewed << text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
                    read.lineTops << text->characterRect(start).top();
                    if (end <= offset)
                        break;
                    offset = end;
                }
            }
        }
        if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&box))
            for (QAccessible::Text kind : {QAccessible::Name, QAccessible::Description})
                read.boxTexts << iface->text(kind);
    });
    return read;
}

} // namespace

class BoxAccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void init() { form_ = ShowMainWindow(); }
    void cleanup() { form_.reset(); }

    // The information text: its first three lines, an empty line, and eleven lines in all,
    // the last one "Kontakt: " and an address. On this screen its second line wraps.
    void informationTextIsReadAsWritten()
    {
        const ReadBox read = ReadWhileOpen([&] { form_->BitBtnInformation->click(); });
        QVERIFY2(read.shown.contains(kLineBreak), qPrintable("no line wraps on this screen: " + read.shown));
        QVERIFY2(!read.labelName.contains(kLineBreak), qPrintable(read.labelName));
        const QStringList lines = read.labelName.split(u'\n');
        QCOMPARE(lines.size(), 11);
        QCOMPARE(lines.mid(0, 4), QStringList({QStringLiteral("Kerbolan (V1.1)"),
                                               QStringLiteral("Programm zur Umwandlung eines ASCII-Zeichens in Code und umgekehrt"),
                                               QStringLiteral("sowie zur Auflistung der 256 ASCII-Zeichen."), QString()}));
        QVERIFY2(lines.last().startsWith(QStringLiteral("Kontakt: ")), qPrintable(lines.last()));
        for (const QString& text : read.boxTexts)
            QVERIFY2(!text.contains(kLineBreak), qPrintable(text));
        // Reviewed line by line as shown: the wrapped line as two, each a line spacing below
        // the one before, and together the text as written.
        const QStringList shownLines = QString(read.shown).replace(kLineBreak, u'\n').split(u'\n');
        QCOMPARE(read.reviewed.size(), shownLines.size());
        QCOMPARE(read.reviewed.join(QString()), read.labelName);
        QCOMPARE(read.reviewed.first(), QStringLiteral("Kerbolan (V1.1)\n"));
        for (qsizetype line = 1; line < read.lineTops.size(); ++line)
            if (!read.reviewed[line].trimmed().isEmpty())
                QVERIFY2(read.lineTops[line] > read.lineTops[line - 1], qPrintable(QString::number(line)));
    }

    // An error box whose one line is wider than the screen: read as one line.
    void longErrorTextIsReadAsOneLine()
    {
        QStringList words;
        for (int i = 0; i < 40; ++i)
            words << QStringLiteral("zwei");
        const QString typed = words.join(u' ');
        form_->EdtCinZCode->setFocus();
        Type(form_->EdtCinZCode, typed);
        const ReadBox read = ReadWhileOpen([&] { form_->BitBtnCinZUmwandeln->click(); });
        QVERIFY2(read.shown.contains(kLineBreak), qPrintable("the line does not wrap: " + read.shown));
        QCOMPARE(read.labelName, u'\'' + typed + QStringLiteral("' ist kein gültiger Integerwert."));
        for (const QString& text : read.boxTexts)
            QVERIFY2(!text.contains(kLineBreak), qPrintable(text));
    }

    // The title bar a box draws itself is a title bar named after the window, and its close
    // box a button "Schließen" that a screen reader can press.
    void ownTitleBar()
    {
        QWidget window;
        window.resize(240, 90);
        window.setWindowTitle(QStringLiteral("Informationen"));
        auto* bar = new TOwnTitleBar(window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(bar);
        QVERIFY(read != nullptr);
        QCOMPARE(read->role(), QAccessible::TitleBar);
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Informationen"));
        window.setWindowTitle(QStringLiteral("kerbolan"));
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("kerbolan"));
        QCOMPARE(read->childCount(), 1);
        QAccessibleInterface* closeBox = read->child(0);
        QCOMPARE(closeBox->role(), QAccessible::Button);
        QCOMPARE(closeBox->text(QAccessible::Name), QStringLiteral("Schließen"));
        QVERIFY(!closeBox->state().focusable);
        QAccessibleActionInterface* actions = closeBox->actionInterface();
        QVERIFY(actions != nullptr);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(!window.isVisible());
    }

private:
    std::unique_ptr<TForm1> form_;
};

KERBOLAN_WIDGET_TEST_MAIN(BoxAccessibilityTest)
#include "BoxAccessibilityTest.moc"
