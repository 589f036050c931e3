#include "RoleNames.h"

#include <QCoreApplication>
#include <QHash>
#include <QTranslator>

namespace {

// Qt's name for each role its bridge reports, with the German that this system's AT-SPI
// (at-spi2-core's catalogue, read at build time) gives the role the bridge reports it as:
// Qt's "graphic" is AT-SPI's image, its "cell" a table cell.
const QHash<QString, QString>& GermanRoleNames()
{
    static const QHash<QString, QString> names = {
#include "AtSpiRoleNames.inc"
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
