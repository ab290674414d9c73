#ifndef PDFFILE_H
#define PDFFILE_H

#include <QString>

#include <functional>

class QIODevice;
class QPagedPaintDevice;

// Writes a report's pages as an A4 PDF: aside and renamed, so a full disk
// leaves no half or empty file where the report should be.
class PdfFile
{
public:
    using Painter = std::function<bool(QPagedPaintDevice *device, QString *error)>;

    static bool write(const QString &path, const QString &title, const Painter &paint, QString *error);
    // The same pages into an open device: a PDF made in memory is written by a worker.
    static bool write(QIODevice *device, const QString &title, const Painter &paint, QString *error);
};

#endif
