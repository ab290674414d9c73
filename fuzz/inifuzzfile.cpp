/*
 * Stores each input in its own numbered folder below one temporary directory shared by the whole
 * process.
 */
#include "inifuzzfile.h"

#include <QDir>
#include <QFile>

namespace {

QTemporaryDir &root()
{
    static QTemporaryDir dir;
    return dir;
}

}

IniFuzzFile::IniFuzzFile(const uint8_t *bytes, std::size_t size, const QString &name)
{
    static quint64 inputs = 0;
    // The counter rises before use, so folders start at "1" and no number returns.
    m_folder = root().filePath(QString::number(++inputs));
    QDir().mkpath(m_folder);
    m_path = QDir(m_folder).filePath(name);
    QFile file(m_path);
    if (file.open(QIODevice::WriteOnly))
        file.write(reinterpret_cast<const char *>(bytes), qint64(size));
}

IniFuzzFile::~IniFuzzFile()
{
    QDir(m_folder).removeRecursively();
}
