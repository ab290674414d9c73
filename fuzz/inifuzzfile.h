#ifndef INIFUZZFILE_H
#define INIFUZZFILE_H

#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// A fuzz input written as a file under a name never used before, in a folder
// of its own: QSettings keeps files it read by name, so each input needs a
// new one to be read at all.
class IniFuzzFile
{
public:
    IniFuzzFile(const uint8_t *bytes, std::size_t size, const QString &name);
    ~IniFuzzFile();

    QString folder() const { return m_folder; }
    QString path() const { return m_path; }

private:
    QString m_folder;
    QString m_path;
};

#endif
