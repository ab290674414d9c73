#include "threadarchive.h"

#include "testarchive.h"

#include <QAtomicInteger>

namespace {
// Connection names are the process's: several archives may be served at once (tests do).
QAtomicInteger<int> connections{0};
}

TestArchive *ThreadArchive::archive(QString *error)
{
    if (!m_archives.hasLocalData() || !m_archives.localData()) {
        auto *archive = new TestArchive(QStringLiteral("tensimo-web-%1").arg(connections.fetchAndAddRelaxed(1)));
        if (!archive->open(m_config)) {
            *error = archive->errorString();
            delete archive;
            return nullptr;
        }
        m_archives.setLocalData(archive);
    }
    return m_archives.localData();
}

void ThreadArchive::reset()
{
    if (m_archives.hasLocalData())
        m_archives.setLocalData(nullptr); // deletes the old one
}
