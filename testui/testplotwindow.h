#ifndef TESTPLOTWINDOW_H
#define TESTPLOTWINDOW_H

#include "archiveconfig.h"
#include "archivedtest.h"
#include "reportcontent.h"
#include "resultmarkers.h"
#include "resultsdialog.h"
#include "testrecord.h"

#include <QPointer>
#include <QVector>
#include <QWidget>

class BenchUser;
class QCheckBox;
class QLabel;
class QPushButton;
class QwtLegend;
class QwtPlot;
class QwtPlotCurve;
class TestFileExport;

// A read-only plot of archived tests, apart from the live recording: one
// test, or up to MaxTests laid over each other, force against stretch or time.
// A single test has its results, its report and its export, from what the
// window holds: nothing is read from the disk while they are shown. Where
// the archive and the bench's user are known, it shows the test's
// signatures and a supervisor signs it here.
class TestPlotWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MaxTests = 10;

    explicit TestPlotWindow(QWidget *parent = nullptr);

    // False, and nothing added, when MaxTests are shown already.
    bool addTest(const TestInfo &info, const TestRows &rows);
    // A single test with its results and report, or why it has none.
    void addTest(const ArchivedTest &test);
    // user: who is at the bench, who signs a single test in config's archive.
    void allowSigning(const ArchiveConfig &config, const BenchUser *user);

    int testCount() const { return m_tests.size(); }
    QwtPlot *plot() const { return m_plot; }
    QwtLegend *legend() const { return m_legend; }
    // The force curve of the i-th test added (its external force curve, if any, follows it).
    QwtPlotCurve *forceCurve(int i) const { return m_tests.at(i).force; }
    QwtPlotCurve *forceExtCurve(int i) const { return m_tests.at(i).forceExt; }
    bool hasEvaluation() const { return m_evaluated; }
    const ReportContent &evaluation() const { return m_content; }
    ResultsDialog *resultsDialog() const { return m_results; }
    // Rp, Rm, the break, ReH and ReL of a single test, on its curve.
    const ResultMarkers &marks() const { return m_marks; }

    // The least that shows the legend whole beside a usable plot.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    // Points of one channel against stretch or time; rows missing either value are left out.
    static QVector<QPointF> points(const TestRows &rows, const QVector<double> &y, bool timeOnX);

public slots:
    void showResults();
    // Asks for the file, then writes the report's PDF made here on a worker.
    void exportReport();
    void printReport();
    // Asks for the file and format, then writes the rows on a worker.
    void exportTest();
    void signTest();

signals:
    void reportSaved(const QString &fileName, bool ok);
    void testExported(const QString &fileName, bool ok);
    // The test's signatures have been read again after a signature.
    void signaturesShown();

private slots:
    void showTimeOnX(bool timeOnX);

private:
    struct Shown
    {
        TestInfo info;
        TestRows rows;
        QwtPlotCurve *force = nullptr;
        QwtPlotCurve *forceExt = nullptr; // only when the test has external force values
    };

    void setCurveData(const Shown &shown);
    void setEvaluation(const ReportContent &content, const ResultPoints &points);
    void placeMarks();
    void setEvaluationError(const QString &reason);
    void updateCommands();
    void showSignatures();
    QString suggestedName() const;
    static QString label(const TestInfo &info);

    QwtPlot *m_plot;
    QwtLegend *m_legend;
    QCheckBox *m_timeOnX;
    QPushButton *m_resultsButton;
    QPushButton *m_reportButton;
    QPushButton *m_exportButton;
    QPushButton *m_signButton;
    QLabel *m_signatures;
    QLabel *m_status;
    TestFileExport *m_export;
    QPointer<ResultsDialog> m_results;
    QVector<Shown> m_tests;
    ReportContent m_content;
    ResultPoints m_points;
    ResultMarkers m_marks;
    bool m_evaluated = false;
    ArchiveConfig m_config;
    const BenchUser *m_user = nullptr; // null: no signing here
};

#endif
