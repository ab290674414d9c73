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
    {
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Tensimo"));
        if (!paint(&writer, error))
            return false;
    }
    QString reason;
    if (SavedFile::commit(&file, &reason))
        return true;
    if (error)
        *error = reason;
    return false;
}
