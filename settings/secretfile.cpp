/*
 * Looks at a file's own type and permission bits, without opening it, and returns the reason to
 * refuse it or an empty string.
 */
#include "secretfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

QString SecretFile::problem(const QString &path)
{
    struct stat status;
    // lstat() examines a link itself, where stat() would follow it to its target.
    if (lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QString();
    const QString name = QFileInfo(path).fileName();
    if (S_ISLNK(status.st_mode))
        return QCoreApplication::translate("InstallationSettings",
                                           "\"%1\" is a symbolic link; it is not trusted. Put the "
                                           "file itself in its place.")
            .arg(name);
    // Mode 0664 has the group write bit and is refused; 0644 passes, since reading by others is
    // not looked at.
    if (status.st_mode & (S_IWGRP | S_IWOTH))
        return QCoreApplication::translate("InstallationSettings",
                                           "\"%1\" can be written by others than its owner; it is "
                                           "not trusted. Check it and make it writable by its "
                                           "owner only (chmod 600).")
            .arg(name);
    return QString();
}
