#ifndef PRIVATEINIFILE_H
#define PRIVATEINIFILE_H

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// An INI file that holds secrets: every write replaces the whole file at
// once (written beside it in a private folder, then renamed over it), and the
// file is readable by its owner only (mode 0600) from the first byte on.
class PrivateIniFile
{
public:
    explicit PrivateIniFile(const QString &path);

    // What the file held when this object was made, for restore().
    bool existed() const { return m_existed; }

    // Replaces the file with its present keys, `values` set and `removed`
    // taken out. False with a message in *error; the file is then unchanged.
    bool write(const QVariantMap &values, const QStringList &removed, QString *error) const;
    // Puts back what the file held when this object was made (or removes it
    // if there was none).
    bool restore(QString *error) const;

private:
    bool replaceWith(const QByteArray *contents, const QVariantMap &values,
                     const QStringList &removed, QString *error) const;

    QString m_path;
    bool m_existed = false;
    QByteArray m_original;
};

#endif
