#include "QtTranslation.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QtGlobal>

void InstallQtGermanTranslation(QCoreApplication& application)
{
    // Stored uncompressed, so the translator reads the compiled-in bytes where they are.
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral(":/translations/qtbase_de.qm"))) {
        qWarning("The German translation of Qt's texts is missing; they stay English.");
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
}
