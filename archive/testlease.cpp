#include "testlease.h"

#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

QString TestLease::pathOf(const QString &archiveFile, const QString &uuid)
{
    // The uuid comes from the archive: only its own characters make a name.
    QString name = uuid;
    name.remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z-]")));
    return archiveFile + QStringLiteral(".") + name + QStringLiteral(".lock");
}

TestLease::TestLease(const QString &archiveFile, const QString &uuid)
    : m_path(pathOf(archiveFile, uuid))
{
    const int fd = open(QFile::encodeName(m_path).constData(),
                        O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return;
    }
    m_fd = fd;
}

TestLease::~TestLease()
{
    if (m_fd < 0)
        return;
    // Removed while still locked, so no other program locks a file that goes.
    unlink(QFile::encodeName(m_path).constData());
    close(m_fd);
}

bool TestLease::heldElsewhere(const QString &archiveFile, const QString &uuid)
{
    const int fd = open(QFile::encodeName(pathOf(archiveFile, uuid)).constData(),
                        O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0;
    close(fd);
    return held;
}
