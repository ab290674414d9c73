/*
 * An atomic counter keeps names distinct when pool threads ask together.
 */
#include "archivetask.h"

#include <QAtomicInt>

QString ArchiveTask::connectionName()
{
    static QAtomicInt next;
    return QStringLiteral("tensimo-archive-task-%1").arg(next.fetchAndAddRelaxed(1));
}
