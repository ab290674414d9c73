#ifndef UNWRITABLEFILE_H
#define UNWRITABLEFILE_H

#include <QDir>
#include <QFile>
#include <QString>

#include <csignal>
#include <sys/resource.h>

// Ways to make "settings.ini" impossible to write. File modes do not bind
// root, so the read-only case reports whether it took effect; a directory in
// the file's place and a file-size limit stop every user.
namespace UnwritableFile {

inline bool makeReadOnly(const QString &path)
{
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile probe(path);
    if (probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
        probe.close();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return false;
    }
    return true;
}

inline bool replaceWithDirectory(const QString &path)
{
    return QFile::remove(path) && QDir().mkdir(path);
}

// While it lives, no file of the process can grow: the check that the file
// can be written passes, the write itself fails (EFBIG), as on a full disk.
class FileSizeLimit
{
public:
    FileSizeLimit()
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        struct rlimit none = m_previous;
        none.rlim_cur = 0;
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        m_active = ::setrlimit(RLIMIT_FSIZE, &none) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isActive() const { return m_active; }

private:
    struct rlimit m_previous {};
    void (*m_previousHandler)(int) = nullptr;
    bool m_active = false;
};

}

#endif
