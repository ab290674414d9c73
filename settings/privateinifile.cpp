/*
 * Replaces an INI file in one step and can put its earlier state back. The constructor keeps the
 * bytes the file held; write() starts from the bytes there now, restore() from the kept ones, and
 * both hand them to replaceWith(). That builds the new file in a temporary folder, applies key
 * changes through QSettings, sets the mode and renames the result over the target.
 */
#include "privateinifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

}

// The path is made absolute at once, so a later change of working directory cannot redirect a
// write or restore.
PrivateIniFile::PrivateIniFile(const QString &path)
    : m_path(QFileInfo(path).absoluteFilePath())
{
    QFile file(m_path);
    m_existed = file.exists();
    if (m_existed && file.open(QIODevice::ReadOnly))
        m_original = file.readAll();
}

bool PrivateIniFile::write(const QVariantMap &values, const QStringList &removed, QString *error) const
{
    QFile current(m_path);
    QByteArray contents;
    if (current.exists()) {
        if (!current.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("Cannot read %1: %2").arg(m_path, current.errorString());
            return false;
        }
        contents = current.readAll();
    }
    // Null means there is no file yet, and the new one starts out empty.
    return replaceWith(current.exists() ? &contents : nullptr, values, removed, error);
}

bool PrivateIniFile::restore(QString *error) const
{
    if (m_existed)
        return replaceWith(&m_original, QVariantMap(), QStringList(), error);
    // A file that is already gone counts as restored.
    if (!QFile::exists(m_path) || QFile::remove(m_path))
        return true;
    *error = QStringLiteral("Cannot remove %1.").arg(m_path);
    return false;
}

bool PrivateIniFile::replaceWith(const QByteArray *contents, const QVariantMap &values,
                                 const QStringList &removed, QString *error) const
{
    const QFileInfo target(m_path);
    // A folder of its own (mode 0700) beside the file: on the same file
    // system, so the rename is atomic, and closed to others while the new
    // file is being written.
    QTemporaryDir staging(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                          + QStringLiteral("-XXXXXX"));
    if (!staging.isValid()) {
        *error = QStringLiteral("Cannot write in %1: %2").arg(target.absolutePath(), staging.errorString());
        return false;
    }
    const QString staged = staging.filePath(target.fileName());
    QFile file(staged);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(OwnerOnly)
        || (contents && file.write(*contents) != contents->size())) {
        *error = QStringLiteral("Cannot write %1: %2").arg(staged, file.errorString());
        return false;
    }
    // Flushes the buffered bytes, which QSettings must find when it opens the same file below.
    file.close();
    // restore() passes neither, so the kept bytes go back exactly, without QSettings rewriting
    // their layout.
    if (!values.isEmpty() || !removed.isEmpty()) {
        QSettings ini(staged, QSettings::IniFormat);
        // Removal comes first, so a key given in both arguments ends up set.
        for (const QString &key : removed)
            ini.remove(key);
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            ini.setValue(it.key(), it.value());
        ini.sync();
        if (ini.status() == QSettings::AccessError) {
            *error = QStringLiteral("Cannot write %1.").arg(staged);
            return false;
        }
    }
    // QSettings writes through its own temporary file; the mode is set again
    // on what it left.
    if (!QFile::setPermissions(staged, OwnerOnly)) {
        *error = QStringLiteral("Cannot make %1 private.").arg(staged);
        return false;
    }
    // std::rename() replaces an existing target, which QFile::rename() refuses to do. If it fails,
    // the old file is still in place and the staging folder is deleted on return.
    if (std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(m_path).constData()) != 0) {
        *error = QStringLiteral("Cannot replace %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}
