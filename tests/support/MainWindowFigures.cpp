/*
 * Turns the JSON file named by KERBOLAN_MAIN_WINDOW_FIGURES into one MainWindowFigures, parsed on
 * the first call and handed out by reference from then on. Read() takes the client size first,
 * then the controls in file order. Numbers pass through Figure(), and a figure that is absent or
 * no number ends in Fail(), which aborts the process.
 */
#include "MainWindowFigures.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s: %s\n", KERBOLAN_MAIN_WINDOW_FIGURES, what);
    std::abort();
}

int Figure(const QJsonObject& object, const char* key)
{
    // A missing key yields an undefined value, for which isDouble() is false too, so it cannot
    // pass as 0.
    const QJsonValue value = object.value(QLatin1StringView(key));
    if (!value.isDouble())
        Fail(key);
    return value.toInt();
}

MainWindowFigures Read()
{
    QFile file(QStringLiteral(KERBOLAN_MAIN_WINDOW_FIGURES));
    if (!file.open(QIODevice::ReadOnly))
        Fail("cannot be read");
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll(), &error).object();
    if (error.error != QJsonParseError::NoError)
        Fail(qPrintable(error.errorString()));

    const QJsonObject client = root.value(QLatin1StringView("client")).toObject();
    MainWindowFigures figures{Figure(client, "width"), Figure(client, "height"), {}};
    for (const QJsonValue& entry : root.value(QLatin1StringView("controls")).toArray()) {
        const QJsonObject control = entry.toObject();
        // A control without a "parent" gets the empty string, which stands for the window itself.
        figures.controls.push_back({control.value(QLatin1StringView("name")).toString().toStdString(),
                                    control.value(QLatin1StringView("class")).toString().toStdString(),
                                    control.value(QLatin1StringView("parent")).toString().toStdString(),
                                    Figure(control, "left"), Figure(control, "top"), Figure(control, "width"),
                                    Figure(control, "height"), Figure(control, "tabOrder"),
                                    control.value(QLatin1StringView("tabStop")).toBool()});
    }
    // Also catches an absent "controls" array, which toArray() turns into an empty one.
    if (figures.controls.size() != 22)
        Fail("does not hold 22 controls");
    return figures;
}

} // namespace

const MainWindowFigures& LoadMainWindowFigures()
{
    // Initialised on first use, so the header's inline constants can call this during static
    // initialisation in whatever order.
    static const MainWindowFigures figures = Read();
    return figures;
}
