#include "RoleNames.h"

#include <QCoreApplication>
#include <QHash>
#include <QTranslator>

namespace {

// Qt's name for each role its bridge reports (the source texts of Qt 6.4 to 6.11), with the
// German that at-spi2-core's catalogue gives the AT-SPI role the bridge reports it as: Qt's
// "graphic" is AT-SPI's image, its "cell" a table cell.
const QHash<QString, QString>& GermanRoleNames()
{
    static const QHash<QString, QString> names = {
        {"alert message", "Alarm"}, {"animation", "Animation"}, {"application", "Anwendung"}, {"assistant", "Dialog"},
        {"button menu", "Druckknopf"}, {"button with drop down", "Druckknopf"},
        {"button with drop down grid", "Druckknopf"}, {"canvas", "Leinwand"}, {"cell", "Tabellenzelle"},
        {"chart", "Diagramm"}, {"check box", "Kontrollkästchen"}, {"clock", "unbekannt"},
        {"color chooser", "Farbwähler"}, {"column", "Tabellenzelle"}, {"column header", "Spaltenkopf einer Tabelle"},
        {"combo box", "Kombinationsfeld"}, {"complementary content", "Abschnitt"}, {"cursor", "unbekannt"},
        {"desktop", "Desktop-Rahmen"}, {"dial", "Drehknopf"}, {"dialog", "Dialog"}, {"document", "Dokumenten-Rahmen"},
        {"equation", "Text"}, {"filler", "Füller"}, {"footer", "Fußzeile"}, {"form", "Formular"}, {"frame", "Rahmen"},
        {"graphic", "Bild"}, {"grip", "unbekannt"}, {"heading", "Überschrift"}, {"help balloon", "Dialog"},
        {"hotkey field", "Text"}, {"indicator", "unbekannt"}, {"invalid role", "ungültig"}, {"label", "Beschriftung"},
        {"layered pane", "Schichtleiste"}, {"link", "Verknüpfung"}, {"list", "Liste"}, {"list item", "Listenobjekt"},
        {"menu bar", "Menüleiste"}, {"menu item", "Menüobjekt"}, {"note", "Kommentar"},
        {"notification", "Benachrichtigung"}, {"page tab", "Seitenreiter"}, {"page tab list", "Seitenreiter-Liste"},
        {"panel", "Panel"}, {"paragraph", "Absatz"}, {"popup menu", "Popup-Menü"},
        {"progress bar", "Fortschrittsleiste"}, {"property page", "Seitenreiter"}, {"push button", "Druckknopf"},
        {"radio button", "Radioknopf"}, {"row", "Tabellenzeile"}, {"row header", "Zeilenkopf einer Tabelle"},
        {"scroll bar", "Rollbalken"}, {"section", "Abschnitt"}, {"separator", "Trennlinie"}, {"slider", "Schieber"},
        {"sound", "unbekannt"}, {"space", "Füller"}, {"spin box", "Einstellknopf"}, {"splitter", "geteilte Leiste"},
        {"status bar", "Statusleiste"}, {"table", "Tabelle"}, {"terminal", "Terminal"}, {"text", "Text"},
        {"text caret", "unbekannt"}, {"title bar", "Text"}, {"tool bar", "Werkzeugleiste"}, {"tool tip", "Minihilfe"},
        {"tree", "Baum"}, {"tree item", "Tabellenzelle"}, {"unknown", "unbekannt"}, {"web document", "Internetseite"},
    };
    return names;
}

class TAtSpiRoleNames : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (qstrcmp(context, "QSpiAccessibleBridge") != 0 || sourceText == nullptr)
            return {};
        // Any other text goes on to Qt's own catalogue.
        return GermanRoleNames().value(QString::fromLatin1(sourceText));
    }
};

} // namespace

void InstallAtSpiRoleNames()
{
    QCoreApplication::installTranslator(new TAtSpiRoleNames(QCoreApplication::instance()));
}
