/*
 * Reads a resource whole into memory; a failed open is logged and reaches the caller only as empty
 * data.
 */
#include "Resources.h"

#include <QFile>
#include <QtGlobal>

QByteArray ReadResource(const char* path)
{
    QFile resource(QString::fromLatin1(path));
    if (!resource.open(QIODevice::ReadOnly)) {
        qWarning("The resource %s is missing; it stays blank.", path);
        return {};
    }
    return resource.readAll();
}

void WarnUndecodableResource(const char* path)
{
    qWarning("The resource %s cannot be decoded; it stays blank.", path);
}
