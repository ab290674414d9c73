#ifndef SCOPEDWORKDIR_H
#define SCOPEDWORKDIR_H

#include <QDir>
#include <QString>
#include <QTemporaryDir>

// A fresh temporary working directory for the lifetime of the object; the
// program opens its files by relative name, so tests run inside one.
class ScopedWorkDir
{
public:
    ScopedWorkDir() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~ScopedWorkDir() { QDir::setCurrent(m_previous); }
    ScopedWorkDir(const ScopedWorkDir &) = delete;
    ScopedWorkDir &operator=(const ScopedWorkDir &) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    bool isValid() const { return m_dir.isValid(); }

private:
    QString m_previous;
    QTemporaryDir m_dir;
};

#endif
