/*
 * Runs a caller's paint function on a PDF writer, either straight into an open device or into a
 * file that takes its final name only on commit.
 */
#include "pdffile.h"

#include "savedfile.h"

#include <QPdfWriter>
#include <QSaveFile>

bool PdfFile::write(const QString &path, const QString &title, const Painter &paint, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // Returning before the commit drops the QSaveFile, which discards what was written and leaves
    // an older report at the path untouched.
    if (!write(&file, title, paint, error))
        return false;
    QString reason;
    if (SavedFile::commit(&file, &reason))
        return true;
    if (error)
        *error = reason;
    return false;
}

bool PdfFile::write(QIODevice *device, const QString &title, const Painter &paint, QString *error)
{
    QPdfWriter writer(device);
    writer.setResolution(600);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Tensimo"));
    return paint(&writer, error);
}
