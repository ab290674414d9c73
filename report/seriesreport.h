#ifndef SERIESREPORT_H
#define SERIESREPORT_H

#include "seriesreportcontent.h"

#include <QCoreApplication>
#include <QString>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

// The report of a series on as many A4 pages as it needs: header, method and
// version, the series, a table of every specimen's results (rounded as the
// method says, invalid ones marked, its header repeated on each page), the
// statistics, the limits and verdicts, the curves laid over each other, the
// electronic signatures, the audit trail of the series and its tests and
// lines for the operator's and the reviewer's signature. The same painting
// serves the PDF and the printer. Needs a QApplication (the plot is Qwt's).
class SeriesReport
{
    Q_DECLARE_TR_FUNCTIONS(SeriesReport)

public:
    explicit SeriesReport(const SeriesReportContent &content);

    bool writePdf(const QString &path, QString *error) const;
    bool print(QPrinter *printer, QString *error) const;
    // The pages the report takes.
    int pageCount() const;

private:
    bool paintOn(QPagedPaintDevice *device, QString *error) const;
    // Lays the report out and, with a painter, paints it; the page count.
    int layOut(QPainter *painter, QPagedPaintDevice *device, int pages) const;

    SeriesReportContent m_content;
};

#endif
