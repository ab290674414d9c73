#ifndef UNWRITABLEFILE_H
#define UNWRITABLEFILE_H

#include <QDir>
#include <QFile>
#include <QString>

// Two ways to make "settings.ini" impossible to write. File modes do not bind
// root, so the read-only case reports whether it took effect; a directory in
// the file's place stops every user.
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

}

#endif
