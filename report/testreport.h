#ifndef TESTREPORT_H
#define TESTREPORT_H

#include "reportcontent.h"
#include "resultsettings.h"

#include <QCoreApplication>
#include <QRectF>
#include <QString>

class QIODevice;
class QPainter;
class QPagedPaintDevice;
class QPrinter;

// The one-page report of a test: header, specimen, results with units, the
// curve with its results marked (vector, through QwtPlotRenderer) and the
// calibration constants in force. The same painting serves the PDF and the
// printer. A test signed or with audit entries has a second page with its
// signatures and its audit trail. Needs a QApplication (the curve is a Qwt plot).
class TestReport
{
    Q_DECLARE_TR_FUNCTIONS(TestReport)

public:
    explicit TestReport(const ReportContent &content);

    // The report of a stored test: its results computed with the method it
    // is evaluated by, the laboratory the method's or else the settings', its
    // signatures and audit entries.
    static ReportContent storedTestContent(const TestInfo &info, const TestRows &rows,
                                           const TestMethod &method,
                                           const ResultSettings &settings,
                                           const SignOff &signOff);

    bool writePdf(const QString &path, QString *error) const;
    bool writePdf(QIODevice *device, QString *error) const;
    bool print(QPrinter *printer, QString *error) const;

    // Paints the first page into `page` (device pixels) of the painter's device.
    void paint(QPainter *painter, const QRectF &page) const;
    int pageCount() const;

    static QString shapeText(const Specimen &specimen);

private:
    bool paintOn(QPagedPaintDevice *device, QString *error) const;
    void footer(QPainter *painter, const QRectF &area, int number) const;
    void paintSignOff(QPainter *painter, const QRectF &area) const;

    ReportContent m_content;
};

#endif
