#include "threadarchive.h"

#include "testarchive.h"

#include <QAtomicInteger>
#include <QSqlQuery>

namespace {
// Connection names are the process's: several archives may be served at once (tests do).
QAtomicInteger<int> connections{0};
// Of the file, from its start.
constexpr qint64 MappedBytes = qint64(1) << 31;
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
        // A curve reads tens of megabytes of blocks: mapped, the file's pages
        // are read in place instead of a system call each. SQLite caps the size.
        if (!m_config.usesServer())
            QSqlQuery(archive->database()).exec(QStringLiteral("PRAGMA mmap_size=%1").arg(MappedBytes));
        m_archives.setLocalData(archive);
    }
    return m_archives.localData();
}

void ThreadArchive::reset()
{
    if (m_archives.hasLocalData())
        m_archives.setLocalData(nullptr); // deletes the old one
}
